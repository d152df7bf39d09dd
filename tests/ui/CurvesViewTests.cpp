/*
 * Tests the Curves inspector's graph view through a headless window on a virtual clock. The
 * fixture expands the Curves inspector in the adjust column and takes out its vltCurvesView. Its
 * helpers send fingers in the view's own coordinates and find the drawn curve by scanning rendered
 * pixels. The inner graph is the 195 by 98 rectangle at (22, 22), so an input maps to x = 22 + 195
 * × in and an output to y = 120 − 98 × out. Every expected value in these tests is derived from
 * that mapping.
 */
#include "imaging/vlPreset.h"
#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vltCurvesChannel.h"
#include "imaging/vltCurvesPoint.h"
#include "ui/vltCurvesView.h"

#include "EditTestSupport.h"

#include <gtest/gtest.h>

namespace {

using edit_testing::brightness;
using edit_testing::EditTest;
using kit::Point;
using kit::Rect;
using kit::Touch;

/// The Curves inspector opened in the column, scrolled so that its whole graph shows.
class CurvesViewTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        showColumn();
        // Expands the inspector, then lays out and lets the animations end, so the graph's frame
        // is final before any point is converted to the screen.
        inspectorNamed("Curves")->setIsExpanded(1);
        window->layoutIfNeeded();
        settle();
        // The graph is taken as the first subview of the inspector's view; the assertion stops the
        // test when that subview is not a vltCurvesView.
        curves = std::dynamic_pointer_cast<vltCurvesView>(inspectorNamed("Curves")->view()->subviews().at(0));
        ASSERT_NE(curves, nullptr);
    }

    // Casts the preset's "curves" value down, so the result is null when that value is not a
    // vlPresetCurvesValue.
    static std::shared_ptr<vlPresetCurvesValue> curveOf(const vltItemPtr& edited) {
        return std::dynamic_pointer_cast<vlPresetCurvesValue>(
            edited->presetForFilter("Curves")->presetValueForKey("curves"));
    }
    /// The points of the item's curve as (input, output) pairs, in ascending input.
    static std::vector<std::pair<float, float>> pointsOf(const vltItemPtr& edited) {
        std::vector<std::pair<float, float>> levels;
        for (const auto& point : curveOf(edited)->channel()->points())
            levels.emplace_back(point->in(), point->out());
        return levels;
    }

    /// A finger on the graph, in the curves view's coordinates.
    void curvesFinger(Touch::Phase phase, Point point, int fingerID = 0) {
        // Each finger event comes a sixtieth of a second after the one before on the virtual
        // clock, as the steps of drag do.
        clock->advance(1.0 / 60);
        finger(phase, onScreen(*curves, point), fingerID);
    }
    void curvesDrag(Point from, Point to) { drag(onScreen(*curves, from), onScreen(*curves, to)); }

    /// The y (curves view coordinates) of the brightest pixel of the column at x inside the graph.
    double brightestYAt(double x) {
        // Rendered at scale 2, so the view point that lands on screen at (x, y) is read from pixel
        // (2x, 2y).
        kit::Frame frame = render(2);
        Rect inner = curves->innerBounds();
        double brightestY = 0;
        int brightest = -1;
        // The scan stays 2 points inside the frame so the frame's lines are not taken for the
        // curve, and it steps by half a point to reach each pixel row. With the strict comparison,
        // the first of several equally bright rows wins.
        for (double y = inner.minY() + 2; y < inner.maxY() - 2; y += 0.5) {
            Point screen = onScreen(*curves, {x, y});
            int value = brightness(frame.pixelAt(int(screen.x * 2), int(screen.y * 2)));
            if (value > brightest) {
                brightest = value;
                brightestY = y;
            }
        }
        return brightestY;
    }

    std::shared_ptr<vltCurvesView> curves;
};

// The two default points in view coordinates: input 0, output 0 at the inner rectangle's bottom
// left, and input 1, output 1 at its top right.
constexpr Point identityStart{22, 120};
constexpr Point identityEnd{217, 22};

TEST_F(CurvesViewTest, TheGraphFillsTheRowInsideItsInset) {
    // The 239 by 142 row leaves a 22 point inset on every side of the 195 by 98 graph: 22 + 195 +
    // 22 = 239 and 22 + 98 + 22 = 142.
    EXPECT_EQ(inspectorNamed("Curves")->view()->bounds(), Rect(0, 0, 239, 142));
    EXPECT_EQ(curves->bounds(), Rect(0, 0, 239, 142));
    EXPECT_EQ(curves->innerBounds(), Rect(22, 22, 195, 98));
    auto points = curveOf(item)->currentChannel()->points();
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0]->locationInFrame(curves->innerBounds()), identityStart);
    EXPECT_EQ(points[1]->locationInFrame(curves->innerBounds()), identityEnd);
}

