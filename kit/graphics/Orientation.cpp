#include "kit/graphics/Orientation.h"

#include <cstddef>
#include <cstring>

namespace kit {

namespace {

// Where stored pixel (x, y) lands in the upright buffer: origin + x * stepX + y * stepY, in pixels.
struct Placement {
    std::ptrdiff_t origin = 0;
    std::ptrdiff_t stepX = 1;
    std::ptrdiff_t stepY = 0;
};

Placement placementFor(int orientation, std::ptrdiff_t width, std::ptrdiff_t height) {
    std::ptrdiff_t uprightWidth = orientationSwapsAxes(orientation) ? height : width;
    std::ptrdiff_t lastColumn = width - 1, lastRow = height - 1;
    switch (orientation) {
    case 2: // mirrored left to right
        return {lastColumn, -1, uprightWidth};
    case 3: // turned half a turn
        return {lastRow * uprightWidth + lastColumn, -1, -uprightWidth};
    case 4: // mirrored top to bottom
        return {lastRow * uprightWidth, 1, -uprightWidth};
    case 5: // transposed
        return {0, uprightWidth, 1};
    case 6: // needs a quarter turn clockwise
        return {lastRow, uprightWidth, -1};
    case 7: // transversed
        return {lastColumn * uprightWidth + lastRow, -uprightWidth, -1};
    case 8: // needs a quarter turn anticlockwise
        return {lastColumn * uprightWidth, -uprightWidth, 1};
    default:
        return {0, 1, uprightWidth};
    }
}

} // namespace

bool orientationSwapsAxes(int orientation) {
    return orientation >= 5 && orientation <= 8;
}

ImagePtr uprightImage(ImagePtr stored, int orientation) {
    if (orientation < 2 || orientation > 8)
        return stored;
    int width = stored->width(), height = stored->height();
    Placement placement = placementFor(orientation, width, height);
    Bytes upright(stored->pixelBytes().size());
    const std::uint8_t* source = stored->pixels();
    std::uint8_t* destination = upright.data();
    for (std::ptrdiff_t y = 0; y < height; ++y) {
        std::ptrdiff_t target = placement.origin + y * placement.stepY;
        for (std::ptrdiff_t x = 0; x < width; ++x, source += 4, target += placement.stepX)
            std::memcpy(destination + target * 4, source, 4);
    }
    bool swapped = orientationSwapsAxes(orientation);
    return Image::create(swapped ? height : width, swapped ? width : height, std::move(upright));
}

} // namespace kit
