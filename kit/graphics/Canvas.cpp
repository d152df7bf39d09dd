#include "kit/graphics/Canvas.h"

#include <algorithm>
#include <bit>
#include <cairo.h>
#include <cassert>
#include <cmath>
#include <vector>

// Cairo's RGB24 is a native-endian 0xXXRRGGBB word: on a little-endian machine its bytes are B, G, R, X,
// our R, G, B, X with red and blue exchanged. Colours handed to Cairo are swapped to match, while
// images are wrapped the same way as the target so their channels carry through unchanged.
static_assert(std::endian::native == std::endian::little, "the canvas relies on little-endian RGB24");

namespace kit {

namespace {

// Cairo's good filter averages over at most 16 source pixels per destination pixel; beyond that it
// skips pixels and aliases, so larger reductions are first box-averaged by a whole factor.
constexpr int maximumFilterReduction = 16;
// Cairo cannot wrap more pixels than this in a row or a column.
constexpr int maximumSurfaceLength = 32767;

cairo_surface_t* wrapPixels(const std::uint8_t* rgbx, int width, int height) {
    int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    assert(stride == width * 4);
    // Cairo only reads a surface that serves as a source.
    return cairo_image_surface_create_for_data(const_cast<std::uint8_t*>(rgbx), CAIRO_FORMAT_RGB24, width,
                                               height, stride);
}

struct ReducedImage {
    std::vector<std::uint8_t> rgbx;
    int width = 0;
    int height = 0;
};

/// The image averaged over blocks of factorX x factorY pixels; blocks cut off by the right or bottom
/// edge average the pixels they have.
ReducedImage boxReduce(const Image& image, int factorX, int factorY) {
    ReducedImage reduced;
    reduced.width = (image.width() + factorX - 1) / factorX;
    reduced.height = (image.height() + factorY - 1) / factorY;
    reduced.rgbx.resize(std::size_t(reduced.width) * std::size_t(reduced.height) * 4);
    std::vector<std::uint64_t> sums(std::size_t(reduced.width) * 3);
    for (int blockY = 0; blockY < reduced.height; ++blockY) {
        std::fill(sums.begin(), sums.end(), 0);
        int firstRow = blockY * factorY;
        int rows = std::min(factorY, image.height() - firstRow);
        for (int y = firstRow; y < firstRow + rows; ++y) {
            const std::uint8_t* pixel = image.pixels() + std::size_t(y) * image.stride();
            for (int blockX = 0; blockX < reduced.width; ++blockX) {
                std::uint64_t* sum = &sums[std::size_t(blockX) * 3];
                int columns = std::min(factorX, image.width() - blockX * factorX);
                for (int x = 0; x < columns; ++x, pixel += 4) {
                    sum[0] += pixel[0];
                    sum[1] += pixel[1];
                    sum[2] += pixel[2];
                }
            }
        }
        std::uint8_t* out = reduced.rgbx.data() + std::size_t(blockY) * std::size_t(reduced.width) * 4;
        for (int blockX = 0; blockX < reduced.width; ++blockX, out += 4) {
            std::uint64_t count =
                std::uint64_t(std::min(factorX, image.width() - blockX * factorX)) * std::uint64_t(rows);
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = std::uint8_t((sums[std::size_t(blockX) * 3 + channel] + count / 2) / count);
            out[3] = 255;
        }
    }
    return reduced;
}

/// Fills the destination with the surface stretched over it: sourceWidth x sourceHeight units of the
/// surface (which may be less than a whole pixel bigger than that) map onto the destination.
void paintSurface(cairo_t* cairo, cairo_surface_t* surface, double sourceWidth, double sourceHeight,
                  const Rect& destination) {
    // A surface that failed would put the canvas into a lasting error state.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS)
        return;
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
    cairo_matrix_t matrix;
    cairo_matrix_init_scale(&matrix, sourceWidth / destination.size.width,
                            sourceHeight / destination.size.height);
    cairo_matrix_translate(&matrix, -destination.minX(), -destination.minY());
    cairo_pattern_set_matrix(pattern, &matrix);
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_GOOD);
    // Padding repeats the edge pixels, so the filter never blends in transparent black at the borders.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);

