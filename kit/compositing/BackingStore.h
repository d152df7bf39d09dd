#pragma once

#include "kit/graphics/Geometry.h"

#include <functional>
#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kit {

/// The pixels a layer draws its own content into, at the compositing scale. The surface is kept while
/// the pixel size stays the same; there is none for a size without pixels or larger than Cairo allows.
class BackingStore {
public:
    /// Draws in points, with the origin at the store's top left.
    using DrawFunction = std::function<void(cairo_t*)>;

    /// Whether the store was last drawn for size points at scale.
    bool isDrawnFor(Size size, double scale) const { return m_size == size && m_scale == scale; }
    /// Clears the pixels for size points at scale and draws into them. A surface that Cairo cannot make
    /// is logged and leaves the store empty.
    void draw(Size size, double scale, const DrawFunction& drawing);

    /// The pixels; nullptr when the store is empty.
    cairo_surface_t* surface() const { return m_surface.get(); }
    /// The size in points last drawn for.
    Size size() const { return m_size; }

private:
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const;
    };

    /// Makes the surface pixelWidth x pixelHeight, reusing the one there when it already is.
    bool prepareSurface(int pixelWidth, int pixelHeight);

    std::unique_ptr<cairo_surface_t, SurfaceRelease> m_surface;
    Size m_size;
    double m_scale = 0;
};

} // namespace kit
