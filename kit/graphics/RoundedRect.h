#pragma once

#include "kit/graphics/Geometry.h"

typedef struct _cairo cairo_t;

namespace kit {

/// The radius of each corner of a rounded rectangle.
struct CornerRadii {
    double upperLeft = 0;
    double upperRight = 0;
    double lowerRight = 0;
    double lowerLeft = 0;

    static CornerRadii all(double radius) { return {radius, radius, radius, radius}; }
};

/// Adds the rectangle with rounded corners to the path as a closed sub-path. A radius is cut down to
/// half the shorter side, so a large one makes a pill; a radius of 0 leaves its corner square.
void addRoundedRect(cairo_t* cairo, const Rect& rect, const CornerRadii& radii);
void addRoundedRect(cairo_t* cairo, const Rect& rect, double radius);

} // namespace kit
