/*
 * Exercises a ScrollView through a Window's finger events, wheel calls and direct offset calls,
 * and checks its content offset, its deceleration state and the callbacks its delegate receives.
 * Each test gets a fresh fixture: SetUp puts a 100 × 100 scroll view into the window's landscape
 * view and hooks up a RecordingDelegate. The drag helper feeds finger events paced by the test
 * clock, and settle runs the main run loop until any glide ends. WatchedScrollView overrides the
 * didScroll hook to record every offset, and it exposes the protected clamp so the hook and the
 * clamp can be checked directly.
 */
#include "kit/interface/ScrollView.h"
#include "kit/interface/ScrollViewDelegate.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using kit::EdgeInsets;
using kit::Point;
using kit::Rect;
using kit::ScrollView;
using kit::Size;
using kit::Touch;

// Counts scroll callbacks and keeps the other callbacks as strings in arrival order, so a test can
// compare the whole sequence at once.
class RecordingDelegate : public kit::ScrollViewDelegate {
public:
    int scrolls = 0;
    std::vector<std::string> events;

    // Starts far below any real offset, so the first scroll callback always replaces it; the
    // bounce test reads it as the farthest point the content reached.
    double largestY = -1e9;

    void scrollViewDidScroll(ScrollView& scrollView) override {
        ++scrolls;
        largestY = std::max(largestY, scrollView.contentOffset().y);
    }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    // The decelerating variant is the one that tells whether the release carried enough speed to
    // glide.
    void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) override {
        events.push_back(willDecelerate ? "didEndDragging decelerating" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        events.push_back("didEndScrollingAnimation");
    }
};

/// Hears its own scrolling through the hook, and lends its clamp to the tests.
class WatchedScrollView : public ScrollView {
public:
    using ScrollView::clampedContentOffset;
    using ScrollView::ScrollView;

    // One entry per didScroll call; setting an offset equal to the current one must leave no new
    // entry.
    std::vector<Point> offsets;
    // Called without a check on every didScroll, so it must be set before anything scrolls a
    // WatchedScrollView; calling an empty std::function throws std::bad_function_call.
    std::function<void()> onScroll;

protected:
    // Records the offset and then runs onScroll, so onScroll can compare the delegate's count with
    // this hook's count at that moment.
    void didScroll() override {
        offsets.push_back(contentOffset());
        onScroll();
    }
};

/// A 100 × 100 scroll view at the top left of the landscape screen.
class ScrollViewTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window->landscapeView()->addSubview(scrollView);
        scrollView->setDelegate(&delegate);
    }
    // The delegate is a fixture member and is destroyed before the scroll view, which the window
    // may keep alive, so the scroll view's pointer to it is cleared first.
    void TearDown() override {
        scrollView->setDelegate(nullptr);
        LayerTest::TearDown();
    }

    /// Drags the finger from start by each of moves, one every 1/60 s; with pause, the finger rests
    /// before it is lifted, so nothing glides.
    void drag(Point start, const std::vector<Point>& moves, bool pause = false) {
        window->handleFinger(Touch::Phase::began, 0, start);
        Point finger = start;
        for (Point move : moves) {
            clock->advance(1.0 / 60);
            finger = Point{finger.x + move.x, finger.y + move.y};
            window->handleFinger(Touch::Phase::moved, 0, finger);
        }
        // The extra moved event at the same point, half a second later, leaves the finger still
        // when it lifts, so the release speed is zero and nothing glides.
        if (pause) {
            clock->advance(0.5);
            window->handleFinger(Touch::Phase::moved, 0, finger);
        }
        window->handleFinger(Touch::Phase::ended, 0, finger);
    }
    std::vector<Point> steps(int count, Point step) { return std::vector<Point>(std::size_t(count), step); }

    /// Runs the main loop until the content rests.
    void settle() {
        // Drives the main run loop until deceleration stops, with 30 passed as the loop's bound,
        // then runs whatever work became due.
        kit::RunLoop::main().runUntil([&] { return !scrollView->isDecelerating(); }, 30);
        runDueWork();
    }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(Rect(0, 0, 100, 100));
    RecordingDelegate delegate;
};

