/*
 * Fills a right-pointing triangle across the layer's bounds in 55% white. A redraw is requested
 * once, on creation.
 */
#include "ui/vlTriangleLayer.h"

#include <cairo.h>

vlTriangleLayer::vlTriangleLayer() {
    setNeedsDisplay();
}

void vlTriangleLayer::drawInContext(cairo_t* cairo) {
    kit::Size size = bounds().size;
    cairo_move_to(cairo, 0, 0);
    // The tip is at the middle of the right edge, and the base runs along the whole left edge.
    cairo_line_to(cairo, size.width, size.height / 2);
    cairo_line_to(cairo, 0, size.height);
    cairo_close_path(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.55);
    cairo_fill(cairo);
}
