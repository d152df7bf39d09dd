/*
 * Tests how a Window delivers touches and keys to views: screen points mapped into the landscape
 * view, hit testing, tap counting by time and distance, the responder chain for unhandled input,
 * and compositing onto the screen. RecordingView logs each touch phase it handles, with the
 * touch's locations, its tap count and the size of the event's touch set, and logs key input. When
 * told not to handle touches, it passes them to the View base instead. The fixture places two
 * 240×320 views side by side in the landscape view, and tests move time with advance.
 */
#include "kit/compositing/Layer.h"
#include "kit/interface/Touch.h"
#include "kit/interface/TouchEvent.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using kit::Point;
using kit::Rect;
using kit::Touch;
using kit::TouchEvent;
using kit::TouchSet;
using kit::View;
using kit::Window;

// The touch pointer is kept so tests can check identity across phases and read its later state.
struct Delivery {
    std::string what;
    std::shared_ptr<Touch> touch;
    Point location;
    Point previousLocation;
    int tapCount;
    std::size_t touchesInEvent;
};

/// Records what reaches it; handles touches only when told to, passing them on otherwise.
class RecordingView : public View {
public:
    explicit RecordingView(const Rect& frame, bool handlesTouches = true)
        : View(frame), m_handlesTouches(handlesTouches) {}

    std::vector<Delivery> deliveries;
    std::vector<std::string> keys;
    bool acceptsKeys = false;

    bool canBecomeFirstResponder() const override { return acceptsKeys; }
    void insertText(const std::string& text) override { keys.push_back("text " + text); }
    void deleteBackward() override { keys.push_back("delete"); }
    void keyDown(const std::string& name) override { keys.push_back("key " + name); }

protected:
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override {
        // When record returns false, the View base handler runs instead.
        // UnhandledTouchesClimbTheResponderChain relies on this to reach the superview.
        record("began", touches, event) ? void() : View::touchesBegan(touches, event);
    }
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override {
        record("moved", touches, event) ? void() : View::touchesMoved(touches, event);
    }
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override {
        record("ended", touches, event) ? void() : View::touchesEnded(touches, event);
    }
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override {
        record("cancelled", touches, event) ? void() : View::touchesCancelled(touches, event);
    }

private:
    // Only the first touch in the set is logged, and its locations are converted into this view's
    // coordinates.
    bool record(const std::string& what, const TouchSet& touches, const TouchEvent& event) {
        if (!m_handlesTouches)
            return false;
        const auto& touch = touches.front();
        deliveries.push_back({what, touch, touch->locationInView(this), touch->previousLocationInView(this),
                              touch->tapCount(), event.allTouches().size()});
        return true;
    }

    bool m_handlesTouches;
};

class TouchTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window->landscapeView()->addSubview(left);
        window->landscapeView()->addSubview(right);
    }

    // Both phases share one time because nothing advances the clock between them.
    void tap(Point point, int finger = 0) {
        window->handleFinger(Touch::Phase::began, finger, point);
        window->handleFinger(Touch::Phase::ended, finger, point);
    }

    std::shared_ptr<Window> window = std::make_shared<Window>();
    std::shared_ptr<RecordingView> left = std::make_shared<RecordingView>(Rect(0, 0, 240, 320));
    std::shared_ptr<RecordingView> right = std::make_shared<RecordingView>(Rect(240, 0, 240, 320));
};

TEST_F(TouchTest, LandscapeScreenPointsArriveInTheLandscapeViewsCoordinates) {
    EXPECT_EQ(window->screenSize(), (kit::Size{480, 320}));
    window->handleFinger(Touch::Phase::began, 0, {300, 20});
    ASSERT_EQ(right->deliveries.size(), 1u);
    // Screen x 300 lies 60 points into the right view, whose frame starts at x 240.
    EXPECT_NEAR(right->deliveries[0].location.x, 60, 1e-9);
    EXPECT_NEAR(right->deliveries[0].location.y, 20, 1e-9);
    Point inWindow = right->deliveries[0].touch->locationInWindow();
    EXPECT_NEAR(inWindow.x, 300, 1e-9);
    // In the window's own coordinates the same touch reads (300, 300), not the screen's (300, 20).
    EXPECT_NEAR(inWindow.y, 300, 1e-9);
    EXPECT_TRUE(left->deliveries.empty());
}

