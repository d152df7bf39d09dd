#include "kit/graphics/Geometry.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using kit::Point;
using kit::Rect;

TEST(Geometry, RectStringsUseTheShortestExactNumbersAndReadBack) {
    struct Case {
        Rect rect;
        const char* text;
    };
    const Case cases[] = {
        {Rect(0.1, 0.25, 0.5, 0.5), "{{0.1, 0.25}, {0.5, 0.5}}"},
        {Rect(0, 0, 240, 256), "{{0, 0}, {240, 256}}"},
        {Rect(-50.5, -3, 341.25, 1e-7), "{{-50.5, -3}, {341.25, 1e-07}}"},
        {Rect(1.0 / 3, 2.0 / 3, 1e20, 123456789.125),
         "{{0.3333333333333333, 0.6666666666666666}, {1e+20, 123456789.125}}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::stringFromRect(c.rect), c.text);
        EXPECT_EQ(kit::rectFromString(c.text), c.rect) << c.text;
    }
    EXPECT_EQ(kit::stringFromPoint(Point{3, -0.5}), "{3, -0.5}");
    EXPECT_EQ(kit::stringFromSize(kit::Size{75, 75}), "{75, 75}");
}

TEST(Geometry, RectFromStringIsLenientAndRefusesNonFiniteNumbers) {
    struct Case {
        const char* text;
        Rect expected;
    };
    const Case cases[] = {
        {"{{1,2},{3,4}}", Rect(1, 2, 3, 4)},
        {"{1, 2, 3, 4}", Rect(1, 2, 3, 4)},
        {"  {{-1.5, +2}, {3e2, 4}}  trailing", Rect(-1.5, 2, 300, 4)},
        {"{{1, 2}, {3}}", Rect(1, 2, 3, 0)},
        {"{{1, 2}, {3, 4}, {5, 6}}", Rect(1, 2, 3, 4)},
        {"", Rect()},
        {"garbage", Rect()},
        {"{{x, y}, {w, h}}", Rect()},
        {"{{nan, 1}, {2, 3}}", Rect()},
        {"{{1, 2}, {inf, 3}}", Rect()},
        {"{{1, 2}, {1e999, 3}}", Rect()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::rectFromString(c.text), c.expected) << c.text;
}

TEST(Geometry, ContainsIncludesTheMinimumEdgesOnly) {
    struct Case {
        Rect rect;
        Point point;
        bool inside;
    };
    const Case cases[] = {
        {Rect(10, 20, 30, 40), Point{10, 20}, true},    {Rect(10, 20, 30, 40), Point{39.99, 59.99}, true},
        {Rect(10, 20, 30, 40), Point{40, 30}, false},   {Rect(10, 20, 30, 40), Point{20, 60}, false},
        {Rect(10, 20, 30, 40), Point{9.99, 30}, false}, {Rect(40, 60, -30, -40), Point{10, 20}, true},
        {Rect(0, 0, 0, 10), Point{0, 5}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.rect.contains(c.point), c.inside)
            << kit::stringFromRect(c.rect) << " " << kit::stringFromPoint(c.point);
}

TEST(Geometry, IntersectionIsTheOverlapOrTheZeroRect) {
    struct Case {
        Rect a, b, expected;
    };
    const Case cases[] = {
        {Rect(0, 0, 100, 100), Rect(50, 25, 100, 100), Rect(50, 25, 50, 75)},
        {Rect(0, 0, 100, 100), Rect(10, 10, 20, 20), Rect(10, 10, 20, 20)},
        {Rect(0, 0, 10, 10), Rect(20, 0, 10, 10), Rect()},
        {Rect(100, 100, -100, -100), Rect(50, 50, 10, 100), Rect(50, 50, 10, 50)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a.intersection(c.b), c.expected);
        EXPECT_EQ(c.b.intersection(c.a), c.expected);
    }
}

} // namespace
