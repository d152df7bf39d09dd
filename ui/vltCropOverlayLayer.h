#pragma once

#include "kit/compositing/Layer.h"

/// Darkens the photo outside the crop rectangle and edges the rectangle with a faint light line.
/// Laid over the visible photo page, below the bars: the rectangle is in the layer's own coordinates.
class vltCropOverlayLayer : public kit::Layer {
public:
    const kit::Rect& rect() const { return m_rect; }
    /// Redraws at once: the darkening follows the finger without an implicit animation.
    void setRect(const kit::Rect& rect);
    /// Puts the layer over the visible page of the shared photo view, when it is in that view.
    void center();

protected:
    /// Nothing for an empty rectangle.
    void drawInContext(cairo_t* cairo) override;

private:
    kit::Rect m_rect;
};
