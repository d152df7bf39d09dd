#pragma once

#include "kit/compositing/Layer.h"

/// The disclosure triangle of an inspector header: a translucent white triangle pointing right across
/// the layer's bounds; turned a quarter clockwise it points down.
class vlTriangleLayer : public kit::Layer {
public:
    vlTriangleLayer();

protected:
    void drawInContext(cairo_t* cairo) override;
};
