/*
 * Renders a layer's own content into a Cairo ARGB image surface sized in device pixels. It records
 * size and scale so isDrawnFor can say whether a redraw is needed. The surface is reused while the
 * pixel size matches. It is dropped when the size has no pixels or exceeds Cairo's limit.
 */
#include "kit/compositing/BackingStore.h"

#include "kit/foundation/Log.h"

#include <cairo.h>
#include <cmath>

namespace kit {

namespace {

// Cairo cannot make an image surface longer than this in either direction.
constexpr int maximumLength = 32767;

} // namespace

void BackingStore::SurfaceRelease::operator()(cairo_surface_t* surface) const {
    cairo_surface_destroy(surface);
}

void BackingStore::draw(Size size, double scale, const DrawFunction& drawing) {
    // Recorded before the checks, so isDrawnFor is true for this size and scale even when the
    // store ends up empty.
    m_size = size;
    m_scale = scale;
    // Partial pixels round up: 10.2 points at scale 2 is 20.4, so 21 pixels.
    double width = std::ceil(size.width * scale), height = std::ceil(size.height * scale);
    // The negated form also rejects NaN sizes.
    if (!(width >= 1 && height >= 1 && width <= maximumLength && height <= maximumLength)) {
        m_surface.reset();
        return;
    }
    if (!prepareSurface(int(width), int(height))) {
        log("Layer: no memory for a backing store of " + stringFromSize(size) + " points");
        return;
    }
    // The device scale lets drawing work in points.
    cairo_surface_set_device_scale(m_surface.get(), scale, scale);
    cairo_t* cairo = cairo_create(m_surface.get());
    // A reused surface still holds the last drawing, so it is cleared first.
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    drawing(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(m_surface.get());
}

bool BackingStore::prepareSurface(int pixelWidth, int pixelHeight) {
    if (m_surface && cairo_image_surface_get_width(m_surface.get()) == pixelWidth &&
        cairo_image_surface_get_height(m_surface.get()) == pixelHeight)
        return true;
    // On failure Cairo returns an error surface rather than null, so the status decides.
    m_surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight));
    if (cairo_surface_status(m_surface.get()) == CAIRO_STATUS_SUCCESS)
        return true;
    m_surface.reset();
    return false;
}

} // namespace kit
