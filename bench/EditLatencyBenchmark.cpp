// The edit screen's answer to a slider: in the application (one process, headless window composed at
// twice its size) with a photo open in the edit screen, the wall time from a finger's move on a slider
// to the composed frame that shows the preview rendered for the new value. Each move waits for its
// frame, so every sample is a whole round: the slider's action, the render on the worker, the preview
// stored and shown, and the frame. Printed as percentiles over many drags, for a tone slider (only the
// conversion runs) and a neighbourhood slider (the high/low pass runs too).
//
//   edit_latency_benchmark PHOTO.jpg [DRAGS [MOVES]]

#include "kit/compositing/Layer.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/Window.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "ui/VelarinRozovAppDelegate.h"
#include "ui/vlItemController.h"
#include "ui/vlProcessController.h"
#include "ui/vlProcessView.h"
#include "ui/vltInspector.h"
#include "ui/vltInspectorHeader.h"
#include "ui/vltInspectorView.h"
#include "ui/vltSlider.h"

#include <algorithm>
#include <cairo.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr double scale = 2;

using Clock = std::chrono::steady_clock;

double milliseconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

/// One move's whole time and its parts: the move handled (slider, preset, notifications), the render
/// until its preview is stored and shown, and the frame composed.
struct Sample {
    double total, event, renderAndStore, compose;
};

void runDueWork() {
    while (kit::RunLoop::main().runOnce(0)) {
    }
}

/// The application with one imported photo open in the edit screen.
class EditScreen {
public:
    explicit EditScreen(const vltItemPtr& photo) : m_photo(photo) {
        kit::setClock(m_clock);
        vltItem::setScreenScale(scale);
        m_delegate.applicationDidFinishLaunching();
        vlItemController::controller().setAlbum(vltAlbumController::controller().primaryAlbum());
        vlItemController::controller().setItem(photo);
        m_delegate.navigationController()->pushViewController(m_process, true);
        settle();
        compose();
    }
    ~EditScreen() {
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
    }

    void settle() {
        m_clock->advance(1);
        runDueWork();
    }
    void compose() { m_window.composite(m_cairo, scale); }

    /// The first slider of the named filter, its inspector opened by a tap on its header.
    std::shared_ptr<vltSlider> openSlider(const std::string& filterName) {
        for (const auto& inspector : m_process->processView()->inspectors()) {
            if (inspector->name() != filterName)
                continue;
            if (inspector->isExpanded() == 0)
                tap(centreOf(*inspector->header()));
            for (const auto& view : inspector->view()->subviews())
                if (auto slider = std::dynamic_pointer_cast<vltSlider>(view))
                    return slider;
        }
        return nullptr;
    }

    /// Milliseconds from each move of a drag along the slider to the frame showing its preview.
    std::vector<Sample> drag(const vltSlider& slider, int moves) {
        kit::Rect track = slider.trackRect();
        auto at = [&](double fraction) {
            double x = track.minX() + kit::Slider::thumbDiameter / 2 +
                       fraction * (track.size.width - kit::Slider::thumbDiameter);
            return slider.convertPoint({x, slider.bounds().midY()}, m_window.landscapeView().get());
        };
        double fraction = double(slider.value() - slider.minimum()) / (slider.maximum() - slider.minimum());
        m_clock->advance(1);
        m_window.handleFinger(kit::Touch::Phase::began, 0, at(fraction));
        std::vector<Sample> latencies;
        for (int move = 0; move < moves; ++move) {
            // Up and down the middle of the travel, a new value every time, also from one drag to the next.
            int step = m_step++ % 46;
            fraction = 0.2 + 0.6 * double(step < 23 ? step : 46 - step) / 23;
            m_clock->advance(1.0 / 60);
            latencies.push_back(timeToPreviewFrame(
                [&] { m_window.handleFinger(kit::Touch::Phase::moved, 0, at(fraction)); }));
        }
        m_window.handleFinger(kit::Touch::Phase::ended, 0, at(fraction));
        settle();
        return latencies;
    }

private:
    Sample timeToPreviewFrame(const std::function<void()>& move) {
        bool shown = false;
        kit::ScopedObserver observer(vltItem::previewChangedNotification,
                                     [&](const kit::Notification& note) { shown |= note.object == m_photo; });
        auto start = Clock::now();
        move();
        auto moved = Clock::now();
        // The main loop as the application runs it: the render's completion arrives as a posted task.
        if (!kit::RunLoop::main().runUntil([&] { return shown; }, 10)) {
            std::fprintf(stderr, "a slider move showed no new preview\n");
            std::exit(1);
        }
        auto stored = Clock::now();
        compose();
        auto composed = Clock::now();
        return {milliseconds(start, composed), milliseconds(start, moved), milliseconds(moved, stored),
                milliseconds(stored, composed)};
    }
    kit::Point centreOf(const kit::View& view) const {
        return view.convertPoint({view.bounds().midX(), view.bounds().midY()},
                                 m_window.landscapeView().get());
    }
    void tap(kit::Point point) {
        m_clock->advance(1);
        m_window.handleFinger(kit::Touch::Phase::began, 0, point);
        m_window.handleFinger(kit::Touch::Phase::ended, 0, point);
        // Laid out, then the opened inspector scrolled into view, then laid out where it ended.
        compose();
        settle();
        compose();
    }

