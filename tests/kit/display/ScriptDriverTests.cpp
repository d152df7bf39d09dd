/*
 * Drives a window through ScriptDriver and checks what its views receive, and when. Most tests run
 * headless on a VirtualClock starting at 10, so logged times are exact. SetUp installs that clock,
 * opens the display, adds a red left view and a blue right view, then builds a WindowHost and a
 * ScriptDriver on one RunLoop; TearDown destroys the driver before the host and then removes the
 * clock. RecordingView appends each touch phase, text and key to a shared log stamped with the
 * current clock time, and tests compare that log with the expected sequence. Shots are read back
 * from PNG through cairo, and the last test repeats a tap and a shot in a real SDL window on a
 * virtual X server.
 */
#include "kit/display/ScriptDriver.h"

#include "kit/display/HeadlessDisplay.h"
#include "kit/display/SdlDisplay.h"
#include "kit/display/WindowHost.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/TouchEvent.h"
#include "kit/interface/Window.h"
#include "tests/kit/display/DisplayTestSupport.h"
#include "tests/support/SurfacePixels.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/XvfbServer.h"

#include <SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using display_testing::landscape;
using kit::Point;
using kit::Rect;
using kit::ScriptCommand;

/// What happened, in order, with the time on the current clock.
struct Happening {
    std::string what;
    Point location;
    // Only touches carry a tap count; text, keys and fixture notes record 0.
    int tapCount = 0;
    // Seconds on kit::currentClock() when noted; under the fixture's virtual clock this starts at
    // 10.
    double time = 0;
};

/// Records every finger that reaches it, and what it is typed, into a shared log.
class RecordingView : public kit::View {
public:
    // Holds a reference to the log, so the log must outlive the view. The fixture declares log
    // before the views, so it is built first and destroyed after them.
    RecordingView(const Rect& frame, std::vector<Happening>& log) : View(frame), m_log(log) {}

    // Accepting first responder lets becomeFirstResponder succeed, so type and key commands can
    // reach this view.
    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override { note("text " + text, {}, 0); }
    void keyDown(const std::string& name) override { note("key " + name, {}, 0); }

protected:
    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent&) override {
        record("began", touches);
    }
    void touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent&) override {
        record("moved", touches);
    }
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent&) override {
        record("ended", touches);
    }
    void touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent&) override {
        record("cancelled", touches);
    }

private:
    void record(const std::string& what, const kit::TouchSet& touches) {
        // Logs only the first touch of the set, in this view's own coordinates. For example, a tap
        // at x 300.5 on the right view, whose origin is at 240, is logged as 60.5.
        note(what, touches.front()->locationInView(this), touches.front()->tapCount());
    }
    void note(const std::string& what, Point location, int tapCount) {
        m_log.push_back({what, location, tapCount, kit::currentClock().now()});
    }

    std::vector<Happening>& m_log;
};

// Reduces a log to its event names, so sequences can be compared without locations or times.
std::vector<std::string> whats(const std::vector<Happening>& log) {
    std::vector<std::string> result;
    for (const Happening& happening : log)
        result.push_back(happening.what);
    return result;
}

/// A PNG read back as 0xAARRGGBB words.
struct Png {
    // When the file cannot be read, cairo returns a surface in an error state rather than null, so
    // ok() checks its status and the destructor still releases it.
    explicit Png(const std::string& path) : surface(cairo_image_surface_create_from_png(path.c_str())) {}
    ~Png() { cairo_surface_destroy(surface); }
    bool ok() const { return cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS; }
    int width() const { return cairo_image_surface_get_width(surface); }
    int height() const { return cairo_image_surface_get_height(surface); }
    std::uint32_t at(int x, int y) const { return testing_support::surfacePixel(surface, x, y); }

    cairo_surface_t* surface;
};

/// A landscape window with a red view on the left half and a blue one on the right, shown headless at
/// the scale the test asks for.
class ScriptDriverTests : public testing::TestWithParam<double> {
protected:
    // The clock is installed first so every timestamp comes from virtual time. The driver is built
    // from the host, and the host from the window, display and loop, so they are created in that
    // order.
    void SetUp() override {
        kit::setClock(clock);
        ASSERT_TRUE(display.open(landscape, scale()));
        left->setBackgroundColor(kit::Color{1, 0, 0, 1});
        right->setBackgroundColor(kit::Color{0, 0, 1, 1});
        window->landscapeView()->addSubview(left);
        window->landscapeView()->addSubview(right);
        host = std::make_unique<kit::WindowHost>(*window, display, loop);
        driver = std::make_unique<kit::ScriptDriver>(*host, loop);
    }
    // The driver was built from the host, so it goes first. The clock is removed afterwards so
    // that later tests do not see this virtual time.
    void TearDown() override {
        driver.reset();
        host.reset();
        kit::setClock(nullptr);
    }

