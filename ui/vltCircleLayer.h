#pragma once

#include "kit/compositing/Layer.h"

/// The translucent disc under the finger that carries a dragged cluster of photos.
class vltCircleLayer : public kit::Layer {
public:
    vltCircleLayer();

    float radius() const { return m_radius; }
    /// Sizes the layer to the disc plus a 3-point margin and redraws.
    void setRadius(float radius);
    const kit::Rect& circleRect() const { return m_circleRect; }

protected:
    void drawInContext(cairo_t* cairo) override;

private:
    float m_radius = 0;
    kit::Rect m_circleRect;
};