TEST_F(CurvesViewTest, DrawsTheFrameTheGridTheCurveAndARingPerPoint) {
    kit::Frame frame = render(2);
    auto at = [&](Point point) {
        Point screen = onScreen(*curves, point);
        return brightness(frame.pixelAt(int(screen.x * 2), int(screen.y * 2)));
    };
    // The reference background is sampled at y 10, inside the top inset above the frame.
    int background = at({100, 10});
    struct Case {
        const char* what;
        Point point;
        bool lit;
    };
    // A grid line a quarter across sits at 22 + 195 / 4 ≈ 70.75, and one a quarter down at 22 + 98
    // / 4 = 46.5. The rings are probed 6 points left of the first point at x 22 and 6 points right
    // of the last point at x 217. x 13 lies farther out, and (219.5, 20) lies within the last
    // ring.
    const Case cases[] = {
        {"frame, left edge", {22.5, 60}, true},
        {"inside the frame", {24, 60}, false},
        {"grid line a quarter across", {70.5, 60}, true},
        {"beside it", {73, 60}, false},
        {"grid line a quarter down", {60, 46.5}, true},
        {"beside it", {60, 44}, false},
        {"the identity curve half-way", {119.5, 71}, true},
        {"the ring of the first point, left", {16, 120}, true},
        {"left of that ring", {13, 120}, false},
        {"the ring of the last point, right", {223, 22}, true},
        {"inside that ring", {219.5, 20}, false},
    };
    for (const Case& c : cases) {
        // Lit pixels must beat the background by more than 15, and unlit ones must stay within 5
        // of it, which leaves a gap between the two bounds.
        if (c.lit)
            EXPECT_GT(at(c.point), background + 15) << c.what;
        else
            EXPECT_LT(at(c.point), background + 5) << c.what;
    }
}

TEST_F(CurvesViewTest, AFingerTakesTheNearestPointWithinTheOctagonalDistance) {
    curveOf(item)->channel()->addPoint(std::make_shared<vltCurvesPoint>(0.5f, 0.5f));
    Point middle = curveOf(item)->channel()->points()[1]->locationInFrame(curves->innerBounds());
    // The added point (0.5, 0.5) lands at 22 + 97.5 = 119.5 across and 120 − 49 = 71 down.
    ASSERT_EQ(middle, (Point{119.5, 71}));
    struct Case {
        double dx, dy;
        bool hit;
    };
    // Offsets are in view points. Per the trailing notes, each offset is truncated toward zero and
    // combined into an octagonal distance, and a finger counts as a hit only while that distance
    // is strictly below 36.
    const Case cases[] = {
        {30, 0, true},     // 30
        {25, 25, true},    // 25 + 25 + 1 - 12 - 6 = 33
        {-25, -25, true},  // the same in the other direction
        {30, 30, false},   // 60 + 1 - 15 - 7 = 39
        {35.9, 0, true},   // truncated to 35
        {36, 0, false},    // not strictly below 36
        {-36.5, 0, false}, // truncated toward zero to 36
        {0, -35.5, true},  // 35
        {20, 29, true},    // 49 + 1 - 10 - 5 = 35
        {20, 30, false},   // 50 + 1 - 10 - 5 = 36
    };
    for (const Case& c : cases) {
        auto hit = curves->pointForRozov({middle.x + c.dx, middle.y + c.dy});
        EXPECT_EQ(hit == curveOf(item)->channel()->points()[1], c.hit) << c.dx << ", " << c.dy;
    }
}

TEST_F(CurvesViewTest, OfTwoNearPointsTheNearerWinsAndOnATieTheLowerInput) {
    auto channel = curveOf(item)->channel();
    channel->addPoint(std::make_shared<vltCurvesPoint>(0.5f, 0.5f));
    channel->addPoint(std::make_shared<vltCurvesPoint>(0.6f, 0.5f));
    auto lower = channel->points()[1];
    auto higher = channel->points()[2];
    double lowerX = lower->locationInFrame(curves->innerBounds()).x; // 119.5
    double higherX = higher->locationInFrame(curves->innerBounds()).x;
    // The higher point sits at 22 + 0.6 × 195 = 139. A finger 8.5 right of the lower point is 8
    // from it and 11 from the higher one, and the second probe mirrors this. The midpoint 129.25
    // is equally far from both points, so the tie goes to the lower input.
    EXPECT_EQ(curves->pointForRozov({lowerX + 8.5, 71}), lower);
    EXPECT_EQ(curves->pointForRozov({higherX - 8.5, 71}), higher);
    EXPECT_EQ(curves->pointForRozov({(lowerX + higherX) / 2, 71}), lower);
}

