// Composing the home screen into a 960 x 640 frame, as the window shows it at twice its size: a frame
// whose layers are all drawn already, one in which every layer draws again, the table scrolling one point
// a frame, and a slide to the settings screen and back. Reported as frames per second.
//
//   composite_benchmark [benchmark options]

#include "kit/compositing/Layer.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/ImageSourceFolders.h"
#include "kit/interface/NavigationBar.h"
#include "kit/interface/TableView.h"
#include "kit/interface/Window.h"
#include "ui/VelarinRozovAppDelegate.h"
#include "ui/vlHomeController.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr double scale = 2;
constexpr double frameInterval = 1.0 / 240;
/// A slide moves for 0.3 s and the navigation takes new work after 0.33 s.
constexpr double slideFinished = 0.34;

void runDueWork() {
    while (kit::RunLoop::main().runOnce(0)) {
    }
}

/// The application on a library holding the demo beach album, in a window of its own.
class HomeScreen {
public:
    HomeScreen() {
        kit::setClock(m_clock);
        kit::ImageSourceFolders::shared().setFolder(kit::ImagePickerSourceType::photoLibrary,
                                                    kit::homeDirectory());
        m_delegate.applicationDidFinishLaunching();
        if (auto loaded = m_delegate.sendAction("loadBeachAlbum:"); !loaded)
            std::fprintf(stderr, "the beach album did not load: %s\n", loaded.error().describe().c_str());
        runDueWork();
        compose();
    }
    ~HomeScreen() {
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
    }

    void compose() { m_window.composite(m_cairo, scale); }
    void markEveryLayer() { markTree(*m_window.layer()); }
    kit::TableView& table() { return *vlHomeController::controller()->table(); }
    vlNavigation& navigation() { return *m_delegate.navigationController(); }
    kit::VirtualClock& clock() { return *m_clock; }

private:
    static void markTree(kit::Layer& layer) {
        layer.setNeedsDisplay();
        for (const auto& sublayer : layer.sublayers())
            markTree(*sublayer);
    }

    std::shared_ptr<kit::VirtualClock> m_clock = std::make_shared<kit::VirtualClock>(1);
    kit::Window m_window;
    VelarinRozovAppDelegate m_delegate{m_window};
    cairo_surface_t* m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 960, 640);
    cairo_t* m_cairo = cairo_create(m_surface);
};

HomeScreen& homeScreen() {
    static HomeScreen* screen = new HomeScreen();
    return *screen;
}

void reportFrames(benchmark::State& state) {
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_HomeFrame(benchmark::State& state) {
    HomeScreen& screen = homeScreen();
    for (auto _ : state)
        screen.compose();
    reportFrames(state);
}
BENCHMARK(BM_HomeFrame)->Unit(benchmark::kMillisecond);

void BM_HomeFrameRedrawingEveryLayer(benchmark::State& state) {
    HomeScreen& screen = homeScreen();
    for (auto _ : state) {
        screen.markEveryLayer();
        screen.compose();
    }
    reportFrames(state);
}
BENCHMARK(BM_HomeFrameRedrawingEveryLayer)->Unit(benchmark::kMillisecond);

void BM_ScrollingTheTable(benchmark::State& state) {
    HomeScreen& screen = homeScreen();
    kit::TableView& table = screen.table();
    double top = table.minimumContentOffset().y;
    double bottom = std::max(table.maximumContentOffset().y, top + 200);
    double y = top;
    double step = 1;
    for (auto _ : state) {
        y += step;
        if (y <= top || y >= bottom)
            step = -step;
        table.setContentOffset({0, y});
        screen.compose();
    }
    table.setContentOffset({0, top});
    reportFrames(state);
}
BENCHMARK(BM_ScrollingTheTable)->Unit(benchmark::kMillisecond);

void BM_SlidingToSettingsAndBack(benchmark::State& state) {
    HomeScreen& screen = homeScreen();
    // Whatever slide the last run left finishes first.
    screen.clock().advance(slideFinished);
    runDueWork();
    double slideStart = -1;
    for (auto _ : state) {
        if (screen.clock().now() - slideStart >= slideFinished) {
            runDueWork();
            auto home = vlHomeController::controller();
            if (screen.navigation().visibleViewController() == home)
                home->openSettings();
            else
                screen.navigation().navigationBar()->popItem(true);
            slideStart = screen.clock().now();
        }
        screen.clock().advance(frameInterval);
        runDueWork();
        screen.compose();
    }
    reportFrames(state);
}
BENCHMARK(BM_SlidingToSettingsAndBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    char home[] = "/tmp/velarin-composite-XXXXXX";
    if (!mkdtemp(home))
        return 1;
    setenv("VELARIN_HOME", home, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::system((std::string("rm -rf '") + home + "'").c_str());
    return 0;
}
