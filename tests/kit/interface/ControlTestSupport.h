#pragma once

#include "kit/graphics/Picture.h"

#include "LayerTestSupport.h"

#include <algorithm>
#include <cairo.h>
#include <vector>

namespace control_testing {

/// The pixel box around everything in a region that is not transparent; empty when there is none.
struct Ink {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
    double midX() const { return (minX + maxX + 1) / 2.0; }
};

inline Ink inkIn(const layer_testing::Target& target, int x0, int y0, int x1, int y1) {
    Ink ink;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (target.at(x, y).alpha == 0)
                continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

/// A picture of opaque vertical stripes, each a colour and a width in points, at scale 2.
struct Stripe {
    kit::Color color;
    double width;
};

inline kit::PicturePtr stripes(const std::vector<Stripe>& parts, double height) {
    double width = 0;
    for (const Stripe& part : parts)
        width += part.width;
    auto picture = kit::Picture::draw(kit::Size{width, height}, 2, [&](cairo_t* cairo) {
        double x = 0;
        for (const Stripe& part : parts) {
            cairo_set_source_rgba(cairo, part.color.red, part.color.green, part.color.blue, part.color.alpha);
            cairo_rectangle(cairo, x, 0, part.width, height);
            cairo_fill(cairo);
            x += part.width;
        }
    });
    EXPECT_TRUE(picture);
    return picture.value();
}

} // namespace control_testing