TEST_F(CurvesViewTest, AFingerOnEmptySpaceAddsAPointThereAndTheCurveFollowsIt) {
    double identityY = brightestYAt(110);
    // Before the tap, the brightest row at x 110 lies on the identity line, at 120 − 88 / 195 × 98
    // ≈ 75.8.
    EXPECT_NEAR(identityY, 120 - (110 - 22) / 195.0 * 98, 1.5);

    // A tap on empty space at (119.5, 40) adds the point with input (119.5 − 22) / 195 = 0.5 and
    // output (120 − 40) / 98.
    curvesFinger(Touch::Phase::began, {119.5, 40});
    curvesFinger(Touch::Phase::ended, {119.5, 40});
    auto points = pointsOf(item);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[1].first, 0.5, 1e-4);
    EXPECT_NEAR(points[1].second, 80.0 / 98, 1e-4);
    EXPECT_FALSE(item->presetForFilter("Curves")->isDefault());
    EXPECT_LT(brightestYAt(110), identityY - 20) << "the drawn curve rises through the new point";

    // The stored properties are read only after the preview is current and the file writer has
    // flushed; the stored curve then lists 3 input values, one per point.
    waitForPreview(item);
    kit::PlistValue stored = storedPreset(*item, "Curves");
    const kit::PlistValue* ins = stored.find("values") ? stored.find("values")->find("curves") : nullptr;
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->find("In Values")->asArray()->size(), 3u);
}

TEST_F(CurvesViewTest, AFingerNearAPointMovesItByItsOwnTravel) {
    struct Case {
        const char* what;
        Point from, to;
        std::pair<float, float> moved;
    };
    // Each case first resets the curve to its two default points. The second case grabs the first
    // point 8 right of and 5 above its centre at (22, 120) and moves the finger by (19.5, −49).
    // That gives input 19.5 / 195 = 0.1 and output 49 / 98 = 0.5, so the point follows the
    // finger's travel, not its position. The third case shows the output is held at 0.
    const Case cases[] = {
        {"the last point down by the whole inner height", identityEnd, {217, 120}, {1, 0}},
        {"the first point, grabbed off-centre, right and up", {30, 115}, {30 + 19.5, 115 - 49}, {0.1f, 0.5f}},
        {"the first point down past its floor", {25, 118}, {25, 140}, {0, 0}},
    };
    for (const Case& c : cases) {
        curveOf(item)->setToDefault();
        curvesDrag(c.from, c.to);
        auto points = pointsOf(item);
        ASSERT_EQ(points.size(), 2u) << c.what;
        // Drags that start left of x 100 move the first point; the others move the last point.
        auto moved = c.from.x < 100 ? points.front() : points.back();
        EXPECT_NEAR(moved.first, c.moved.first, 1e-4) << c.what;
        EXPECT_NEAR(moved.second, c.moved.second, 1e-4) << c.what;
    }
}

TEST_F(CurvesViewTest, DraggingAPointOutRemovesItAndBackInRestoresItUnderTheFinger) {
    // Pressing on empty space adds the point at once, before the finger lifts.
    curvesFinger(Touch::Phase::began, {119.5, 40});
    ASSERT_EQ(pointsOf(item).size(), 3u);
    // Above the graph the held point is taken out, and it stays out while the finger is to the
    // right of the view at x 250.
    curvesFinger(Touch::Phase::moved, {119.5, -5});
    EXPECT_EQ(pointsOf(item).size(), 2u);
    curvesFinger(Touch::Phase::moved, {250, 60});
    EXPECT_EQ(pointsOf(item).size(), 2u);
    // Back inside, the point returns moved by the finger's whole travel since it went down: (100 −
    // 119.5) / 195 = −0.1 in input and −20 / 98 in output.
    curvesFinger(Touch::Phase::moved, {100, 60});
    auto points = pointsOf(item);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_NEAR(points[1].first, 0.5 - 19.5 / 195, 1e-4);
    EXPECT_NEAR(points[1].second, 80.0 / 98 - 20.0 / 98, 1e-4);
    curvesFinger(Touch::Phase::ended, {100, 60});

    // The last two points stay, wherever their finger goes.
    curvesFinger(Touch::Phase::began, {119.5 - 19.5, 60});
    // The press at (100, 60) took the restored point, which sits at input 0.4, output 60 / 98;
    // pulling it below the graph removes it.
    curvesFinger(Touch::Phase::moved, {119.5, 150});
    curvesFinger(Touch::Phase::ended, {119.5, 150});
    ASSERT_EQ(pointsOf(item).size(), 2u);
    // The first point, dragged 32 points left of the graph, stays at input 0, so the curve is back
    // to the default pair.
    curvesDrag(identityStart, {-10, 120});
    EXPECT_EQ(pointsOf(item), (std::vector<std::pair<float, float>>{{0, 0}, {1, 1}}));
}

