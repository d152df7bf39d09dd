#include "kit/graphics/RoundedRect.h"

#include <algorithm>
#include <cairo.h>
#include <numbers>

namespace kit {

namespace {

constexpr double quarter = std::numbers::pi / 2;

/// A quarter circle of radius r about (x, y) from angle start, or the corner point itself.
void addCorner(cairo_t* cairo, double x, double y, double r, double start, Point corner) {
    if (r > 0)
        cairo_arc(cairo, x, y, r, start, start + quarter);
    else
        cairo_line_to(cairo, corner.x, corner.y);
}

} // namespace

void addRoundedRect(cairo_t* cairo, const Rect& rect, const CornerRadii& radii) {
    double limit = std::max(0.0, std::min(rect.size.width, rect.size.height) / 2);
    auto fit = [limit](double radius) { return std::clamp(radius, 0.0, limit); };
    double upperLeft = fit(radii.upperLeft), upperRight = fit(radii.upperRight);
    double lowerRight = fit(radii.lowerRight), lowerLeft = fit(radii.lowerLeft);
    cairo_new_sub_path(cairo);
    addCorner(cairo, rect.maxX() - upperRight, rect.minY() + upperRight, upperRight, -quarter,
              {rect.maxX(), rect.minY()});
    addCorner(cairo, rect.maxX() - lowerRight, rect.maxY() - lowerRight, lowerRight, 0,
              {rect.maxX(), rect.maxY()});
    addCorner(cairo, rect.minX() + lowerLeft, rect.maxY() - lowerLeft, lowerLeft, quarter,
              {rect.minX(), rect.maxY()});
    addCorner(cairo, rect.minX() + upperLeft, rect.minY() + upperLeft, upperLeft, 2 * quarter,
              {rect.minX(), rect.minY()});
    cairo_close_path(cairo);
}

void addRoundedRect(cairo_t* cairo, const Rect& rect, double radius) {
    addRoundedRect(cairo, rect, CornerRadii::all(radius));
}

} // namespace kit
