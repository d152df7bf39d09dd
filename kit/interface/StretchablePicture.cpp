#include "kit/interface/StretchablePicture.h"

#include <algorithm>
#include <array>
#include <cairo.h>

namespace kit {

namespace {

/// One axis cut into its three parts: where each starts and how long it is, in the picture and in the
/// rectangle drawn into.
struct Slices {
    std::array<double, 3> sourceStart{}, sourceLength{}, targetStart{}, targetLength{};
};

Slices slice(double pictureLength, double cap, double targetStart, double targetLength) {
    Slices slices;
    if (!(cap > 0) || cap + 1 > pictureLength) {
        slices.sourceLength[1] = pictureLength;
        slices.targetStart = {targetStart, targetStart, targetStart + targetLength};
        slices.targetLength[1] = targetLength;
        return slices;
    }
    double endCap = pictureLength - cap - 1;
    // A rectangle narrower than the caps shrinks them alike rather than letting them overlap.
    double shrink = std::min(1.0, targetLength / (cap + endCap));
    double start = cap * shrink, end = endCap * shrink;
    double middle = std::max(0.0, targetLength - start - end);
    slices.sourceStart = {0, cap, cap + 1};
    slices.sourceLength = {cap, 1, endCap};
    slices.targetStart = {targetStart, targetStart + start, targetStart + start + middle};
    slices.targetLength = {start, middle, end};
    return slices;
}

} // namespace

void StretchablePicture::draw(cairo_t* cairo, const Rect& rect) const {
    if (!picture || rect.isEmpty())
        return;
    Size size = picture->size();
    Slices columns = slice(size.width, leftCapWidth, rect.minX(), rect.size.width);
    Slices rows = slice(size.height, topCapHeight, rect.minY(), rect.size.height);
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = 0; column < 3; ++column) {
            if (!(columns.targetLength[column] > 0) || !(rows.targetLength[row] > 0) ||
                !(columns.sourceLength[column] > 0) || !(rows.sourceLength[row] > 0))
                continue;
            // Each part is its own source, so stretching it never blends in the pixels beside it.
            cairo_surface_t* part = cairo_surface_create_for_rectangle(
                picture->surface(), columns.sourceStart[column], rows.sourceStart[row],
                columns.sourceLength[column], rows.sourceLength[row]);
            cairo_save(cairo);
            cairo_rectangle(cairo, columns.targetStart[column], rows.targetStart[row],
                            columns.targetLength[column], rows.targetLength[row]);
            cairo_clip(cairo);
            cairo_translate(cairo, columns.targetStart[column], rows.targetStart[row]);
            cairo_scale(cairo, columns.targetLength[column] / columns.sourceLength[column],
                        rows.targetLength[row] / rows.sourceLength[row]);
            cairo_set_source_surface(cairo, part, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cairo), CAIRO_EXTEND_PAD);
            cairo_paint(cairo);
            cairo_restore(cairo);
            cairo_surface_destroy(part);
        }
    }
}

} // namespace kit
