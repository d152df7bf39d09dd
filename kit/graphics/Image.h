#pragma once

#include "kit/foundation/Files.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <memory>

namespace kit {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

/// An immutable picture: 8-bit R, G, B and one ignored byte per pixel, rows of exactly width x 4
/// bytes, top row first. It shares nothing mutable, so it can be handed between threads.
class Image {
public:
    /// Takes the pixels; they must hold width x height x 4 bytes.
    static ImagePtr create(int width, int height, Bytes rgbx);
    virtual ~Image() = default;

    int width() const { return m_width; }
    int height() const { return m_height; }
    Size size() const { return Size{double(m_width), double(m_height)}; }
    std::size_t stride() const { return std::size_t(m_width) * 4; }
    const std::uint8_t* pixels() const { return m_pixels->data(); }
    const Bytes& pixelBytes() const { return *m_pixels; }

    /// The pixel at (x, y) as R, G, B bytes packed into 0xRRGGBB.
    std::uint32_t rgbAt(int x, int y) const;

protected:
    Image(int width, int height, std::shared_ptr<const Bytes> pixels);

private:
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<const Bytes> m_pixels;
};

} // namespace kit
