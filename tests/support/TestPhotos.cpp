#include "tests/support/TestPhotos.h"

#include "kit/graphics/ImageCodec.h"

#include <cmath>
#include <gtest/gtest.h>
#include <turbojpeg.h>

namespace testing_support {

kit::Bytes turboJpeg(const kit::Bytes& pixels, int width, int height, int pixelFormat, int subsampling,
                     int quality, int flags) {
    tjhandle handle = tjInitCompress();
    unsigned char* output = nullptr;
    unsigned long size = 0;
    int result = tjCompress2(handle, pixels.data(), width, 0, height, pixelFormat, &output, &size,
                             subsampling, quality, flags);
    EXPECT_EQ(result, 0) << tjGetErrorStr2(handle);
    kit::Bytes jpeg(output, output + size);
    tjFree(output);
    tjDestroy(handle);
    return jpeg;
}

kit::ImagePtr makeDetailedImage(int width, int height) {
    return makeImage(width, height, [](int x, int y) {
        auto wave = [](double t) { return std::uint32_t(127.5 + 127.5 * std::sin(t)); };
        return wave(x * 0.9 + y * 0.13) << 16 | wave(x * 0.05 * y * 0.01 + y * 0.7) << 8 |
               wave((x ^ y) * 0.3);
    });
}

kit::ImagePtr makeImage(int width, int height, const std::function<std::uint32_t(int x, int y)>& rgbAt) {
    kit::Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t rgb = rgbAt(x, y);
            std::uint8_t* pixel = &pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
            pixel[0] = std::uint8_t(rgb >> 16);
            pixel[1] = std::uint8_t(rgb >> 8);
            pixel[2] = std::uint8_t(rgb);
            pixel[3] = 255;
        }
    }
    return kit::Image::create(width, height, std::move(pixels));
}

kit::ImagePtr makeCoordinateImage(int width, int height, std::uint8_t blue) {
    return makeImage(width, height, [&](int x, int y) {
        std::uint32_t red = std::uint32_t(x * 255 / std::max(1, width - 1));
        std::uint32_t green = std::uint32_t(y * 255 / std::max(1, height - 1));
        return red << 16 | green << 8 | blue;
    });
}

kit::ImagePtr makeSolidImage(int width, int height, std::uint32_t rgb) {
    return makeImage(width, height, [rgb](int, int) { return rgb; });
}

namespace {

kit::Bytes writeEncoded(const std::string& path, kit::Result<kit::Bytes> encoded) {
    EXPECT_TRUE(encoded.ok()) << path;
    if (!encoded)
        return {};
    auto written = kit::writeFileAtomically(path, encoded.value());
    EXPECT_TRUE(written.ok()) << path;
    return encoded.value();
}

} // namespace

kit::Bytes writeJpeg(const std::string& path, const kit::ImagePtr& image) {
    return writeEncoded(path, kit::encodeJpeg(*image, 0.95));
}

kit::Bytes writePng(const std::string& path, const kit::ImagePtr& image) {
    return writeEncoded(path, kit::encodePng(*image));
}

kit::Bytes jpegClaimingSize(int width, int height) {
    kit::Bytes jpeg = kit::encodeJpeg(*makeSolidImage(16, 16, 0), 0.5).value();
    // The baseline frame header: marker, length, precision, then height and width.
    for (std::size_t at = 0; at + 8 < jpeg.size(); ++at) {
        if (jpeg[at] == 0xFF && jpeg[at + 1] == 0xC0) {
            jpeg[at + 5] = std::uint8_t(height >> 8);
            jpeg[at + 6] = std::uint8_t(height);
            jpeg[at + 7] = std::uint8_t(width >> 8);
            jpeg[at + 8] = std::uint8_t(width);
            break;
        }
    }
    return jpeg;
}

Rgb pixelAt(const kit::Image& image, int x, int y) {
    const std::uint8_t* pixel = image.pixels() + std::size_t(y) * image.stride() + std::size_t(x) * 4;
    return Rgb{pixel[0], pixel[1], pixel[2]};
}

} // namespace testing_support