TEST_F(ScrollViewTest, ContentFollowsTheDragAndMovesSubviews) {
    scrollView->setContentSize({300, 300});
    auto item = std::make_shared<kit::View>(Rect(50, 50, 10, 10));
    scrollView->addSubview(item);
    // The finger moves (−20, −30) in all, so the offset becomes (20, 30). The item sits 50 − 30 =
    // 20 points down the visible area, and the landscape window reports that as x = 320 − 20 =
    // 300. Each of the three moves scrolls once. The pause adds no offset and no deceleration.
    drag({50, 50}, {{0, -10}, {0, -20}, {-20, 0}}, true);
    EXPECT_EQ(scrollView->contentOffset(), (Point{20, 30}));
    EXPECT_EQ(item->convertPoint({0, 0}, nullptr).x, 320 - (50 - 30));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
    EXPECT_EQ(delegate.scrolls, 3);
    EXPECT_FALSE(scrollView->isDragging());
}

TEST_F(ScrollViewTest, ATapLeavesTheContentAlone) {
    scrollView->setContentSize({300, 300});
    scrollView->setContentOffset({0, 50});
    // A 3 × 2 point wiggle does not start a drag: the offset stays put and the delegate hears
    // nothing.
    drag({50, 50}, {{3, -2}});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 50}));
    EXPECT_TRUE(delegate.events.empty());
}

TEST_F(ScrollViewTest, TouchesOnSubviewsThatIgnoreThemScrollTheContent) {
    scrollView->setContentSize({100, 300});
    // The plain subview covers all of the content, yet the drag still scrolls it; once scrolling
    // is disabled, the same drag does nothing.
    scrollView->addSubview(std::make_shared<kit::View>(Rect(0, 0, 100, 300)));
    drag({50, 80}, {{0, -30}}, true);
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 30}));

    scrollView->setScrollEnabled(false);
    drag({50, 80}, {{0, -30}}, true);
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 30}));
}

TEST_F(ScrollViewTest, InsetsWidenTheRangeAndBouncingPullsBackToTheEdge) {
    scrollView->setContentSize({100, 300});
    // With content 300 tall in a 100-point view, the range runs from −64 (top inset) to 300 − 100
    // + 10 = 210 (bottom inset).
    scrollView->setContentInset(EdgeInsets{64, 0, 10, 0});
    EXPECT_EQ(scrollView->minimumContentOffset(), (Point{0, -64}));
    EXPECT_EQ(scrollView->maximumContentOffset(), (Point{0, 210}));

    scrollView->setContentOffset({0, -64});
    // No pause, so the finger lifts while still moving; this is what makes the scroll view
    // decelerate back to the edge.
    drag({50, 10}, {{0, 40}});
    // Pulled 40 points past the edge, the content follows half way.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -84}));
    EXPECT_EQ(delegate.events.back(), "didEndDragging decelerating");
    EXPECT_TRUE(scrollView->isDecelerating());
    settle();
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -64}));
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "didEndDecelerating"), 1);

    // Without bouncing the offset cannot pass −64, so the pull does nothing and there is nothing
    // to settle.
    scrollView->setBounces(false);
    drag({50, 10}, {{0, 40}});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -64}));
    EXPECT_FALSE(scrollView->isDecelerating());
}

TEST_F(ScrollViewTest, ContentThatFitsScrollsOnlyWhenAlwaysBouncing) {
    // Content 80 tall fits in the 100-point view and gives no range. With always-bounce-vertical
    // set, a 30-point pull still moves it by half, to −15, and it settles back to 0.
    scrollView->setContentSize({100, 80});
    drag({50, 10}, {{0, 30}}, true);
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 0}));
    scrollView->setAlwaysBounceVertical(true);
    drag({50, 10}, {{0, 30}});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, -15}));
    settle();
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 0}));
}