TEST_F(CurvesViewTest, TwoFingersDragTwoPointsAtOnce) {
    // Each finger pressed on empty space adds its own point, so the two presses leave four points.
    curvesFinger(Touch::Phase::began, {70, 90}, 0);
    curvesFinger(Touch::Phase::began, {170, 40}, 1);
    ASSERT_EQ(pointsOf(item).size(), 4u);
    // Four steps move finger 0 by (8, 10) to (78, 100) and finger 1 by (−12, −4) to (158, 36);
    // each point follows only its own finger.
    for (int step = 1; step <= 4; ++step) {
        curvesFinger(Touch::Phase::moved, {70 + 2.0 * step, 90 + 2.5 * step}, 0);
        curvesFinger(Touch::Phase::moved, {170 - 3.0 * step, 40 - 1.0 * step}, 1);
    }
    curvesFinger(Touch::Phase::ended, {78, 100}, 0);
    curvesFinger(Touch::Phase::ended, {158, 36}, 1);
    auto points = pointsOf(item);
    ASSERT_EQ(points.size(), 4u);
    EXPECT_NEAR(points[1].first, (78 - 22) / 195.0, 1e-4);
    EXPECT_NEAR(points[1].second, (120 - 100) / 98.0, 1e-4);
    EXPECT_NEAR(points[2].first, (158 - 22) / 195.0, 1e-4);
    EXPECT_NEAR(points[2].second, (120 - 36) / 98.0, 1e-4);
}

TEST_F(CurvesViewTest, TouchingAResetCurveMakesTheResetFinal) {
    // A point is added, then setCanRedo(true) puts the curve into the reset state, after which the
    // graph draws the identity.
    curvesFinger(Touch::Phase::began, {119.5, 40});
    curvesFinger(Touch::Phase::ended, {119.5, 40});
    auto preset = item->presetForFilter("Curves");
    preset->setCanRedo(true);
    EXPECT_NEAR(brightestYAt(110), 120 - (110 - 22) / 195.0 * 98, 1.5) << "the reset shows the identity";

    // Touching the graph then makes the reset final: redo is no longer possible, the added point
    // is dropped, and the drag raises the first point by 10 / 98.
    curvesDrag(identityStart, {22, 110});
    EXPECT_FALSE(preset->canRedo());
    auto points = pointsOf(item);
    ASSERT_EQ(points.size(), 2u) << "the held point is gone";
    EXPECT_NEAR(points[0].second, 10 / 98.0, 1e-4);
}

TEST_F(CurvesViewTest, AFingerLetsGoWhenItsCurveIsNoLongerTheOneEdited) {
    auto second = importPhoto(testing_support::makeSolidImage(60, 40, 0x336699));
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // Each case changes the edited curve while a finger is already down. The later moves must
    // leave the changed points as they are and must not reach the second item.
    const Case cases[] = {
        {"the current item changes", [&] { vlItemController::controller().setItem(second); }},
        {"the curve is reset", [&] { item->presetForFilter("Curves")->setCanRedo(true); }},
        {"the curve returns to its default", [&] { item->presetForFilter("Curves")->setToDefault(); }},
    };
    for (const Case& c : cases) {
        // Every case starts from the first item with its default curve.
        vlItemController::controller().setItem(item);
        item->presetForFilter("Curves")->setToDefault();
        curvesFinger(Touch::Phase::began, {119.5, 40});
        auto held = pointsOf(item);
        c.change();
        auto changed = pointsOf(item);
        curvesFinger(Touch::Phase::moved, {90, 60});
        curvesFinger(Touch::Phase::ended, {90, 60});
        EXPECT_EQ(pointsOf(item), changed) << c.what;
        EXPECT_EQ(pointsOf(second), (std::vector<std::pair<float, float>>{{0, 0}, {1, 1}})) << c.what;
    }
}

TEST_F(CurvesViewTest, TheGraphShowsTheCurrentItemsCurve) {
    auto second = importPhoto(testing_support::makeSolidImage(60, 40, 0x336699));
    // The second item's point (0.45, 0.9) lifts its curve well above the identity at x 110.
    curveOf(second)->channel()->addPoint(std::make_shared<vltCurvesPoint>(0.45f, 0.9f));
    double identityY = brightestYAt(110);
    vlItemController::controller().setItem(second);
    EXPECT_EQ(curves->presetValue(), curveOf(second));
    EXPECT_LT(brightestYAt(110), identityY - 20);

    // With no current item the graph has no value, and a drag on it changes neither item's curve.
    vlItemController::controller().setItem(nullptr);
    EXPECT_EQ(curves->presetValue(), nullptr);
    curvesDrag({119.5, 40}, {119.5, 60});
    EXPECT_EQ(pointsOf(second).size(), 3u);
    EXPECT_EQ(pointsOf(item).size(), 2u);
}

} // namespace
