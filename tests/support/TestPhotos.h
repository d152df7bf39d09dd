#pragma once

#include "kit/foundation/Files.h"
#include "kit/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <string>

namespace testing_support {

/// A photo whose every pixel tells where it is: red grows with x, green with y, blue is fixed, so a
/// probe of any rendition shows which part of the original it came from.
kit::ImagePtr makeCoordinateImage(int width, int height, std::uint8_t blue = 64);

/// Fine detail in every channel and everywhere: waves of short and changing periods, so that any
/// difference in decoding, filtering or encoding shows.
kit::ImagePtr makeDetailedImage(int width, int height);

/// An image whose pixel at (x, y) has the colour 0xRRGGBB that rgbAt answers.
kit::ImagePtr makeImage(int width, int height, const std::function<std::uint32_t(int x, int y)>& rgbAt);

/// A solid colour.
kit::ImagePtr makeSolidImage(int width, int height, std::uint32_t rgb);

/// Encodes and writes a JPEG (quality 0.95) or PNG; fails the calling test when that does not work.
kit::Bytes writeJpeg(const std::string& path, const kit::ImagePtr& image);
kit::Bytes writePng(const std::string& path, const kit::ImagePtr& image);

/// Encodes pixels of a TurboJPEG pixel format with its subsampling, quality (1 to 100) and flags, for
/// JPEGs the application never writes itself (greyscale, CMYK, 4:4:4, progressive).
kit::Bytes turboJpeg(const kit::Bytes& pixels, int width, int height, int pixelFormat, int subsampling,
                     int quality, int flags = 0);

/// A small JPEG whose header claims width x height: decoding it whole would take that much memory.
kit::Bytes jpegClaimingSize(int width, int height);

/// The red, green and blue bytes of one pixel.
struct Rgb {
    int red = 0, green = 0, blue = 0;
};
Rgb pixelAt(const kit::Image& image, int x, int y);

} // namespace testing_support