TEST_F(TouchTest, TapCountsDependOnTimeAndDistance) {
    struct Case {
        double pause;
        double distance;
        int expected;
    };
    // Two taps 0.2 s apart at the same spot count 2, as do taps 0.34 s apart and 8 points apart. A
    // 0.5 s pause or a 30-point gap resets the count to 1. The advance(5) at the start of each
    // case keeps it apart from the one before.
    for (const Case& second : {Case{0.2, 0, 2}, Case{0.34, 8, 2}, Case{0.5, 0, 1}, Case{0.2, 30, 1}}) {
        SCOPED_TRACE(std::to_string(second.pause) + " s, " + std::to_string(second.distance) + " pt");
        advance(5);
        left->deliveries.clear();
        tap({100, 100});
        advance(second.pause);
        tap({100 + second.distance, 100});
        ASSERT_EQ(left->deliveries.size(), 4u);
        EXPECT_EQ(left->deliveries[0].tapCount, 1);
        // Deliveries 0 and 2 are the began phases of the two taps.
        EXPECT_EQ(left->deliveries[2].tapCount, second.expected);
    }
    advance(5);
    left->deliveries.clear();
    for (int i = 0; i < 3; ++i) {
        tap({50, 50});
        advance(0.1);
    }
    // Three taps 0.1 s apart keep counting up.
    EXPECT_EQ(left->deliveries.back().tapCount, 3);
}

// The finger starts at x 200 in the left view and ends at x 310, inside the right view's frame.
// Every phase still goes to the left view.
TEST_F(TouchTest, TheTouchStaysWithItsViewAndKnowsWhereItWas) {
    window->handleFinger(Touch::Phase::began, 3, {200, 100});
    advance(0.1);
    window->handleFinger(Touch::Phase::moved, 3, {230, 110});
    window->handleFinger(Touch::Phase::moved, 3, {300, 120});
    window->handleFinger(Touch::Phase::ended, 3, {310, 120});

    EXPECT_TRUE(right->deliveries.empty());
    ASSERT_EQ(left->deliveries.size(), 4u);
    std::vector<std::string> phases;
    for (const auto& delivery : left->deliveries)
        phases.push_back(delivery.what);
    EXPECT_EQ(phases, (std::vector<std::string>{"began", "moved", "moved", "ended"}));
    EXPECT_EQ(left->deliveries[2].location, (Point{300, 120}));
    EXPECT_EQ(left->deliveries[2].previousLocation, (Point{230, 110}));
    EXPECT_EQ(left->deliveries[0].touch, left->deliveries[3].touch);
    EXPECT_EQ(left->deliveries[3].touch->phase(), Touch::Phase::ended);
    // The touch's timestamp follows its latest phase, which came after the 0.1 s advance.
    EXPECT_DOUBLE_EQ(left->deliveries[3].touch->timestamp(), now());
}

TEST_F(TouchTest, UnhandledTouchesClimbTheResponderChain) {
    auto passive = std::make_shared<RecordingView>(Rect(10, 10, 50, 50), false);
    left->addSubview(passive);
    tap({20, 20});
    ASSERT_EQ(left->deliveries.size(), 2u);
    // The hit view is passive, but since it does not handle touches the delivery reaches left. The
    // location is (20, 20) in left's coordinates.
    EXPECT_EQ(left->deliveries[0].touch->view(), passive);
    EXPECT_EQ(left->deliveries[0].location, (Point{20, 20}));
    EXPECT_EQ(left->deliveries[1].what, "ended");
}

TEST_F(TouchTest, SecondFingerOnABusyViewWaitsForMultipleTouch) {
    window->handleFinger(Touch::Phase::began, 1, {10, 10});
    window->handleFinger(Touch::Phase::began, 2, {20, 20});
    window->handleFinger(Touch::Phase::moved, 2, {25, 25});
    // The left view is already busy with finger 1, so finger 2's began and moved are withheld
    // while multiple touch is off.
    EXPECT_EQ(left->deliveries.size(), 1u);

    left->setMultipleTouchEnabled(true);
    window->handleFinger(Touch::Phase::began, 4, {30, 30});
    ASSERT_EQ(left->deliveries.size(), 2u);
    // The event holds fingers 1 and 4, and finger 2 is not counted.
    EXPECT_EQ(left->deliveries[1].touchesInEvent, 2u);
    window->handleFinger(Touch::Phase::cancelled, 1, {10, 10});
    EXPECT_EQ(left->deliveries.back().what, "cancelled");
    EXPECT_EQ(left->deliveries.back().touch->finger(), 1);
}

TEST_F(TouchTest, ATouchWhoseViewIsGoneIsDroppedQuietly) {
    auto doomed = std::make_shared<RecordingView>(Rect(10, 10, 50, 50));
    left->addSubview(doomed);
    window->handleFinger(Touch::Phase::began, 0, {20, 20});
    ASSERT_EQ(doomed->deliveries.size(), 1u);
    std::shared_ptr<Touch> touch = doomed->deliveries[0].touch;
    doomed->removeFromSuperview();
    doomed.reset();
    window->handleFinger(Touch::Phase::moved, 0, {30, 30});
    window->handleFinger(Touch::Phase::ended, 0, {30, 30});
    // Once its view is released, the touch's later phases reach no one and its view reads null.
    EXPECT_EQ(touch->view(), nullptr);
    EXPECT_TRUE(left->deliveries.empty());

    // The finger is free again.
    window->handleFinger(Touch::Phase::began, 0, {20, 20});
    // The new touch lands in left, since the doomed view is gone.
    EXPECT_EQ(left->deliveries.size(), 1u);
}

