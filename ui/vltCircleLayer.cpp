/*
 * Draws a white disc at 60% opacity centred in the layer. setRadius rounds the radius up before
 * adding the margin: radius 28.5 gives half 32, bounds 64 by 64, and a circle rect at 3.5 with
 * side 57.
 */
#include "ui/vltCircleLayer.h"

#include <cairo.h>
#include <cmath>

vltCircleLayer::vltCircleLayer() {
    setNeedsDisplay();
}

void vltCircleLayer::setRadius(float radius) {
    m_radius = radius;
    double half = std::ceil(radius) + 3;
    setBounds({0, 0, 2 * half, 2 * half});
    m_circleRect = {half - radius, half - radius, 2.0 * radius, 2.0 * radius};
    setNeedsDisplay();
}

void vltCircleLayer::drawInContext(cairo_t* cairo) {
    cairo_save(cairo);
    cairo_translate(cairo, m_circleRect.midX(), m_circleRect.midY());
    cairo_scale(cairo, m_circleRect.size.width / 2, m_circleRect.size.height / 2);
    cairo_arc(cairo, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cairo);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.6);
    cairo_fill(cairo);
}
