#pragma once

#include "kit/compositing/Layer.h"

typedef struct _cairo cairo_t;

namespace kit {

/// One pass of drawing a layer tree as it looks at one time. Layer::render is the way in; the pass
/// only reads the tree, whose backing stores must already be drawn.
class Compositor {
public:
    Compositor(cairo_t* cairo, double time) : m_cairo(cairo), m_time(time) {}

    /// Draws the layer, placed by its geometry, into the current user space.
    void renderLayer(Layer& layer);

    /// Draws what the layer shows inside its bounds coordinates (content, sublayers and a running
    /// transition), at alpha.
    void renderBody(Layer& layer, const AnimatableValues& values, double alpha);

private:
    void renderContent(Layer& layer, const AnimatableValues& values, double alpha);
    void renderMasked(Layer& layer, const AnimatableValues& values, double opacity);
    void renderSublayers(Layer& layer, const AnimatableValues& values);
    /// Whether more than one thing is drawn, so fading the layer needs a group of its own.
    bool overlapsItself(Layer& layer) const;
    void drawBackground(const Layer& layer, const Rect& bounds, double alpha);
    void drawBorder(const Layer& layer, const Rect& bounds, double alpha);
    /// Paints source points of the surface stretched over destination.
    void drawSurface(cairo_surface_t* surface, Size source, const Rect& destination, double alpha);
    /// A placement that only moves the layer, adjusted to move it by whole device pixels, so its
    /// stored pixels are copied rather than resampled, and text stays sharp while it slides.
    AffineTransform snappedToPixels(AffineTransform placement) const;
    /// Multiplies the transform into the user space; false, leaving it unchanged, when the transform
    /// collapses the plane or is not finite (Cairo would refuse it, for good).
    bool applyTransform(const AffineTransform& transform);

    cairo_t* m_cairo;
    double m_time;
};

} // namespace kit