// Pages are 100 points wide; every drag starts on page 1 (offset 100) of five.
TEST_F(ScrollViewTest, PagingSettlesOnTheNearestPageOrTheNextOneFlickedTo) {
    // Each case drags from offset 100 with the given moves. A pause means a slow release; no pause
    // means a flick. The cases show three things: a slow release lands on the nearest page (140 →
    // 100, 160 → 200, 40 → 0); a flick goes to the next page in its direction, even after only 20
    // points; and a flick never passes one page beyond the start, even when dragged 190 or 200
    // points.
    struct Case {
        const char* name;
        std::vector<Point> moves;
        bool pause;
        double expected;
    };
    const Case cases[] = {
        {"slow, 40 forward", {{-20, 0}, {-20, 0}}, true, 100},
        {"slow, 60 forward", {{-30, 0}, {-30, 0}}, true, 200},
        {"slow, 60 back", {{30, 0}, {30, 0}}, true, 0},
        {"flick, 20 forward", {{-10, 0}, {-10, 0}}, false, 200},
        {"flick, 20 back", {{10, 0}, {10, 0}}, false, 0},
        {"flick, 190 forward", steps(19, {-10, 0}), false, 200},
        {"flick beyond the last page", steps(5, {-40, 0}), false, 200},
    };
    scrollView->setContentSize({500, 100});
    scrollView->setPagingEnabled(true);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        scrollView->setContentOffset({100, 0});
        drag({50, 50}, test.moves, test.pause);
        settle();
        EXPECT_EQ(scrollView->contentOffset(), (Point{test.expected, 0}));
        EXPECT_FALSE(scrollView->isDecelerating());
    }
    // Flicking forward from the last page (offset 400 = 500 − 100) stays there, yet it still
    // decelerates and reports the end once.
    scrollView->setContentOffset({400, 0});
    delegate.events.clear();
    drag({50, 50}, steps(3, {-20, 0}), false);
    settle();
    EXPECT_EQ(scrollView->contentOffset(), (Point{400, 0}));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"willBeginDragging", "didEndDragging decelerating",
                                                         "didEndDecelerating"}));
}

TEST_F(ScrollViewTest, AFlickGlidesOnSlowingDownAndEndsOnce) {
    scrollView->setContentSize({100, 5000});
    // Six 10-point moves lift the content by 60 with speed left in it, so it keeps gliding.
    drag({50, 90}, steps(6, {0, -10}));
    double released = scrollView->contentOffset().y;
    EXPECT_EQ(released, 60);
    EXPECT_EQ(delegate.events.back(), "didEndDragging decelerating");
    EXPECT_TRUE(scrollView->isDecelerating());

    // Two equal time steps: the second must gain less than the first, so the glide slows down.
    advance(0.1);
    double early = scrollView->contentOffset().y;
    advance(0.1);
    double later = scrollView->contentOffset().y;
    EXPECT_GT(early, released);
    EXPECT_LT(later - early, early - released);

    settle();
    double rest = scrollView->contentOffset().y;
    EXPECT_GT(rest, later);
    EXPECT_LT(rest, 600);
    // A further second of clock time must not move the settled content or report a second end.
    advance(1);
    EXPECT_EQ(scrollView->contentOffset().y, rest);
    EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "didEndDecelerating"), 1);
}

TEST_F(ScrollViewTest, AFlickIntoTheEdgeBouncesBackOrStops) {
    for (bool bounces : {true, false}) {
        SCOPED_TRACE(bounces ? "bouncing" : "not bouncing");
        // Content 200 tall gives a maximum offset of 100. The 60-point flick from 0 either
        // overshoots past 110 and comes back (bouncing) or stops at exactly 100.
        scrollView->setContentSize({100, 200});
        scrollView->setBounces(bounces);
        scrollView->setContentOffset({0, 0});
        // Replaces the delegate's contents in place, so the pointer the scroll view holds still
        // refers to this object.
        delegate = RecordingDelegate();
        drag({50, 90}, steps(6, {0, -10}));
        settle();
        EXPECT_EQ(scrollView->contentOffset(), (Point{0, 100}));
        if (bounces) {
            EXPECT_GT(delegate.largestY, 110);
        } else {
            EXPECT_EQ(delegate.largestY, 100);
        }
        EXPECT_EQ(std::count(delegate.events.begin(), delegate.events.end(), "didEndDecelerating"), 1);
        EXPECT_EQ(delegate.events.back(), "didEndDecelerating");
    }
}

TEST_F(ScrollViewTest, TouchingGlidingContentStopsIt) {
    scrollView->setContentSize({100, 5000});
    drag({50, 90}, steps(6, {0, -10}));
    advance(0.1);
    // A finger landing on gliding content holds it where it is; half a second later it has neither
    // moved nor resumed decelerating.
    window->handleFinger(Touch::Phase::began, 0, {50, 50});
    double held = scrollView->contentOffset().y;
    advance(0.5);
    EXPECT_EQ(scrollView->contentOffset().y, held);
    EXPECT_FALSE(scrollView->isDecelerating());
}