TEST_F(TouchTest, KeysGoToTheFirstResponderWhileItIsInTheWindow) {
    window->handleText("lost");
    // With no first responder the text goes nowhere, and left refuses the role while acceptsKeys
    // is false.
    EXPECT_FALSE(left->becomeFirstResponder());

    left->acceptsKeys = true;
    auto outside = std::make_shared<RecordingView>(Rect(0, 0, 10, 10));
    outside->acceptsKeys = true;
    // A view outside the window cannot become first responder even if it accepts keys.
    EXPECT_FALSE(outside->becomeFirstResponder());

    ASSERT_TRUE(left->becomeFirstResponder());
    EXPECT_TRUE(left->isFirstResponder());
    window->handleText("hé");
    window->handleKey("backspace");
    window->handleKey("return");
    // Backspace arrives as deleteBackward and return as keyDown.
    EXPECT_EQ(left->keys, (std::vector<std::string>{"text hé", "delete", "key return"}));

    right->acceptsKeys = true;
    ASSERT_TRUE(right->becomeFirstResponder());
    EXPECT_FALSE(left->isFirstResponder());
    right->removeFromSuperview();
    window->handleText("gone");
    // A first responder removed from the window gets no more keys, and it can no longer resign.
    EXPECT_TRUE(right->keys.empty());
    EXPECT_FALSE(right->resignFirstResponder());

    ASSERT_TRUE(left->becomeFirstResponder());
    EXPECT_TRUE(left->resignFirstResponder());
    window->handleText("after");
    // After left resigns, the text reaches no one, so left's key count stays 3.
    EXPECT_EQ(left->keys.size(), 3u);
}

TEST_F(TouchTest, KeysTheFirstResponderIgnoresClimbTheChain) {
    // Field accepts first responder but keeps the View base keyDown, which passes the key to its
    // superview, left.
    class Field : public View {
    public:
        using View::View;
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto field = std::make_shared<Field>(Rect(0, 0, 10, 10));
    left->addSubview(field);
    ASSERT_TRUE(field->becomeFirstResponder());
    window->handleKey("escape");
    EXPECT_EQ(left->keys, (std::vector<std::string>{"key escape"}));
}

TEST_F(TouchTest, CompositeLaysOutWhatIsMarkedFirst) {
    class Column : public View {
    public:
        using View::View;
        int layouts = 0;

    protected:
        // Stretches the first subview into a bar 10 points high across the column's width.
        void layoutSubviews() override {
            ++layouts;
            subviews().front()->setFrame(Rect(0, 0, bounds().size.width, 10));
        }
    };
    auto column = std::make_shared<Column>(Rect(0, 0, 40, 100));
    auto bar = std::make_shared<View>();
    bar->setBackgroundColor({0, 0, 1, 1});
    column->addSubview(bar);
    window->landscapeView()->addSubview(column);
    window->setStatusBarHidden(true); // it would cover the top of the column
    EXPECT_TRUE(window->needsComposite());

    layer_testing::Target screen(480, 320);
    window->composite(screen.cairo(), 1);
    cairo_surface_flush(cairo_get_target(screen.cairo()));
    EXPECT_EQ(column->layouts, 1);
    // (35, 5) lies inside the 40×10 bar, so the layout ran before drawing.
    EXPECT_EQ(screen.at(35, 5), layer_testing::opaqueBlue);
    window->composite(screen.cairo(), 1);
    // The second composite finds no layout pending.
    EXPECT_EQ(column->layouts, 1);
}

TEST_F(TouchTest, CompositeTurnsTheWindowToTheLandscapeScreen) {
    window->setStatusBarHidden(true); // it would cover the corner probed
    auto corner = std::make_shared<View>(Rect(0, 0, 40, 20));
    corner->setBackgroundColor({1, 0, 0, 1});
    window->landscapeView()->addSubview(corner);
    // At scale 2 the 480×320 screen is 960×640 pixels, and the 40×20 corner covers pixels up to x
    // 80 and y 40. That puts (20, 20) and (70, 30) inside it and (100, 20) outside.
    layer_testing::Target screen(960, 640);
    window->composite(screen.cairo(), 2);
    cairo_surface_flush(cairo_get_target(screen.cairo()));
    EXPECT_EQ(screen.at(20, 20), layer_testing::opaqueRed);
    EXPECT_EQ(screen.at(70, 30), layer_testing::opaqueRed);
    EXPECT_NE(screen.at(20, 600), layer_testing::opaqueRed);
    EXPECT_NE(screen.at(100, 20), layer_testing::opaqueRed);
    EXPECT_FALSE(window->needsComposite());

    window->setOrientation(Window::Orientation::portrait);
    // In portrait orientation, screen points map to window points unchanged.
    EXPECT_EQ(window->windowPointFromScreen({30, 40}), (Point{30, 40}));
}

} // namespace
