#include "kit/graphics/PngCodec.h"

#include <cstring>
#include <png.h>

namespace kit {

namespace {

// Owns libpng's reading state until the image is finished or abandoned.
class PngReader {
public:
    PngReader() { m_image.version = PNG_IMAGE_VERSION; }
    ~PngReader() { png_image_free(&m_image); }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool begin(const Bytes& data) {
        return png_image_begin_read_from_memory(&m_image, data.data(), data.size());
    }
    png_image& image() { return m_image; }
    Error error(const std::string& problem) const {
        return makeError("png", problem + ": " + m_image.message);
    }

private:
    png_image m_image{};
};

std::uint32_t readBigEndian32(const std::uint8_t* bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
           bytes[3];
}

// The IHDR chunk always comes first, right after the signature. libpng refuses an empty size too, but
// only as "Invalid IHDR data".
Result<void> checkHeaderSize(const Bytes& data) {
    if (data.size() < 24 || std::memcmp(&data[12], "IHDR", 4) != 0)
        return {};
    return checkImageHasPixels(readBigEndian32(&data[16]), readBigEndian32(&data[20]));
}

// Colour under fully transparent pixels is arbitrary, so it must not show: alpha is composited over
// black, which is also the premultiplied form Cairo draws with.
void premultiply(Bytes& rgba) {
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        unsigned alpha = rgba[i + 3];
        for (std::size_t c = 0; c < 3; ++c)
            rgba[i + c] = std::uint8_t((rgba[i + c] * alpha + 127) / 255);
    }
}

} // namespace

Result<ImageInfo> readPngInfo(const Bytes& data) {
    if (auto sized = checkHeaderSize(data); !sized)
        return sized.error();
    PngReader reader;
    if (!reader.begin(data))
        return reader.error("unreadable PNG header");
    return ImageInfo{ImageFormat::png, int(reader.image().width), int(reader.image().height), 1};
}

Result<ImagePtr> decodePng(const Bytes& data) {
    if (auto sized = checkHeaderSize(data); !sized)
        return sized.error();
    PngReader reader;
    if (!reader.begin(data))
        return reader.error("unreadable PNG header");
    png_image& image = reader.image();
    if (auto allowed = checkImageSize(image.width, image.height); !allowed)
        return allowed.error();
    // Untagged 16-bit files come from editors that write sRGB, as browsers assume; libpng would take
    // them for linear light and wash them out.
    image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
    bool hasAlpha = image.format & PNG_FORMAT_FLAG_ALPHA;
    image.format = PNG_FORMAT_RGBA;
    Bytes pixels(std::size_t(image.width) * image.height * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), png_int_32(image.width * 4), nullptr))
        return reader.error("truncated or corrupt PNG data");
    if (hasAlpha)
        premultiply(pixels);
    return Image::create(int(image.width), int(image.height), std::move(pixels));
}

Result<Bytes> encodePng(const Image& image) {
    if (image.width() == 0 || image.height() == 0)
        return makeError("png", "cannot encode an empty image");
    Bytes rgb(std::size_t(image.width()) * image.height() * 3);
    const std::uint8_t* source = image.pixels();
    for (std::size_t i = 0, j = 0; i < rgb.size(); i += 3, j += 4) {
        rgb[i] = source[j];
        rgb[i + 1] = source[j + 1];
        rgb[i + 2] = source[j + 2];
    }
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = png_uint_32(image.width());
    png.height = png_uint_32(image.height());
    png.format = PNG_FORMAT_RGB;
    Bytes output(PNG_IMAGE_PNG_SIZE_MAX(png));
    png_alloc_size_t outputSize = output.size();
    if (!png_image_write_to_memory(&png, output.data(), &outputSize, 0, rgb.data(), 0, nullptr))
        return makeError("png", std::string("cannot encode PNG: ") + png.message);
    output.resize(outputSize);
    return output;
}

} // namespace kit
