#include "kit/graphics/Image.h"

#include <cassert>

namespace kit {

ImagePtr Image::create(int width, int height, Bytes rgbx) {
    assert(width >= 0 && height >= 0 && rgbx.size() == std::size_t(width) * std::size_t(height) * 4);
    return ImagePtr(new Image(width, height, std::make_shared<const Bytes>(std::move(rgbx))));
}

Image::Image(int width, int height, std::shared_ptr<const Bytes> pixels)
    : m_width(width), m_height(height), m_pixels(std::move(pixels)) {}

std::uint32_t Image::rgbAt(int x, int y) const {
    const std::uint8_t* pixel = pixels() + std::size_t(y) * stride() + std::size_t(x) * 4;
    return std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2];
}

} // namespace kit
