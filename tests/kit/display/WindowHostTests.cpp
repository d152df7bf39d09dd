#include "kit/display/WindowHost.h"

#include "kit/display/HeadlessDisplay.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/TouchEvent.h"
#include "kit/interface/Window.h"
#include "tests/kit/display/DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using display_testing::landscape;
using display_testing::portrait;
using kit::InputEvent;
using kit::Point;
using kit::Rect;

/// Notes where fingers go down on it, and takes key input when asked.
class FingerView : public kit::View {
public:
    using View::View;

    std::vector<Point> downs;
    std::vector<std::string> typed;

    bool canBecomeFirstResponder() const override { return true; }
    void insertText(const std::string& text) override { typed.push_back(text); }
    void keyDown(const std::string& name) override { typed.push_back("key " + name); }

protected:
    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent&) override {
        downs.push_back(touches.front()->locationInView(this));
    }
    void touchesEnded(const kit::TouchSet&, const kit::TouchEvent&) override {}
};

class WindowHostTests : public testing::Test {
protected:
    void SetUp() override {
        kit::setClock(clock);
        ASSERT_TRUE(display.open(landscape, 2));
        window->landscapeView()->addSubview(view);
        host = std::make_unique<kit::WindowHost>(*window, display, loop);
    }
    void TearDown() override {
        host.reset();
        kit::setClock(nullptr);
    }

    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>();
    kit::RunLoop loop;
    kit::HeadlessDisplay display;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<FingerView> view = std::make_shared<FingerView>(Rect(0, 0, 240, 320));
    std::unique_ptr<kit::WindowHost> host;
};

TEST_F(WindowHostTests, PresentsOnlyWhatChanged) {
    ASSERT_TRUE(host->presentIfNeeded());
    EXPECT_EQ(host->framesPresented(), 1);
    EXPECT_EQ(display.lastFrame().width(), 960);
    EXPECT_EQ(display.lastFrame().height(), 640);

    ASSERT_TRUE(host->presentIfNeeded());
    EXPECT_EQ(host->framesPresented(), 1) << "nothing changed";
    ASSERT_TRUE(host->presentIfNeeded(true));
    EXPECT_EQ(host->framesPresented(), 2);

    view->setBackgroundColor(kit::Color{0, 0, 1, 1});
    ASSERT_TRUE(host->presentIfNeeded());
    EXPECT_EQ(host->framesPresented(), 3);
    // Landscape point (10, 30), below the status bar, is pixel (20, 60) at scale 2.
    EXPECT_EQ(display.lastFrame().pixelAt(20, 60), 0xff0000ffu);
}

TEST_F(WindowHostTests, LoopPresentsBeforeItWaits) {
    loop.scheduleTimer(0.5, false, [&] { view->setBackgroundColor(kit::Color{1, 0, 0, 1}); });
    loop.runOnce(1);
    EXPECT_EQ(clock->now(), 0.5);
    EXPECT_EQ(host->framesPresented(), 1) << "the first frame, before the wait for the timer";
    loop.runOnce(0);
    EXPECT_EQ(host->framesPresented(), 2) << "what the timer changed";
    EXPECT_EQ(display.lastFrame().pixelAt(20, 60), 0xffff0000u);
}

TEST_F(WindowHostTests, DisplayEventsReachTheWindow) {
    display.inject(InputEvent::fingerDown(0, {100, 50}));
    display.inject(InputEvent::fingerUp(0, {100, 50}));
    ASSERT_TRUE(view->becomeFirstResponder());
    display.inject(InputEvent::textInput("héllo"));
    display.inject(InputEvent::keyDown("return"));
    loop.runOnce(0);

    ASSERT_EQ(view->downs.size(), 1u);
    EXPECT_EQ(view->downs[0], (Point{100, 50}));
    EXPECT_EQ(view->typed, (std::vector<std::string>{"héllo", "key return"}));
}