// The view shows 100 × 100 of 400 × 400 content under a 20-point inset at the top, from offset
// (0, 100) unless a case says otherwise.
TEST_F(ScrollViewTest, ScrollRectToVisibleMovesAsLittleAsItCan) {
    struct Case {
        const char* name;
        Rect rect;
        Point expected;
    };
    // The 20-point top inset makes the visible content y range 120…200 at offset 100; for example,
    // the rect at y 110 needs offset 110 − 20 = 90. A rect whose bottom is at y 270 needs 270 −
    // 100 = 170. A rect larger than the view is aligned by its top-left corner, to x 200 and y 200
    // − 20 = 180. A rect past the content's end is clamped to the maximum 300 on both axes.
    const Case cases[] = {
        {"already visible", Rect(10, 130, 20, 20), {0, 100}},
        {"below", Rect(10, 250, 20, 20), {0, 170}},
        {"under the inset", Rect(10, 110, 20, 20), {0, 90}},
        {"right", Rect(150, 150, 20, 20), {70, 100}},
        {"larger than the view", Rect(200, 200, 150, 150), {200, 180}},
        {"past the content's end", Rect(390, 390, 40, 40), {300, 300}},
    };
    scrollView->setContentSize({400, 400});
    scrollView->setContentInset(EdgeInsets{20, 0, 0, 0});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        scrollView->setContentOffset({0, 100});
        scrollView->scrollRectToVisible(test.rect, false);
        EXPECT_EQ(scrollView->contentOffset(), test.expected);
    }

    scrollView->setContentOffset({0, 100});
    delegate.events.clear();
    // Animated, the offset has not moved when the call returns; it reaches 170 only after the run
    // loop delivers the end-of-animation callback.
    scrollView->scrollRectToVisible(Rect(10, 250, 20, 20), true);
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 100}));
    kit::RunLoop::main().runUntil([&] { return !delegate.events.empty(); }, 5);
    runDueWork();
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 170}));
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"didEndScrollingAnimation"}));
}

TEST_F(ScrollViewTest, WheelScrollingStaysInRange) {
    struct Case {
        Point wheel;
        Point expected;
    };
    scrollView->setContentSize({100, 400});
    scrollView->setContentInset(EdgeInsets{10, 0, 0, 0});
    scrollView->setContentOffset({0, 0});
    // A negative wheel delta raises the offset. Width 100 equals the view, so x has no range and
    // stays 0. The large deltas clamp to 300 (400 − 100) and to −10 (the top inset).
    for (const Case& test : {Case{{0, -30}, {0, 30}}, Case{{-50, 0}, {0, 30}}, Case{{0, -1000}, {0, 300}},
                             Case{{0, 1000}, {0, -10}}}) {
        scrollView->scrollByWheel(test.wheel.x, test.wheel.y);
        EXPECT_EQ(scrollView->contentOffset(), test.expected);
    }
}

TEST_F(ScrollViewTest, TheHookHearsEveryNewOffsetBeforeTheDelegate) {
    auto watched = std::make_shared<WatchedScrollView>(Rect(0, 0, 100, 100));
    window->landscapeView()->addSubview(watched);
    watched->setDelegate(&delegate);
    watched->setContentSize({100, 300});
    // Checked inside the hook: the delegate has heard every earlier offset but not this one yet,
    // so the hook runs first.
    watched->onScroll = [&] { EXPECT_EQ(delegate.scrolls, int(watched->offsets.size()) - 1); };

    watched->setContentOffset({0, 40});
    // Repeats the same offset, so the recorded list below has no duplicate 40.
    watched->setContentOffset({0, 40});
    watched->scrollByWheel(0, -10);
    drag({50, 50}, {{0, -20}}, true);
    EXPECT_EQ(watched->offsets, (std::vector<Point>{{0, 40}, {0, 50}, {0, 70}}));
    EXPECT_EQ(delegate.scrolls, 3);
    watched->setDelegate(nullptr);
}

TEST_F(ScrollViewTest, TheClampKeepsAnOffsetWithinTheInsetRange) {
    auto watched = std::make_shared<WatchedScrollView>(Rect(0, 0, 100, 100));
    watched->setContentSize({100, 300});
    // The y range is −10…220 (300 − 100 + 20); x has no range and clamps to 0.
    watched->setContentInset(EdgeInsets{10, 0, 20, 0});
    struct Case {
        Point offset;
        Point clamped;
    };
    for (const Case& test : {Case{{0, 50}, {0, 50}}, Case{{0, -50}, {0, -10}}, Case{{0, 500}, {0, 220}},
                             Case{{30, 100}, {0, 100}}, Case{{-30, -10}, {0, -10}}}) {
        SCOPED_TRACE(std::to_string(test.offset.x) + ", " + std::to_string(test.offset.y));
        EXPECT_EQ(watched->clampedContentOffset(test.offset), test.clamped);
    }
}

} // namespace