    vltItemPtr m_photo;
    int m_step = 1;
    std::shared_ptr<kit::VirtualClock> m_clock = std::make_shared<kit::VirtualClock>(1);
    kit::Window m_window;
    VelarinRozovAppDelegate m_delegate{m_window};
    std::shared_ptr<vlProcessController> m_process = std::make_shared<vlProcessController>();
    cairo_surface_t* m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 960, 640);
    cairo_t* m_cairo = cairo_create(m_surface);
};

double percentile(std::vector<double> samples, double fraction) {
    std::sort(samples.begin(), samples.end());
    auto index = std::size_t(fraction * double(samples.size() - 1) + 0.5);
    return samples[std::min(index, samples.size() - 1)];
}

void report(const char* what, const std::vector<Sample>& samples) {
    auto column = [&](double Sample::*part) {
        std::vector<double> values;
        for (const Sample& sample : samples)
            values.push_back(sample.*part);
        return values;
    };
    auto total = column(&Sample::total);
    std::printf("%-22s %4zu moves  p50 %6.2f ms  p95 %6.2f ms  p99 %6.2f ms  max %6.2f ms\n", what,
                samples.size(), percentile(total, 0.5), percentile(total, 0.95), percentile(total, 0.99),
                percentile(total, 1));
    std::printf(
        "%-22s   p50 / p95: move handled %.2f / %.2f, render and store %.2f / %.2f, frame %.2f / %.2f ms\n",
        "", percentile(column(&Sample::event), 0.5), percentile(column(&Sample::event), 0.95),
        percentile(column(&Sample::renderAndStore), 0.5), percentile(column(&Sample::renderAndStore), 0.95),
        percentile(column(&Sample::compose), 0.5), percentile(column(&Sample::compose), 0.95));
}

int run(const std::string& photoPath, int drags, int moves) {
    auto imported = vltItem::itemWithImageFile(photoPath);
    if (!imported) {
        std::fprintf(stderr, "cannot import %s: %s\n", photoPath.c_str(),
                     imported.error().describe().c_str());
        return 1;
    }
    vltAlbumController::controller().primaryAlbum()->addItem(imported.value());
    kit::Size size = imported.value()->imageSize();
    std::printf("Slider move to composed frame, %.0f x %.0f photo, window at scale 2\n", size.width,
                size.height);
    EditScreen screen(imported.value());
    struct Slider {
        const char* label;
        const char* filter;
    };
    for (const Slider& chosen :
         {Slider{"Contrast (tone)", "Contrast"}, Slider{"Focus (neighbourhood)", "Focus"}}) {
        auto slider = screen.openSlider(chosen.filter);
        if (!slider) {
            std::fprintf(stderr, "no %s slider\n", chosen.filter);
            return 1;
        }
        screen.drag(*slider, 5); // warm-up: caches, the first render's allocations
        std::vector<Sample> samples;
        for (int drag = 0; drag < drags; ++drag) {
            auto latencies = screen.drag(*slider, moves);
            samples.insert(samples.end(), latencies.begin(), latencies.end());
        }
        report(chosen.label, samples);
    }
    kit::ImagePtr shown = imported.value()->displayPreview();
    std::printf("Preview rendered at %d x %d pixels for %.0f x %.0f points\n", shown->width(),
                shown->height(), shown->width() / imported.value()->displayPreviewScale(),
                shown->height() / imported.value()->displayPreviewScale());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PHOTO.jpg [DRAGS [MOVES]]\n", argv[0]);
        return 2;
    }
    char home[] = "/tmp/velarin-edit-XXXXXX";
    if (!mkdtemp(home))
        return 1;
    setenv("VELARIN_HOME", home, 1);
    int drags = argc > 2 ? std::atoi(argv[2]) : 20;
    int moves = argc > 3 ? std::atoi(argv[3]) : 25;
    int status = run(argv[1], drags, moves);
    std::system((std::string("rm -rf '") + home + "'").c_str());
    return status;
}
