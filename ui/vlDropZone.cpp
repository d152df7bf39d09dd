/*
 * Draws the drop zone's border as a white dashed rectangle whose dash pattern divides its
 * perimeter evenly.
 */
#include "ui/vlDropZone.h"

#include <cairo.h>
#include <cmath>

std::shared_ptr<vlDropZone> vlDropZone::button() {
    auto zone = std::make_shared<vlDropZone>();
    zone->setAlpha(0.5);
    return zone;
}

void vlDropZone::drawBackgroundInRect(cairo_t* cairo, const kit::Rect& rect) {
    // The half-point inset puts the one-point line on pixel centres.
    kit::Rect border = rect.integral().insetBy(0.5, 0.5);
    double perimeter = 2 * border.size.width + 2 * border.size.height;
    // A 32 x 24 rect gives a 31 x 23 border, perimeter 108, 21 periods of about 5.14: 2.06 on,
    // 3.09 off.
    double period = perimeter / std::floor(perimeter / 5);
    const double dashes[] = {period * 0.4, period * 0.6};
    cairo_save(cairo);
    cairo_rectangle(cairo, border.minX(), border.minY(), border.size.width, border.size.height);
    cairo_set_source_rgb(cairo, 1, 1, 1);
    cairo_set_line_width(cairo, 1);
    cairo_set_dash(cairo, dashes, 2, 0);
    cairo_stroke(cairo);
    cairo_restore(cairo);
}
