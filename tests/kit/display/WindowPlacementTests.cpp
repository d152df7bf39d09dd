#include "kit/display/WindowPlacement.h"

#include "tests/kit/display/DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using display_testing::landscape;
using display_testing::portrait;
using kit::Point;
using kit::Rect;
using kit::Size;
using kit::WindowPlacement;

// A wide screen with a panel at its top, and a second one to its right.
const std::vector<Rect> twoDisplays = {Rect(0, 30, 1920, 1050), Rect(1920, 0, 1280, 1024)};

TEST(WindowPlacement, ARememberedFrameIsFittedToTheShapeAndTheDisplays) {
    const struct {
        const char* name;
        Rect remembered;
        Size points;
        std::vector<Rect> displays;
        Size size;
        std::optional<Point> origin;
    } cases[] = {
        {"already of the shape", Rect(100, 80, 960, 640), landscape, twoDisplays, {960, 640}, Point{100, 80}},
        {"wider than the shape",
         Rect(100, 80, 1000, 600),
         landscape,
         twoDisplays,
         {969, 646},
         Point{100, 80}},
        {"taller than the shape",
         Rect(100, 80, 700, 700),
         landscape,
         twoDisplays,
         {807, 538},
         Point{100, 80}},
        {"left while turned", Rect(100, 80, 640, 960), landscape, twoDisplays, {960, 640}, Point{100, 80}},
        {"turned to portrait", Rect(100, 80, 960, 640), portrait, twoDisplays, {640, 960}, Point{100, 80}},
        {"below one pixel a point", Rect(10, 40, 120, 80), landscape, twoDisplays, {480, 320}, Point{10, 40}},
        {"no size at all", Rect(10, 40, 0, 0), landscape, twoDisplays, {480, 320}, Point{10, 40}},
        {"larger than its display",
         Rect(10, 40, 3000, 2000),
         landscape,
         twoDisplays,
         {1575, 1050},
         Point{10, 40}},
        {"on the second display",
         Rect(2000, 100, 1500, 1000),
         landscape,
         twoDisplays,
         {1278, 852},
         Point{2000, 100}},
        {"partly off its display",
         Rect(-400, 500, 960, 640),
         landscape,
         twoDisplays,
         {960, 640},
         Point{-400, 500}},
        {"centre off every display",
         Rect(-700, 500, 960, 640),
         landscape,
         twoDisplays,
         {960, 640},
         std::nullopt},
        {"where a display was", Rect(3500, 200, 960, 640), landscape, twoDisplays, {960, 640}, std::nullopt},
        {"off, and larger than the first display",
         Rect(5000, 0, 3000, 2000),
         landscape,
         twoDisplays,
         {1575, 1050},
         std::nullopt},
        {"no display known", Rect(100, 80, 3000, 2000), landscape, {}, {3000, 2000}, std::nullopt},
        {"a display smaller than a pixel a point",
         Rect(0, 0, 600, 400),
         landscape,
         {Rect(0, 0, 400, 300)},
         {399, 266},
         Point{0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WindowPlacement placement = WindowPlacement::fitted(c.remembered, c.points, c.displays);
        EXPECT_EQ(placement.size, c.size) << kit::stringFromSize(placement.size);
        EXPECT_EQ(placement.origin, c.origin);
    }
}

TEST(WindowPlacement, APictureIsShownAtItsLargestBetweenBars) {
    const struct {
        Size area;
        Size shape;
        Rect shown;
    } cases[] = {
        {{960, 640}, landscape, Rect(0, 0, 960, 640)},
        {{1200, 640}, landscape, Rect(120, 0, 960, 640)},
        {{960, 800}, landscape, Rect(0, 80, 960, 640)},
        {{960, 800}, portrait, Rect(213.5, 0, 533, 800)},
        {{480, 320}, {0, 0}, Rect()},
    };
    for (const auto& c : cases) {
        Rect shown = WindowPlacement::letterbox(c.area, c.shape);
        EXPECT_NEAR(shown.minX(), c.shown.minX(), 0.5) << kit::stringFromSize(c.area);
        EXPECT_NEAR(shown.minY(), c.shown.minY(), 0.5) << kit::stringFromSize(c.area);
        EXPECT_NEAR(shown.size.width, c.shown.size.width, 0.5) << kit::stringFromSize(c.area);
        EXPECT_NEAR(shown.size.height, c.shown.size.height, 0.5) << kit::stringFromSize(c.area);
    }
}

} // namespace
