#include "kit/graphics/AffineTransform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using kit::AffineTransform;
using kit::Point;

constexpr double pi = std::numbers::pi;

void expectNear(Point actual, Point expected, const std::string& label) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9) << label;
    EXPECT_NEAR(actual.y, expected.y, 1e-9) << label;
}

TEST(AffineTransform, MapsPointsAndConcatenatesInTheOrderApplied) {
    struct Case {
        const char* label;
        AffineTransform transform;
        Point in;
        Point out;
    };
    const Case cases[] = {
        {"identity", {}, {3, 4}, {3, 4}},
        {"translation", AffineTransform::translation(10, -2), {3, 4}, {13, 2}},
        {"scaling", AffineTransform::scaling(2, 0.5), {3, 4}, {6, 2}},
        // y grows downwards, so a positive quarter turn takes +x to +y: clockwise on screen.
        {"quarter turn", AffineTransform::rotation(pi / 2), {1, 0}, {0, 1}},
        {"half turn", AffineTransform::rotation(pi), {2, 1}, {-2, -1}},
        {"scale then move",
         AffineTransform::scaling(2, 2).concat(AffineTransform::translation(5, 0)),
         {1, 1},
         {7, 2}},
        {"move then scale",
         AffineTransform::translation(5, 0).concat(AffineTransform::scaling(2, 2)),
         {1, 1},
         {12, 2}},
        {"turn then move",
         AffineTransform::rotation(pi / 2).concat(AffineTransform::translation(10, 10)),
         {1, 0},
         {10, 11}},
    };
    for (const auto& c : cases)
        expectNear(c.transform.apply(c.in), c.out, c.label);
}

TEST(AffineTransform, InverseUndoesTheTransformAndSingularOnesHaveNone) {
    const AffineTransform invertible[] = {
        {},
        AffineTransform::translation(-7, 3.5),
        AffineTransform::scaling(4, -0.25),
        AffineTransform::rotation(0.3).concat(AffineTransform::translation(2, 9)),
        AffineTransform{1, 0.5, 0.2, 1, 3, 4}, // sheared
    };
    for (const auto& transform : invertible) {
        auto inverse = transform.inverted();
        ASSERT_TRUE(inverse.has_value());
        for (Point p : {Point{0, 0}, Point{5, -3}, Point{-120.5, 40}}) {
            expectNear(inverse->apply(transform.apply(p)), p, "inverse after transform");
            expectNear(transform.concat(*inverse).apply(p), p, "concatenated with its inverse");
        }
    }
    EXPECT_FALSE(AffineTransform::scaling(0, 1).inverted().has_value());
    EXPECT_FALSE((AffineTransform{1, 2, 2, 4, 0, 0}.inverted().has_value())) << "parallel columns";
}

TEST(AffineTransform, RectangleMapsToTheBoxAroundItsCorners) {
    auto box = AffineTransform::rotation(pi / 4).apply(kit::Rect(-1, -1, 2, 2));
    EXPECT_NEAR(box.minX(), -std::sqrt(2.0), 1e-9);
    EXPECT_NEAR(box.size.width, 2 * std::sqrt(2.0), 1e-9);
    EXPECT_EQ(AffineTransform::scaling(-2, 1).apply(kit::Rect(1, 2, 3, 4)), kit::Rect(-8, 2, 6, 4));
    EXPECT_TRUE(AffineTransform{}.isIdentity());
    EXPECT_FALSE(AffineTransform::translation(0, 1).isIdentity());
}

} // namespace
