#pragma once

#include "kit/foundation/Files.h"
#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace kit {

class Picture;
using PicturePtr = std::shared_ptr<const Picture>;

/// Interface pictures larger than this are refused before any pixel memory is taken.
constexpr std::int64_t maximumPicturePixels = 8192 * 8192;

/// An immutable picture for the interface, with alpha: premultiplied ARGB32 in Cairo's native order
/// (opaque photos are kept as RGB24, the same layout with the alpha byte ignored). Its scale says how
/// many pixels make one point, so "camera@2x.png" shows at the same size in points as "camera.png".
class Picture {
public:
    /// Draws in points with the origin at the top left, into a transparent picture.
    using DrawFunction = std::function<void(cairo_t*)>;

    /// Decodes a PNG file's bytes. Corrupt or truncated data, or a picture of more than
    /// maximumPicturePixels pixels, is an error.
    static Result<PicturePtr> fromPngData(const Bytes& png, double scale = 1);
    static Result<PicturePtr> fromPngFile(const std::string& path, double scale = 1);

    /// Loads path for display at scale: from scale 2 up, its "@2x" sibling ("camera@2x.png" beside
    /// "camera.png") is taken when there is one, as a picture of scale 2.
    static Result<PicturePtr> fromPngFileForScale(const std::string& path, double scale);

    /// An interface image from the "images" folder of the resources, loaded as fromPngFileForScale does
    /// and kept for the life of the process. A name without an extension gets ".png".
    static Result<PicturePtr> named(const std::string& name, double scale);

    /// A photo's pixels, opaque, with its R, G, B bytes reordered into Cairo's.
    static Result<PicturePtr> fromImage(const Image& image, double scale = 1);

    /// A transparent picture of size points at scale pixels per point, drawn by draw.
    static Result<PicturePtr> draw(Size size, double scale, const DrawFunction& drawing);

    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    /// The size in points: pixels divided by the scale.
    Size size() const { return Size{m_pixelWidth / m_scale, m_pixelHeight / m_scale}; }
    double scale() const { return m_scale; }
    int pixelWidth() const { return m_pixelWidth; }
    int pixelHeight() const { return m_pixelHeight; }

    /// The pixels as a Cairo source whose device scale makes one unit one point. Only read from it.
    cairo_surface_t* surface() const { return m_surface; }

private:
    Picture(cairo_surface_t* surface, double scale);

    cairo_surface_t* m_surface = nullptr;
    double m_scale = 1;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
};

} // namespace kit
