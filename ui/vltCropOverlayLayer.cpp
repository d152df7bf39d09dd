#include "ui/vltCropOverlayLayer.h"

#include "kit/compositing/Transaction.h"
#include "ui/vlSplitImageView.h"

#include <cairo.h>

namespace {

/// The centre of the photo box on a page: the left half below the status and navigation bars.
constexpr double pageCentreX = 120;
constexpr double boxCentreY = 192;

} // namespace

void vltCropOverlayLayer::setRect(const kit::Rect& rect) {
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    m_rect = rect;
    setNeedsDisplay();
    kit::Transaction::commit();
}

void vltCropOverlayLayer::center() {
    const auto& photoView = vlSplitImageView::view();
    if (superlayer() != photoView->layer().get())
        return;
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    setPosition({photoView->contentOffset().x + pageCentreX, boxCentreY});
    kit::Transaction::commit();
}

void vltCropOverlayLayer::drawInContext(cairo_t* cairo) {
    if (m_rect.isEmpty())
        return;
    double x = m_rect.minX(), y = m_rect.minY(), width = m_rect.size.width, height = m_rect.size.height;
    double right = m_rect.maxX(), bottom = m_rect.maxY();
    kit::Size size = bounds().size;
    cairo_rectangle(cairo, 0, 0, x, size.height);
    cairo_rectangle(cairo, right, 0, size.width - right, size.height);
    cairo_rectangle(cairo, x, 0, width, y);
    cairo_rectangle(cairo, x, bottom, width, size.height - bottom);
    cairo_set_source_rgba(cairo, 0.2, 0.2, 0.2, 0.8);
    cairo_fill(cairo);

    // Added rather than painted over, so where the line touches the darkening it lightens it.
    cairo_rectangle(cairo, x + 0.5, y + 0.5, width - 1, height - 1);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.2);
    cairo_set_operator(cairo, CAIRO_OPERATOR_ADD);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}
