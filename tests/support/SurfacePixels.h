#pragma once

#include <cairo.h>
#include <cstdint>
#include <cstring>
#include <ostream>

namespace testing_support {

/// The pixel of an image surface as Cairo stores it, premultiplied 0xAARRGGBB; the pixels of a surface
/// without alpha are opaque.
inline std::uint32_t surfacePixel(cairo_surface_t* surface, int x, int y) {
    cairo_surface_flush(surface);
    const unsigned char* row = cairo_image_surface_get_data(surface) +
                               std::size_t(y) * std::size_t(cairo_image_surface_get_stride(surface));
    std::uint32_t word;
    std::memcpy(&word, row + std::size_t(x) * 4, sizeof word);
    return cairo_image_surface_get_format(surface) == CAIRO_FORMAT_RGB24 ? word | 0xFF000000u : word;
}

/// A surface pixel taken apart, for readable comparisons.
struct Argb {
    int alpha = 0, red = 0, green = 0, blue = 0;
    bool operator==(const Argb&) const = default;
};

inline Argb argbOf(std::uint32_t word) {
    return Argb{int(word >> 24), int(word >> 16 & 0xFF), int(word >> 8 & 0xFF), int(word & 0xFF)};
}

inline Argb surfaceArgb(cairo_surface_t* surface, int x, int y) {
    return argbOf(surfacePixel(surface, x, y));
}

inline std::ostream& operator<<(std::ostream& out, const Argb& pixel) {
    return out << "(a " << pixel.alpha << ", r " << pixel.red << ", g " << pixel.green << ", b " << pixel.blue
               << ")";
}

} // namespace testing_support