    // ScriptShotTests overrides this to take the scale from the test parameter; every other
    // fixture test uses 1.
    virtual double scale() const { return 1; }

    // Parses and runs in one step. A parse error is returned as it is; otherwise this returns the
    // driver's result, whose bool is true when the script ended by quit or by the window closing.
    kit::Result<bool> run(std::string_view script) {
        auto commands = kit::parseScript(script);
        if (!commands)
            return commands.error();
        return driver->run(commands.value());
    }

    // Logs a fixture event, such as a timer firing, with no location, so it falls in sequence
    // among the views' events.
    void note(const std::string& what) { log.push_back({what, {}, 0, clock->now()}); }

    // Starting at 10 seconds, a timer scheduled 0.2 ahead is logged at 10.2.
    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>(10);
    kit::RunLoop loop;
    kit::HeadlessDisplay display;
    std::vector<Happening> log;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    // The left and right halves of the 480 x 320 landscape view.
    std::shared_ptr<RecordingView> left = std::make_shared<RecordingView>(Rect(0, 0, 240, 320), log);
    std::shared_ptr<RecordingView> right = std::make_shared<RecordingView>(Rect(240, 0, 240, 320), log);
    std::unique_ptr<kit::WindowHost> host;
    std::unique_ptr<kit::ScriptDriver> driver;
};

