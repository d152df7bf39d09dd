/*
 * Checks the outline that kit::addRoundedRect adds to a cairo context. It fills the outline once
 * into a 40 x 30 image surface and then probes single pixels. Each test builds a Filled shape,
 * whose constructor does all the drawing, then asks covers() about corners, edges and the middle
 * to see which corners were rounded and how far.
 */
#include "kit/graphics/RoundedRect.h"
#include "tests/support/SurfacePixels.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>

namespace {

/// Fills the shape in black on a transparent 40 x 30 surface and answers whether a pixel is covered.
class Filled {
public:
    Filled(const kit::Rect& rect, const kit::CornerRadii& radii)
        : m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 40, 30)) {
        cairo_t* cairo = cairo_create(m_surface);
        kit::addRoundedRect(cairo, rect, radii);
        cairo_fill(cairo);
        cairo_destroy(cairo);
        cairo_surface_flush(m_surface);
    }
    ~Filled() { cairo_surface_destroy(m_surface); }

    // A pixel counts as covered only when its alpha byte (the top 8 bits of the ARGB32 value) is
    // 0xff, so partly covered antialiased edge pixels read as uncovered.
    bool covers(int x, int y) const { return testing_support::surfacePixel(m_surface, x, y) >> 24 == 0xff; }

private:
    cairo_surface_t* m_surface;
};

TEST(RoundedRect, EachCornerKeepsItsOwnRadius) {
    // Rounded at the upper left and lower right only.
    Filled shape({0, 0, 40, 30}, {.upperLeft = 10, .lowerRight = 10});
    EXPECT_FALSE(shape.covers(0, 0));
    EXPECT_TRUE(shape.covers(39, 0));
    EXPECT_FALSE(shape.covers(39, 29));
    EXPECT_TRUE(shape.covers(0, 29));
    EXPECT_TRUE(shape.covers(20, 15));
    EXPECT_TRUE(shape.covers(4, 4)) << "inside the arc";
}

TEST(RoundedRect, RadiiLargerThanHalfTheSideMakeAPill) {
    // The band is 40 x 10, so half its height is 5; with a radius of 50 the test still expects a
    // filled middle and half-round ends rather than an empty shape.
    Filled pill({0, 10, 40, 10}, kit::CornerRadii::all(50));
    EXPECT_TRUE(pill.covers(20, 10));
    EXPECT_TRUE(pill.covers(5, 15)) << "the round end reaches the middle of the side";
    EXPECT_FALSE(pill.covers(0, 10));
    EXPECT_FALSE(pill.covers(39, 19));
    EXPECT_FALSE(pill.covers(20, 25));
}

TEST(RoundedRect, NegativeRadiiAndEmptyRectanglesStaySafe) {
    // A negative radius is expected to leave every corner square, so even the corner pixels are
    // covered.
    Filled square({0, 0, 40, 30}, kit::CornerRadii::all(-3));
    EXPECT_TRUE(square.covers(0, 0));
    EXPECT_TRUE(square.covers(39, 29));
    // A zero-size rectangle is expected to fill nothing, even with positive radii.
    Filled nothing({5, 5, 0, 0}, kit::CornerRadii::all(4));
    EXPECT_FALSE(nothing.covers(5, 5));
}

} // namespace
