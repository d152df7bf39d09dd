#include "ui/vltItemIconLayer.h"

#include <cairo.h>

vltItemIconLayer::vltItemIconLayer(const vltItemPtr& item) : m_item(item) {
    setNeedsDisplay();
}

void vltItemIconLayer::setPicture(kit::PicturePtr picture) {
    if (picture == m_picture)
        return;
    m_picture = std::move(picture);
    setNeedsDisplay();
}

void vltItemIconLayer::setSelected(bool selected) {
    m_selected = selected;
    setNeedsDisplay();
}

namespace {

void drawPicture(cairo_t* cairo, const kit::Picture& picture, kit::Size size, double alpha) {
    cairo_save(cairo);
    cairo_rectangle(cairo, 0, 0, size.width, size.height);
    cairo_clip(cairo);
    cairo_scale(cairo, size.width / picture.size().width, size.height / picture.size().height);
    cairo_set_source_surface(cairo, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cairo, alpha);
    cairo_restore(cairo);
}

} // namespace

void vltItemIconLayer::drawInContext(cairo_t* cairo) {
    kit::Size size = bounds().size;
    if (m_picture) {
        drawPicture(cairo, *m_picture, size, 1);
        if (m_selected) {
            // Adding the photo to itself brightens it: the highlight keeps the photo recognisable.
            cairo_set_operator(cairo, CAIRO_OPERATOR_ADD);
            drawPicture(cairo, *m_picture, size, 0.8);
            cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        }
    } else {
        cairo_set_source_rgba(cairo, 1, 1, 1, m_selected ? 0.3 : 0.08);
        cairo_paint(cairo);
    }
    cairo_rectangle(cairo, 0.5, 0.5, size.width - 1, size.height - 1);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.1);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}
