#include "kit/graphics/JpegCodec.h"

#include "kit/graphics/Exif.h"
#include "kit/graphics/JpegScanlineReader.h"
#include "kit/graphics/Orientation.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <turbojpeg.h>

namespace kit {

namespace {

struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

struct BufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

constexpr int largestJpegSide = 65500;

// The scales libjpeg-turbo decodes fastest, smallest first, as denominators of 1/n.
constexpr int dctScaleDenominators[] = {8, 4, 2, 1};

struct JpegHeader {
    int width = 0;
    int height = 0;
    int colorspace = TJCS_RGB;
    int orientation = 1;
};

Error jpegError(tjhandle handle, const std::string& problem) {
    return makeError("jpeg", problem + ": " + tjGetErrorStr2(handle));
}

Result<JpegHeader> readHeader(tjhandle handle, const Bytes& data) {
    JpegHeader header;
    int subsampling = 0;
    if (tjDecompressHeader3(handle, data.data(), data.size(), &header.width, &header.height, &subsampling,
                            &header.colorspace) != 0)
        return jpegError(handle, "unreadable JPEG header");
    // A stream of tables only (FF D8 FF D9) is a valid header that TurboJPEG reports as 0 × 0.
    if (auto hasPixels = checkImageHasPixels(header.width, header.height); !hasPixels)
        return hasPixels.error();
    header.orientation = jpegExifOrientation(data.data(), data.size());
    return header;
}

bool isCmyk(int colorspace) {
    return colorspace == TJCS_CMYK || colorspace == TJCS_YCCK;
}

} // namespace

Result<ImageInfo> readJpegInfo(const Bytes& data) {
    Handle handle(tjInitDecompress());
    if (!handle)
        return makeError("jpeg", "cannot start the JPEG decoder");
    auto parsed = readHeader(handle.get(), data);
    if (!parsed)
        return parsed.error();
    const JpegHeader& header = parsed.value();
    bool swapped = orientationSwapsAxes(header.orientation);
    return ImageInfo{ImageFormat::jpeg, swapped ? header.height : header.width,
                     swapped ? header.width : header.height, header.orientation};
}

Result<ImagePtr> decodeJpeg(const Bytes& data, Size minimumSize) {
    Handle handle(tjInitDecompress());
    if (!handle)
        return makeError("jpeg", "cannot start the JPEG decoder");
    auto parsed = readHeader(handle.get(), data);
    if (!parsed)
        return parsed.error();
    const JpegHeader& header = parsed.value();
    // The full size counts even when scaling down: libjpeg keeps whole-image buffers for some files.
    if (auto allowed = checkImageSize(header.width, header.height); !allowed)
        return allowed.error();

    const tjscalingfactor scale{
        1, jpegScaleDenominator(header.width, header.height, header.orientation, minimumSize)};
    int width = TJSCALED(header.width, scale), height = TJSCALED(header.height, scale);
    bool cmyk = isCmyk(header.colorspace);
    Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
    // A warning means damaged data (a truncated file, a bad Huffman code): such a file is refused
    // rather than shown half grey.
    int flags = TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS;
    if (tjDecompress2(handle.get(), data.data(), data.size(), pixels.data(), width, 0, height,
                      cmyk ? TJPF_CMYK : TJPF_RGBX, flags) != 0)
        return jpegError(handle.get(), "truncated or corrupt JPEG data");
    if (cmyk)
        convertInvertedCmykToRgbx(pixels.data(), pixels.size());
    return uprightImage(Image::create(width, height, std::move(pixels)), header.orientation);
}

Result<ImagePtr> decodeJpegFile(const std::string& path, Size minimumSize) {
    auto reader = KIT_TRY(JpegScanlineReader::open(path, minimumSize));
    const int width = reader->width(), height = reader->height();
    Bytes pixels(std::size_t(width) * std::size_t(height) * 4);
    KIT_TRY(reader->readRows(pixels.data(), height));
    return uprightImage(Image::create(width, height, std::move(pixels)), reader->orientation());
}

int jpegScaleDenominator(int width, int height, int orientation, Size minimumSize) {
    if (!(minimumSize.width > 0) && !(minimumSize.height > 0))
        return 1;
    const bool swapped = orientationSwapsAxes(orientation);
    for (int denominator : dctScaleDenominators) {
        // libjpeg rounds a scaled size up.
        int scaledWidth = (width + denominator - 1) / denominator,
            scaledHeight = (height + denominator - 1) / denominator;
        if (swapped)
            std::swap(scaledWidth, scaledHeight);
        if (scaledWidth >= minimumSize.width && scaledHeight >= minimumSize.height)
            return denominator;
    }
    return 1;
}

void convertInvertedCmykToRgbx(std::uint8_t* pixels, std::size_t size) {
    for (std::size_t i = 0; i + 3 < size; i += 4) {
        unsigned black = pixels[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            pixels[i + c] = std::uint8_t((pixels[i + c] * black + 127) / 255);
        pixels[i + 3] = 255;
    }
}

Result<void> checkJpegEncodable(int width, int height) {
    if (width == 0 || height == 0)
        return makeError("jpeg", "cannot encode an empty image");
    if (width > largestJpegSide || height > largestJpegSide)
        return makeError("jpeg", "image is too large for JPEG: " + std::to_string(width) + " × " +
                                     std::to_string(height) + " pixels (at most " +
                                     std::to_string(largestJpegSide) + " on a side)");
    return {};
}

int libjpegQuality(double quality) {
    return int(std::clamp(std::lround(std::clamp(quality, 0.0, 1.0) * 100), 1L, 100L));
}

Result<Bytes> encodeJpeg(const Image& image, double quality) {
    int width = image.width(), height = image.height();
    KIT_TRY(checkJpegEncodable(width, height));
    Handle handle(tjInitCompress());
    if (!handle)
        return makeError("jpeg", "cannot start the JPEG encoder");
    unsigned char* output = nullptr;
    unsigned long outputSize = 0;
    int result = tjCompress2(handle.get(), image.pixels(), width, int(image.stride()), height, TJPF_RGBX,
                             &output, &outputSize, TJSAMP_420, libjpegQuality(quality), TJFLAG_FASTDCT);
    std::unique_ptr<unsigned char, BufferDeleter> owned(output);
    if (result != 0)
        return jpegError(handle.get(), "cannot encode JPEG");
    return Bytes(output, output + outputSize);
}

} // namespace kit
