#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

#include <cstdint>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_pattern cairo_pattern_t;

namespace kit {

/// Draws through Cairo into caller-owned R, G, B, X memory (rows of width x 4 bytes, top row first),
/// without copying it: drawing coordinates have their origin at the top-left and y grows downwards.
/// Images are drawn with high-quality filtering.
class Canvas {
public:
    Canvas(std::uint8_t* rgbx, int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }

    /// Draws the whole image scaled into the rectangle.
    void drawImage(const Image& image, const Rect& destination);
    void fillRect(const Rect& rect, const Color& color);

    /// For drawing beyond the helpers above. Set colours only through setSourceColor and
    /// addColorStop: the memory's byte order differs from Cairo's own.
    cairo_t* cairo() const { return m_cairo; }
    void setSourceColor(const Color& color);
    static void addColorStop(cairo_pattern_t* gradient, double offset, const Color& color);

    /// Makes pending drawing visible in the memory.
    void flush();

private:
    int m_width = 0;
    int m_height = 0;
    cairo_surface_t* m_surface = nullptr;
    cairo_t* m_cairo = nullptr;
};

/// The current drawing target of the calling thread, as a stack: images drawn with drawImageInRect
/// land in the canvas on top.
void pushCanvas(Canvas* canvas);
void popCanvas();
Canvas* currentCanvas();
/// Draws into the current canvas; does nothing when there is none.
void drawImageInRect(const Image& image, const Rect& destination);

} // namespace kit
