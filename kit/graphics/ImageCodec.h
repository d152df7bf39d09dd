#pragma once

#include "kit/foundation/Files.h"
#include "kit/foundation/Result.h"
#include "kit/graphics/Image.h"

#include <string>

namespace kit {

/// Photos with more pixels than this are refused before any pixel memory is taken.
constexpr std::int64_t maximumImagePixels = 200'000'000;

/// Refuses a size of more than maximumImagePixels pixels with an error that names the size.
Result<void> checkImageSize(std::int64_t width, std::int64_t height);

/// Refuses a width or height of less than one pixel, as a JPEG stream of tables only reports, with an
/// error that names the size. The header readers check it, so no image is ever taken to be 0 × 0.
Result<void> checkImageHasPixels(std::int64_t width, std::int64_t height);

enum class ImageFormat { unknown, jpeg, png };

/// Recognizes the format from the first bytes.
ImageFormat sniffImageFormat(const std::uint8_t* data, std::size_t size);

struct ImageInfo {
    ImageFormat format = ImageFormat::unknown;
    /// Upright size: width and height after the EXIF orientation is applied.
    int width = 0;
    int height = 0;
    /// EXIF orientation 1 to 8 (1 when absent or unreadable).
    int orientation = 1;
};

/// Reads the header only: format, upright size and orientation. A header without pixels is an error.
Result<ImageInfo> readImageInfo(const Bytes& data);

/// Reads a file's header as above, reading no more of the file than the header takes.
Result<ImageInfo> readImageInfoFile(const std::string& path);

/// Decodes a JPEG or PNG photo, upright. When minimumSize is given, the photo is decoded smaller while
/// the upright result is still at least that size in both dimensions, so small renditions never hold
/// every pixel: a JPEG at the smallest DCT scale (1/8, 1/4, 1/2 or 1), a PNG reduced by the largest
/// whole factor, each of its pixels the average of the block it covers, as its rows are decoded.
/// Callers scale the result to the exact size. Corrupt or truncated data, another format, or more
/// than maximumImagePixels pixels is an error.
Result<ImagePtr> decodeImage(const Bytes& data, Size minimumSize = {});

/// Reads and decodes a file as above.
Result<ImagePtr> decodeImageFile(const std::string& path, Size minimumSize = {});

/// Encodes as baseline JPEG; quality runs from 0 to 1 (0.8 is libjpeg quality 80).
Result<Bytes> encodeJpeg(const Image& image, double quality);

Result<Bytes> encodePng(const Image& image);

} // namespace kit
