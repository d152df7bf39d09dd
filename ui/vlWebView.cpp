/*
 * Rounds the web view's top-left corner by masking its layer with a layer that fills a rounded
 * outline. The mask is resized to the view's bounds at each layout.
 */
#include "ui/vlWebView.h"

#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"
#include "kit/graphics/RoundedRect.h"

#include <cairo.h>

vlWebView::vlWebView(const kit::Rect& frame)
    : kit::WebView(frame), m_outline(std::make_shared<kit::Layer>()) {
    // The outline lives as long as its own draw function, so the raw pointer never dangles.
    kit::Layer* outline = m_outline.get();
    m_outline->setDrawFunction([outline](cairo_t* cairo) {
        // Only the first radius is nonzero, so the outline has one rounded corner. The fill is
        // fully opaque.
        kit::addRoundedRect(cairo, outline->bounds(), kit::CornerRadii{cornerRadius, 0, 0, 0});
        cairo_set_source_rgba(cairo, 0, 0, 0, 1);
        cairo_fill(cairo);
    });
    m_outline->setFrame(bounds());
    layer()->setMask(m_outline);
}

void vlWebView::layoutSubviews() {
    kit::WebView::layoutSubviews();
    kit::Transaction::begin();
    // Actions are disabled so the mask jumps to the new bounds instead of animating behind the
    // resized page.
    kit::Transaction::setDisableActions(true);
    m_outline->setFrame(bounds());
    kit::Transaction::commit();
}