TEST_F(WindowHostTests, TextInputFollowsTheFirstResponder) {
    EXPECT_FALSE(display.isTextInputActive());
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_TRUE(display.isTextInputActive());
    ASSERT_TRUE(view->resignFirstResponder());
    EXPECT_FALSE(display.isTextInputActive());
}

TEST_F(WindowHostTests, WheelScrollsTheScrollViewUnderThePointer) {
    auto left = std::make_shared<kit::ScrollView>(Rect(0, 0, 240, 320));
    auto right = std::make_shared<kit::ScrollView>(Rect(240, 0, 240, 320));
    for (const auto& scrollView : {left, right}) {
        scrollView->setContentSize({240, 1000});
        window->landscapeView()->addSubview(scrollView);
    }
    // The wheel passes through what the scroll view holds.
    auto inner = std::make_shared<FingerView>(Rect(0, 0, 240, 100));
    right->addSubview(inner);

    host->handle(InputEvent::scroll({300, 50}, 0, -30));
    EXPECT_EQ(right->contentOffset(), (Point{0, 30})) << "content moves up as under a finger dragging up";
    EXPECT_EQ(left->contentOffset(), (Point{0, 0}));

    host->handle(InputEvent::scroll({100, 200}, 0, -45));
    EXPECT_EQ(left->contentOffset(), (Point{0, 45}));
    EXPECT_EQ(right->contentOffset(), (Point{0, 30}));

    right->setScrollEnabled(false);
    host->handle(InputEvent::scroll({300, 50}, 0, -30));
    EXPECT_EQ(right->contentOffset(), (Point{0, 30}));
}

TEST_F(WindowHostTests, WheelScrollsInPortraitToo) {
    window->setOrientation(kit::Window::Orientation::portrait);
    auto scrollView = std::make_shared<kit::ScrollView>(Rect(0, 20, 320, 460));
    scrollView->setContentSize({320, 2000});
    window->addSubview(scrollView);

    host->handle(InputEvent::scroll({160, 300}, 0, -25));
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 25}));
}

TEST_F(WindowHostTests, DroppedFilesReachTheHandler) {
    std::vector<std::string> dropped;
    host->setFilesDroppedHandler([&](const std::vector<std::string>& paths) { dropped = paths; });
    display.inject(InputEvent::filesDropped({"/tmp/a b.jpg", "/tmp/c.png"}));
    loop.runOnce(0);
    EXPECT_EQ(dropped, (std::vector<std::string>{"/tmp/a b.jpg", "/tmp/c.png"}));
}

TEST_F(WindowHostTests, QuitStopsTheLoopByDefault) {
    display.inject(InputEvent::quit());
    loop.runOnce(0);
    bool timedOut = false;
    // Ends the run should the quit not have stopped the loop; on the virtual clock this takes no real time.
    loop.scheduleTimer(100, false, [&] {
        timedOut = true;
        loop.stop();
    });
    loop.run();
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(host->quitReceived());
}

TEST_F(WindowHostTests, QuitGoesToTheHandler) {
    int quits = 0;
    host->setQuitHandler([&] { ++quits; });
    EXPECT_FALSE(host->quitReceived());
    host->handle(InputEvent::quit());
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(host->quitReceived());
}

TEST_F(WindowHostTests, OrientationResizesTheDisplay) {
    ASSERT_TRUE(host->presentIfNeeded());
    window->setOrientation(kit::Window::Orientation::portrait);
    ASSERT_TRUE(host->presentIfNeeded());
    EXPECT_EQ(display.pointSize(), portrait);
    EXPECT_EQ(display.lastFrame().width(), 640);
    EXPECT_EQ(display.lastFrame().height(), 960);
    EXPECT_EQ(host->framesPresented(), 2);

    window->setOrientation(kit::Window::Orientation::landscape);
    ASSERT_TRUE(host->presentIfNeeded());
    EXPECT_EQ(display.pointSize(), landscape);
    EXPECT_EQ(display.lastFrame().width(), 960);
}

} // namespace
