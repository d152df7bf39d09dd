#include "kit/graphics/ImageCodec.h"

#include "kit/foundation/Files.h"
#include "kit/graphics/JpegCodec.h"
#include "kit/graphics/PngCodec.h"

#include <cstring>

namespace kit {

namespace {

constexpr std::uint8_t jpegSignature[] = {0xFF, 0xD8, 0xFF};
constexpr std::uint8_t pngSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Larger files are refused unread: no photo within maximumImagePixels comes near it.
constexpr std::size_t largestImageFile = std::size_t(512) << 20;

template <std::size_t N>
bool startsWith(const std::uint8_t* data, std::size_t size, const std::uint8_t (&prefix)[N]) {
    return size >= N && std::memcmp(data, prefix, N) == 0;
}

Error notAnImage() {
    return makeError("image", "not a JPEG or PNG image");
}

} // namespace

Result<void> checkImageSize(std::int64_t width, std::int64_t height) {
    if (width * height <= maximumImagePixels)
        return {};
    return makeError("image", "image is too large: " + std::to_string(width) + " × " +
                                  std::to_string(height) + " pixels (at most " +
                                  std::to_string(maximumImagePixels / 1'000'000) + " megapixels)");
}

Result<void> checkImageHasPixels(std::int64_t width, std::int64_t height) {
    if (width > 0 && height > 0)
        return {};
    return makeError("image",
                     "image has no pixels: " + std::to_string(width) + " × " + std::to_string(height));
}

ImageFormat sniffImageFormat(const std::uint8_t* data, std::size_t size) {
    if (startsWith(data, size, jpegSignature))
        return ImageFormat::jpeg;
    if (startsWith(data, size, pngSignature))
        return ImageFormat::png;
    return ImageFormat::unknown;
}

Result<ImageInfo> readImageInfo(const Bytes& data) {
    switch (sniffImageFormat(data.data(), data.size())) {
    case ImageFormat::jpeg:
        return readJpegInfo(data);
    case ImageFormat::png:
        return readPngInfo(data);
    case ImageFormat::unknown:
        break;
    }
    return notAnImage();
}

Result<ImageInfo> readImageInfoFile(const std::string& path) {
    // Headers sit at the start; only metadata as large as an embedded preview pushes one further.
    constexpr std::size_t usualHeaderBytes = 256 * 1024;
    auto start = readFileStart(path, usualHeaderBytes);
    if (!start)
        return start.error();
    auto info = readImageInfo(start.value());
    if (info || start.value().size() < usualHeaderBytes)
        return info;
    auto whole = readFile(path, largestImageFile);
    if (!whole)
        return whole.error();
    return readImageInfo(whole.value());
}

Result<ImagePtr> decodeImage(const Bytes& data, Size minimumSize) {
    switch (sniffImageFormat(data.data(), data.size())) {
    case ImageFormat::jpeg:
        return decodeJpeg(data, minimumSize);
    case ImageFormat::png:
        return decodePng(data, minimumSize);
    case ImageFormat::unknown:
        break;
    }
    return notAnImage();
}

Result<ImagePtr> decodeImageFile(const std::string& path, Size minimumSize) {
    auto start = readFileStart(path, sizeof(pngSignature));
    if (!start)
        return start.error();
    // A JPEG is decoded as it is read: the file is never held whole beside its pixels.
    const bool jpeg = sniffImageFormat(start.value().data(), start.value().size()) == ImageFormat::jpeg;
    auto data = jpeg ? Result<Bytes>(Bytes()) : readFile(path, largestImageFile);
    if (!data)
        return data.error();
    auto image = jpeg ? decodeJpegFile(path, minimumSize) : decodeImage(data.value(), minimumSize);
    if (!image)
        return makeError(image.error().domain, "'" + path + "': " + image.error().message);
    return image;
}

} // namespace kit
