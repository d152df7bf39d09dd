#include "kit/graphics/Picture.h"

#include "kit/foundation/Paths.h"
#include "kit/graphics/PngCodec.h"

#include <bit>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

// Cairo's pixel words are native-endian 0xAARRGGBB: on a little-endian machine the bytes are B, G, R, A.
static_assert(std::endian::native == std::endian::little, "pictures rely on little-endian ARGB32");

namespace kit {

namespace {

// Cairo cannot make an image surface longer than this in either direction.
constexpr std::int64_t maximumSurfaceLength = 32767;
// An interface PNG is small; reading stops well before a hostile file could exhaust memory.
constexpr std::size_t maximumPngFileBytes = std::size_t(64) << 20;

Result<void> checkPictureSize(std::int64_t width, std::int64_t height) {
    if (width <= 0 || height <= 0)
        return makeError("picture", "a picture needs at least one pixel");
    if (width > maximumSurfaceLength || height > maximumSurfaceLength ||
        width * height > maximumPicturePixels)
        return makeError("picture", "a picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                        " pixels is too large");
    return {};
}

Result<double> checkScale(double scale) {
    if (!(scale > 0) || !std::isfinite(scale))
        return makeError("picture", "the scale must be a positive number");
    return scale;
}

/// Feeds Cairo's PNG reader from memory.
struct PngStream {
    const Bytes& data;
    std::size_t offset = 0;

    static cairo_status_t read(void* closure, unsigned char* out, unsigned int length) {
        auto* stream = static_cast<PngStream*>(closure);
        if (stream->data.size() - stream->offset < length)
            return CAIRO_STATUS_READ_ERROR;
        std::memcpy(out, stream->data.data() + stream->offset, length);
        stream->offset += length;
        return CAIRO_STATUS_SUCCESS;
    }
};

/// "folder/camera.png" -> "folder/camera@2x.png".
std::string doubleScaleSibling(const std::string& path) {
    std::size_t slash = path.rfind('/');
    std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return path + "@2x";
    return path.substr(0, dot) + "@2x" + path.substr(dot);
}

} // namespace

Picture::Picture(cairo_surface_t* surface, double scale)
    : m_surface(surface), m_scale(scale), m_pixelWidth(cairo_image_surface_get_width(surface)),
      m_pixelHeight(cairo_image_surface_get_height(surface)) {
    cairo_surface_set_device_scale(m_surface, scale, scale);
}

Picture::~Picture() {
    cairo_surface_destroy(m_surface);
}

Result<PicturePtr> Picture::fromPngData(const Bytes& png, double scale) {
    if (auto valid = checkScale(scale); !valid)
        return valid.error();
    auto info = readPngInfo(png);
    if (!info)
        return info.error();
    if (auto allowed = checkPictureSize(info.value().width, info.value().height); !allowed)
        return allowed.error();
    PngStream stream{png};
    cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(&PngStream::read, &stream);
    if (cairo_status_t status = cairo_surface_status(surface); status != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return makeError("picture", std::string("unreadable PNG: ") + cairo_status_to_string(status));
    }
    return PicturePtr(new Picture(surface, scale));
}

Result<PicturePtr> Picture::fromPngFile(const std::string& path, double scale) {
    auto bytes = readFile(path, maximumPngFileBytes);
    if (!bytes)
        return bytes.error();
    auto picture = fromPngData(bytes.value(), scale);
    if (!picture)
        return makeError(picture.error().domain, path + ": " + picture.error().message);
    return picture;
}

Result<PicturePtr> Picture::fromPngFileForScale(const std::string& path, double scale) {
    if (scale >= 2) {
        std::string sibling = doubleScaleSibling(path);
        if (pathExists(sibling))
            return fromPngFile(sibling, 2);
    }
    return fromPngFile(path, 1);
}

Result<PicturePtr> Picture::named(const std::string& name, double scale) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, double>, PicturePtr> cache;
    std::string file = name.find('.') == std::string::npos ? name + ".png" : name;
    auto key = std::make_pair(file, scale >= 2 ? 2.0 : 1.0);
    std::lock_guard lock(mutex);
    if (auto found = cache.find(key); found != cache.end())
        return found->second;
    auto picture = fromPngFileForScale(resourceDirectory() + "/images/" + file, key.second);
    if (picture)
        cache.emplace(key, picture.value());
    return picture;
}

Result<PicturePtr> Picture::fromImage(const Image& image, double scale) {
    if (auto valid = checkScale(scale); !valid)
        return valid.error();
    if (auto allowed = checkPictureSize(image.width(), image.height()); !allowed)
        return allowed.error();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width(), image.height());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return makeError("picture", "no memory for a picture of the photo");
    }
    cairo_surface_flush(surface);
    std::uint8_t* target = cairo_image_surface_get_data(surface);
    int targetStride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height(); ++y) {
        const std::uint8_t* from = image.pixels() + std::size_t(y) * image.stride();
        std::uint8_t* to = target + std::size_t(y) * std::size_t(targetStride);
        for (int x = 0; x < image.width(); ++x, from += 4, to += 4) {
            to[0] = from[2];
            to[1] = from[1];
            to[2] = from[0];
            to[3] = 255;
        }
    }
    cairo_surface_mark_dirty(surface);
    return PicturePtr(new Picture(surface, scale));
}

Result<PicturePtr> Picture::draw(Size size, double scale, const DrawFunction& drawing) {
    if (auto valid = checkScale(scale); !valid)
        return valid.error();
    double width = std::ceil(size.width * scale), height = std::ceil(size.height * scale);
    if (!(width <= maximumSurfaceLength && height <= maximumSurfaceLength))
        return makeError("picture", "a picture of " + stringFromSize(size) + " points is too large");
    if (auto allowed = checkPictureSize(std::int64_t(width), std::int64_t(height)); !allowed)
        return allowed.error();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return makeError("picture", "no memory for a picture of " + stringFromSize(size) + " points");
    }
    PicturePtr picture(new Picture(surface, scale));
    cairo_t* cairo = cairo_create(surface);
    drawing(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(surface);
    return picture;
}

} // namespace kit
