/*
 * Fills the split screen's right half with a 30% black wash and draws a faint white line down its
 * left edge.
 */
#include "ui/vlSubTransitionView.h"

#include <cairo.h>

vlSubTransitionView::vlSubTransitionView(const kit::Rect& frame) : vlTransitionView(frame) {
    setNeedsDisplay();
}

void vlSubTransitionView::draw(cairo_t* cairo, const kit::Rect& rect) {
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.3);
    cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_fill(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.1);
    cairo_set_line_width(cairo, 1);
    // Placed at x 0.5 so the one-point line covers exactly the first pixel column instead of
    // blurring over two. It runs the full 320 height of the split area.
    cairo_move_to(cairo, 0.5, 0);
    cairo_line_to(cairo, 0.5, 320);
    cairo_stroke(cairo);
}
