#include "ui/vlGradientView.h"

#include "ui/vlInterfaceImages.h"

#include <cairo.h>

vlGradientView::vlGradientView(const kit::Rect& frame) : kit::View(frame) {
    setNeedsDisplay();
}

void vlGradientView::draw(cairo_t* cairo, const kit::Rect& rect) {
    if (!m_loaded) {
        m_gradient = vlImageNamed("gradient.png");
        m_loaded = true;
    }
    if (!m_gradient || rect.isEmpty())
        return;
    const kit::Size size = m_gradient->size();
    cairo_save(cairo);
    cairo_rectangle(cairo, rect.origin.x, rect.origin.y, rect.size.width, rect.size.height);
    cairo_clip(cairo);
    cairo_translate(cairo, rect.origin.x, rect.origin.y);
    cairo_scale(cairo, rect.size.width / size.width, rect.size.height / size.height);
    cairo_set_source_surface(cairo, m_gradient->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
    cairo_paint(cairo);
    cairo_restore(cairo);
}