    cairo_save(cairo);
    cairo_set_source(cairo, pattern);
    cairo_rectangle(cairo, destination.minX(), destination.minY(), destination.size.width,
                    destination.size.height);
    cairo_fill(cairo);
    cairo_restore(cairo);
    cairo_pattern_destroy(pattern);
}

int reductionFactor(int sourceLength, double destinationLength) {
    double reduction = sourceLength / destinationLength;
    int factor = 1;
    if (reduction > maximumFilterReduction)
        factor = int(std::min(reduction / (maximumFilterReduction / 2), double(sourceLength)));
    return std::max(factor, (sourceLength + maximumSurfaceLength - 1) / maximumSurfaceLength);
}

/// The length in device pixels of a distance in user space.
double deviceLength(cairo_t* cairo, double x, double y) {
    cairo_user_to_device_distance(cairo, &x, &y);
    return std::hypot(x, y);
}

thread_local std::vector<Canvas*> canvasStack;

} // namespace

Canvas::Canvas(std::uint8_t* rgbx, int width, int height)
    : m_width(width), m_height(height), m_surface(wrapPixels(rgbx, width, height)),
      m_cairo(cairo_create(m_surface)) {}

Canvas::~Canvas() {
    cairo_destroy(m_cairo);
    cairo_surface_destroy(m_surface);
}

void Canvas::drawImage(const Image& image, const Rect& destination) {
    if (image.width() == 0 || image.height() == 0 || destination.isEmpty())
        return;
    // The reduction counts in device pixels, so a transform in effect is taken into account.
    int factorX = reductionFactor(image.width(), deviceLength(m_cairo, destination.size.width, 0));
    int factorY = reductionFactor(image.height(), deviceLength(m_cairo, 0, destination.size.height));

    if (factorX == 1 && factorY == 1) {
        cairo_surface_t* surface = wrapPixels(image.pixels(), image.width(), image.height());
        paintSurface(m_cairo, surface, image.width(), image.height(), destination);
        cairo_surface_destroy(surface);
        return;
    }
    ReducedImage reduced = boxReduce(image, factorX, factorY);
    cairo_surface_t* surface = wrapPixels(reduced.rgbx.data(), reduced.width, reduced.height);
    paintSurface(m_cairo, surface, double(image.width()) / factorX, double(image.height()) / factorY,
                 destination);
    cairo_surface_destroy(surface);
}

void Canvas::fillRect(const Rect& rect, const Color& color) {
    cairo_save(m_cairo);
    setSourceColor(color);
    cairo_rectangle(m_cairo, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
    cairo_fill(m_cairo);
    cairo_restore(m_cairo);
}

void Canvas::setSourceColor(const Color& color) {
    cairo_set_source_rgba(m_cairo, color.blue, color.green, color.red, color.alpha);
}

void Canvas::addColorStop(cairo_pattern_t* gradient, double offset, const Color& color) {
    cairo_pattern_add_color_stop_rgba(gradient, offset, color.blue, color.green, color.red, color.alpha);
}

void Canvas::flush() {
    cairo_surface_flush(m_surface);
}

void pushCanvas(Canvas* canvas) {
    canvasStack.push_back(canvas);
}

void popCanvas() {
    assert(!canvasStack.empty());
    if (!canvasStack.empty())
        canvasStack.pop_back();
}

Canvas* currentCanvas() {
    return canvasStack.empty() ? nullptr : canvasStack.back();
}

void drawImageInRect(const Image& image, const Rect& destination) {
    if (Canvas* canvas = currentCanvas())
        canvas->drawImage(image, destination);
}

} // namespace kit