TEST_F(ScriptDriverTests, TapGoesDownAndUpAtThePoint) {
    auto ran = run("tap 300.5 40");
    ASSERT_TRUE(ran) << ran.error().describe();
    EXPECT_FALSE(ran.value()) << "no quit";

    ASSERT_EQ(whats(log), (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(log[0].location, (Point{60.5, 40})) << "in the right view's coordinates";
    EXPECT_EQ(log[1].location, (Point{60.5, 40}));
    EXPECT_EQ(log[0].tapCount, 1);
    // A tap stays down for exactly tapDuration of virtual time.
    EXPECT_NEAR(log[1].time - log[0].time, kit::ScriptDriver::tapDuration, 1e-9);
}

TEST_F(ScriptDriverTests, TapsInPortraitUsePortraitPoints) {
    // In portrait, script points are taken in the portrait window. The view at y 400 therefore
    // sees a tap at y 450 as y 50, and the display has been resized to the portrait size.
    window->setOrientation(kit::Window::Orientation::portrait);
    auto portraitView = std::make_shared<RecordingView>(Rect(0, 400, 320, 80), log);
    window->addSubview(portraitView);

    ASSERT_TRUE(run("tap 100 450"));
    ASSERT_EQ(whats(log), (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(log[0].location, (Point{100, 50}));
    EXPECT_EQ(display.pointSize(), display_testing::portrait);
}

TEST_F(ScriptDriverTests, DoubleTapCountsTwoTaps) {
    ASSERT_TRUE(run("doubletap 100 100\ntap 100 100"));
    ASSERT_EQ(whats(log), (std::vector<std::string>{"began", "ended", "began", "ended", "began", "ended"}));
    EXPECT_EQ(log[1].tapCount, 1);
    EXPECT_EQ(log[2].tapCount, 2);
    EXPECT_EQ(log[3].tapCount, 2);
    // Two taps at the same point, doubleTapPause apart, give counts 1 and 2, and the tap that
    // follows at once makes 3.
    EXPECT_NEAR(log[2].time - log[1].time, kit::ScriptDriver::doubleTapPause, 1e-9);
    EXPECT_EQ(log[4].tapCount, 3) << "the next tap right after continues the count";
}

// The hold lets virtual time pass with timers firing. The timer due at 0.2 is logged between began
// and ended at 10.2, and the lift comes at 10.5.
TEST_F(ScriptDriverTests, HoldLetsTimersFireWhileTheFingerIsDown) {
    loop.scheduleTimer(0.2, false, [&] { note("timer"); });
    ASSERT_TRUE(run("hold 50 50 0.5"));
    ASSERT_EQ(whats(log), (std::vector<std::string>{"began", "timer", "ended"}));
    EXPECT_DOUBLE_EQ(log[1].time, 10.2);
    EXPECT_DOUBLE_EQ(log[2].time, 10.5);
}

// A 0.5 second drag at 60 moves a second makes 30 moves. Each is further along both axes and later
// than the one before, and all lie on the line of slope 60/190 through the start. The last one
// lands exactly on the end point at 10.5.
TEST_F(ScriptDriverTests, DragMovesAlongTheLineToTheEnd) {
    ASSERT_TRUE(run("drag 10 100 200 160 0.5"));
    ASSERT_GE(log.size(), 4u);
    EXPECT_EQ(log.front().what, "began");
    EXPECT_EQ(log.front().location, (Point{10, 100}));
    EXPECT_EQ(log.back().what, "ended");
    EXPECT_EQ(log.back().location, (Point{200, 160}));

    std::vector<Happening> moves(log.begin() + 1, log.end() - 1);
    EXPECT_EQ(moves.size(), 30u) << "60 moves a second";
    for (std::size_t index = 0; index < moves.size(); ++index) {
        SCOPED_TRACE("move " + std::to_string(index));
        EXPECT_EQ(moves[index].what, "moved");
        Point previous = index ? moves[index - 1].location : log.front().location;
        EXPECT_GT(moves[index].location.x, previous.x);
        EXPECT_GT(moves[index].location.y, previous.y);
        EXPECT_GT(moves[index].time, index ? moves[index - 1].time : log.front().time);
        // On the line from the start to the end.
        EXPECT_NEAR((moves[index].location.y - 100) / (moves[index].location.x - 10), 60.0 / 190, 1e-9);
    }
    EXPECT_EQ(moves.back().location, (Point{200, 160}));
    EXPECT_NEAR(moves.back().time, 10.5, 1e-9);
}

// The finger stays still for the 0.3 second hold while the timer fires. The zero-second drag after
// it still moves twice, the first move at 10.3.
TEST_F(ScriptDriverTests, AHoldDragStaysStillBeforeItMoves) {
    loop.scheduleTimer(0.2, false, [&] { note("timer"); });
    ASSERT_TRUE(run("holddrag 10 10 30 10 0.3 0"));
    EXPECT_EQ(whats(log), (std::vector<std::string>{"began", "timer", "moved", "moved", "ended"}));
    EXPECT_DOUBLE_EQ(log[2].time, 10.3) << "the first move comes after the hold";
    EXPECT_EQ(log.back().location, (Point{30, 10}));
}

TEST_F(ScriptDriverTests, InstantDragStillMoves) {
    // A drag lasting zero seconds still sends two moves; the first lands at (20, 10), the midpoint
    // of the 20-point line.
    ASSERT_TRUE(run("drag 10 10 30 10 0"));
    EXPECT_EQ(whats(log), (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_EQ(log[1].location, (Point{20, 10}));
}

// Timers scheduled out of order fire in the order they are due during the 1.5 second wait. The one
// due at 2 does not fire, and the clock ends exactly at 11.5. A wait of 0 leaves the clock where
// it was.
TEST_F(ScriptDriverTests, WaitFiresTimersInOrderAndAdvancesExactly) {
    loop.scheduleTimer(0.3, false, [&] { note("third"); });
    loop.scheduleTimer(0.1, false, [&] { note("first"); });
    loop.scheduleTimer(0.2, false, [&] { note("second"); });
    loop.scheduleTimer(2, false, [&] { note("too late"); });
    ASSERT_TRUE(run("wait 1.5"));
    EXPECT_EQ(whats(log), (std::vector<std::string>{"first", "second", "third"}));
    EXPECT_EQ(clock->now(), 11.5);

    ASSERT_TRUE(run("wait 0"));
    EXPECT_EQ(clock->now(), 11.5);
}

TEST_F(ScriptDriverTests, SettlingRunsPostedWorkWithoutLettingTimePass) {
    // No view is first responder, so the typed text reaches no one, yet running the command still
    // runs the posted task, and the clock stays at 10.
    loop.post([&] { note("posted"); });
    ASSERT_TRUE(run("type abc"));
    EXPECT_EQ(whats(log), (std::vector<std::string>{"posted"}));
    EXPECT_EQ(clock->now(), 10);
}

TEST_F(ScriptDriverTests, TypeAndKeyReachTheFirstResponder) {
    ASSERT_TRUE(left->becomeFirstResponder());
    // The # inside the typed text is kept as text and the trailing space is trimmed.
    ASSERT_TRUE(run("type a # b c \nkey return"));
    EXPECT_EQ(whats(log), (std::vector<std::string>{"text a # b c", "key return"}));
}

TEST_F(ScriptDriverTests, QuitEndsTheScript) {
    auto ran = run("tap 10 10\nquit\ntap 10 10");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ran.value());
    // The two entries are the first tap's began and ended, and run returns true.
    EXPECT_EQ(log.size(), 2u) << "nothing after quit";
}

TEST_F(ScriptDriverTests, ClosingTheWindowEndsTheScript) {
    // The quit handler is replaced by one that does nothing. The quit handled at 10.2 cuts the
    // one-second wait short, so the clock stops at 10.2 and the tap after the wait never runs.
    host->setQuitHandler([] {});
    loop.scheduleTimer(0.2, false, [&] { host->handle(kit::InputEvent::quit()); });
    auto ran = run("wait 1\ntap 10 10");
    ASSERT_TRUE(ran);
    EXPECT_TRUE(ran.value());
    EXPECT_TRUE(log.empty());
    EXPECT_DOUBLE_EQ(clock->now(), 10.2);
}

TEST_F(ScriptDriverTests, RunsFromATaskOfTheRunningLoop) {
    std::optional<kit::Result<bool>> result;
    // The script runs inside a task of loop.run(). Its hold still lets the timer fire at 10.5, and
    // after quit the task stops the loop with the clock at 11.
    loop.post([&] {
        result = run("hold 20 20 1\nquit");
        loop.stop();
    });
    loop.scheduleTimer(0.5, false, [&] { note("timer"); });
    loop.run();
    // result && *result checks both that the task ran and that the run succeeded.
    ASSERT_TRUE(result && *result);
    EXPECT_TRUE(result->value());
    EXPECT_EQ(whats(log), (std::vector<std::string>{"began", "timer", "ended"}));
    EXPECT_EQ(clock->now(), 11);
}

TEST_F(ScriptDriverTests, PickGoesToTheApplication) {
    std::vector<std::string> picked;
    driver->setPickHandler([&](const std::string& path) -> kit::Result<void> {
        if (path.ends_with(".txt"))
            return kit::makeError("picker", "not a photo");
        picked.push_back(path);
        return {};
    });
    auto ran = run("pick /photos/My Trip/1.jpg\npick notes.txt\npick /photos/2.jpg");
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().describe(), "script: line 2: cannot pick \"notes.txt\": picker: not a photo");
    EXPECT_EQ(picked, (std::vector<std::string>{"/photos/My Trip/1.jpg"}));
}

TEST_F(ScriptDriverTests, SendGoesToTheApplicationsActionHandler) {
    std::vector<std::string> sent;
    // A pick handler that always fails is set, yet the first send succeeds, showing that send goes
    // to the action handler.
    driver->setPickHandler(
        [](const std::string&) -> kit::Result<void> { return kit::makeError("picker", "unused"); });
    driver->setActionHandler([&](const std::string& action) -> kit::Result<void> {
        if (action == "unknown:")
            return kit::makeError("action", "not answered");
        sent.push_back(action);
        return {};
    });
    auto ran = run("send loadBeachAlbum:\nsend unknown:\nsend deleteAllData:");
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().message, "line 2: cannot send \"unknown:\": action: not answered");
    EXPECT_EQ(sent, (std::vector<std::string>{"loadBeachAlbum:"}));
}

TEST_F(ScriptDriverTests, PickWithoutAHandlerFails) {
    auto ran = run("# nothing to pick with\npick a.jpg");
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().message, "line 2: nothing to pick \"a.jpg\" with");
}

TEST_F(ScriptDriverTests, FailingShotStopsTheScript) {
    testing_support::TemporaryFolder folder;
    // The folder "missing" does not exist, so writing fails. Only the message prefix is fixed, so
    // the test uses starts_with.
    std::string path = folder.path() + "/missing/shot.png";
    auto ran = run("tap 10 10\nshot " + path + "\ntap 10 10");
    ASSERT_FALSE(ran);
    EXPECT_EQ(ran.error().domain, "script");
    EXPECT_TRUE(ran.error().message.starts_with("line 2: cannot write the shot \"" + path + "\": "))
        << ran.error().message;
    EXPECT_EQ(log.size(), 2u) << "the tap after the shot did not happen";
}

class ScriptShotTests : public ScriptDriverTests {
protected:
    // Runs the shot test once for each scale in the instantiation below.
    double scale() const override { return GetParam(); }
};

TEST_P(ScriptShotTests, ShotWritesWhatTheWindowShows) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/a shot.png";
    // A change made by a timer during the wait shows in the shot.
    loop.scheduleTimer(0.1, false, [&] { right->setBackgroundColor(kit::Color{0, 1, 0, 1}); });
    // The timer at 0.1 runs during the 0.2 second wait, so the right half is already green when
    // the shot is taken.
    auto ran = run("wait 0.2\nshot " + path);
    ASSERT_TRUE(ran) << ran.error().describe();

    Png png(path);
    ASSERT_TRUE(png.ok());
    // Pixels per point, 1 or 2 for the scales tested.
    int s = int(scale());
    ASSERT_EQ(png.width(), 480 * s);
    ASSERT_EQ(png.height(), 320 * s);
    // Below the status bar, which covers the top 20 points.
    EXPECT_EQ(png.at(0, 20 * s), 0xffff0000u);
    EXPECT_EQ(png.at(239 * s, 319 * s), 0xffff0000u);
    EXPECT_EQ(png.at(240 * s, 20 * s), 0xff00ff00u);
    // The probes sit at opposite corners of each half, below the status bar. At scale 2 the last
    // row is 319 * 2 + 1 = 639, the bottom pixel row of the 640-pixel image.
    EXPECT_EQ(png.at(479 * s, 319 * s + s - 1), 0xff00ff00u);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScriptShotTests, testing::Values(1.0, 2.0));

/// The same in a real window on a virtual X server, on the system clock.
class ScriptDriverWindowTests : public testing::Test {
protected:
    void SetUp() override {
        // SDL's video stays on the first X server it used, which another test of this process may have
        // stopped.
        if (SDL_WasInit(SDL_INIT_VIDEO))
            GTEST_SKIP() << "Skipping the window test: SDL already runs on another display in this process";
        // A server is started for each test, and the environment points SDL's X11 driver at it
        // before the display opens at scale 1.
        xvfb = std::make_unique<display_testing::XvfbServer>();
        if (!xvfb->isRunning())
            GTEST_SKIP() << "Skipping the window test: " << xvfb->failure();
        ::setenv("DISPLAY", xvfb->display().c_str(), 1);
        ::setenv("SDL_VIDEODRIVER", "x11", 1);
        ::unsetenv("WAYLAND_DISPLAY");
        auto opened = display.open(landscape, 1);
        ASSERT_TRUE(opened) << opened.error().describe();
    }
    void TearDown() override { display.close(); }

    std::unique_ptr<display_testing::XvfbServer> xvfb;
    kit::SdlDisplay display{"Velarin touch script test"};
};

// Runs on the system clock, so the tap's time down is only at least tapDuration. The host and
// driver live in an inner scope and are destroyed before the log and the PNG are checked.
TEST_F(ScriptDriverWindowTests, ScriptTapsAndShootsInARealWindow) {
    std::vector<Happening> log;
    auto window = std::make_shared<kit::Window>();
    auto view = std::make_shared<RecordingView>(Rect(0, 0, 480, 320), log);
    view->setBackgroundColor(kit::Color{0, 1, 0, 1});
    window->landscapeView()->addSubview(view);
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/window.png";

    kit::RunLoop loop;
    bool ran = false;
    {
        kit::WindowHost host(*window, display, loop);
        kit::ScriptDriver driver(host, loop);
        auto result = driver.run(kit::parseScript("tap 200 100\nshot " + path + "\nquit").value());
        ASSERT_TRUE(result) << result.error().describe();
        ran = result.value();
        // The host presented at least one frame to the real window while the script ran.
        EXPECT_GE(host.framesPresented(), 1);
    }
    EXPECT_TRUE(ran);
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0].what, "began");
    EXPECT_EQ(log[0].location, (Point{200, 100}));
    EXPECT_EQ(log.back().what, "ended");
    EXPECT_GE(log.back().time - log[0].time, kit::ScriptDriver::tapDuration) << "in real time";

    Png png(path);
    ASSERT_TRUE(png.ok());
    EXPECT_EQ(png.width(), 480);
    // The centre pixel of the full-window green view.
    EXPECT_EQ(png.at(240, 160), 0xff00ff00u);
}

} // namespace
