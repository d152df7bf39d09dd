/*
 * Checks vlLine through the segments that lineWithPoint builds: their starting point, angle,
 * approximate length, description and slope, and how far a point lies from them. The length comes
 * from approximateDistance, an integer estimate of the exact hypotenuse. The first tests pin that
 * estimate's values and bounds, including for huge and NaN differences. Because the stored length
 * is approximate, distances measured near a segment's far end can differ from exact geometry, as
 * the diagonal cases show.
 */
#include "ui/vlLine.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using kit::Point;

// Each case fixes the exact integer result and also keeps it between 0.92 times the true
// hypotenuse minus 2 and 1.05 times it plus 2; for (3, 4) the exact length is 5, so 6 passes
// within 2.6 to 7.25.
TEST(LineTest, TheApproximateDistanceStaysWithinItsErrorOfTheExactOne) {
    struct Case {
        double dx, dy;
        int expected;
    };
    const Case cases[] = {
        {0, 0, 0},       {10, 0, 10},    {0, -10, 10},     {29, 0, 29},        {20, 20, 26},
        {3, 4, 6},       {30, 40, 49},   {-12, 5, 14},     {100, 100, 131},    {300, 100, 331},
        {29.9, 0.9, 29}, {-0.5, 0.5, 0}, {160, -240, 290}, {1000, 1000, 1312},
    };
    for (const Case& c : cases) {
        int approximate = vlLine::approximateDistance(c.dx, c.dy);
        EXPECT_EQ(approximate, c.expected) << c.dx << ", " << c.dy;
        double exact = std::hypot(c.dx, c.dy);
        EXPECT_LE(approximate, 1.05 * exact + 2) << c.dx << ", " << c.dy;
        EXPECT_GE(approximate, 0.92 * exact - 2) << c.dx << ", " << c.dy;
    }
}

// The result is an int, so these inputs check that huge differences still come out large and
// ordered, and that NaN gives exactly the same value as (1e300, 0).
TEST(LineTest, FarAndNonsenseDifferencesGiveALargeDistanceRatherThanOverflow) {
    int far = vlLine::approximateDistance(1e300, 0);
    EXPECT_GT(far, 100000000);
    EXPECT_GT(vlLine::approximateDistance(1e300, -1e300), far);
    EXPECT_EQ(vlLine::approximateDistance(std::nan(""), 0), far) << "not a number counts as far";
}

// The expected angle is atan2(dy, dx) rounded to float and compared exactly, and the length for a
// difference of (30, 40) is the 49 that the first test's table gives for approximateDistance.
TEST(LineTest, ASegmentRunsFromItsFirstPointWithTheApproximateLength) {
    vlLine line = vlLine::lineWithPoint({30, 40}, {60, 80});
    EXPECT_EQ(line.startingPoint(), Point(30, 40));
    EXPECT_DOUBLE_EQ(line.angle(), double(float(std::atan2(40.0, 30.0))));
    EXPECT_EQ(line.distance(), 49) << "approximate, not 50";
    line.setName("Diagonal");
    EXPECT_NE(line.description().find("<vlLine: 0x"), std::string::npos);
    EXPECT_NE(line.description().find(" (Diagonal)>"), std::string::npos);
}

// Beside the segment the distance is the exact perpendicular one, while before the start or past
// the end it is the approximate distance to that end: (112, 205) is (12, 5) from the start and
// gives 14, as approximateDistance(-12, 5) does.
TEST(LineTest, TheDistanceToASegmentIsAcrossItBesideItAndFromTheNearerEndBeyondIt) {
    struct Case {
        const char* where;
        Point from, to, point;
        float expected;
    };
    const Case cases[] = {
        // An upward edge from (100, 200) to (100, 100), as a crop's left edge runs.
        {"before the start", {100, 200}, {100, 100}, {100, 210}, 10},
        {"before, off to the side", {100, 200}, {100, 100}, {112, 205}, 14},
        {"along, to the right", {100, 200}, {100, 100}, {110, 150}, 10},
        {"along, to the left", {100, 200}, {100, 100}, {79, 120}, 21},
        {"on it", {100, 200}, {100, 100}, {100, 130}, 0},
        {"at the start", {100, 200}, {100, 100}, {100, 200}, 0},
        {"after the end", {100, 200}, {100, 100}, {103, 80}, 22},
        // A rightward edge, as a crop's bottom runs.
        {"along a level edge", {50, 220}, {190, 220}, {120, 241.5}, 21.5},
        {"past a level edge", {50, 220}, {190, 220}, {215, 220}, 25},
        // A diagonal whose approximate length (49) falls short of its true one (50).
        {"at the far end of a diagonal", {0, 0}, {30, 40}, {30, 40}, 1},
        {"beside a diagonal", {0, 0}, {30, 40}, {19, 17}, 5},
        // A segment of no length is a point.
        {"beside a point", {60, 60}, {60, 60}, {64, 57}, 6},
    };
    // The diagonal ends 49 along its direction, one short of (30, 40), so that point is 1 away;
    // (19, 17) projects onto the unit direction (0.6, 0.8) and lies 19 × 0.8 − 17 × 0.6 = 5
    // across.
    for (const Case& c : cases)
        EXPECT_NEAR(vlLine::lineWithPoint(c.from, c.to).distanceToPoint(c.point), c.expected, 1e-4)
            << c.where;
}

// From (0, 10) to (10, 20) the slope is 1 and the intercept 10, so y at x 5 is 15 and x at y 30 is
// 20.
TEST(LineTest, SlopeInterceptAndVerticality) {
    vlLine rising = vlLine::lineWithPoint({0, 10}, {10, 20});
    EXPECT_NEAR(rising.slope(), 1, 1e-6);
    EXPECT_NEAR(rising.yIntercept(), 10, 1e-5);
    EXPECT_NEAR(rising.yForX(5), 15, 1e-5);
    EXPECT_NEAR(rising.xForY(30), 20, 1e-5);
    EXPECT_NEAR(rising.angleInDegrees(), 45, 1e-5);
    EXPECT_FALSE(rising.isVertical());

    vlLine level = vlLine::lineWithPoint({4, 7}, {9, 7});
    EXPECT_EQ(level.slope(), 0);
    EXPECT_EQ(level.yIntercept(), 7) << "a level line crosses at its own height";
    EXPECT_TRUE(level.isParallelToLine(vlLine::lineWithPoint({0, 0}, {1, 0})));
    EXPECT_FALSE(level.isParallelToLine(rising));

    // Pointing up, atan2(−100, 0) is −π/2, which the expected value brings into [0, 2π) as 3π/2.
    vlLine up = vlLine::lineWithPoint({100, 200}, {100, 100});
    EXPECT_TRUE(up.isVertical());
    EXPECT_NEAR(up.angle(), 3 * std::numbers::pi / 2, 1e-6) << "brought into [0, 2π)";
    vlLine down = vlLine::lineWithPoint({100, 100}, {100, 200});
    EXPECT_TRUE(down.isVertical());
    down.setAngleInDegrees(90 + 720);
    EXPECT_TRUE(down.isVertical()) << "whole turns are taken off";
    EXPECT_NEAR(down.angleInDegrees(), 90, 1e-4);
    // Only an angle pointing straight up or down counts as vertical: 91° does not, and neither
    // does an infinite angle.
    down.setAngleInDegrees(91);
    EXPECT_FALSE(down.isVertical());
    down.setAngle(INFINITY);
    EXPECT_FALSE(down.isVertical());
}

} // namespace
