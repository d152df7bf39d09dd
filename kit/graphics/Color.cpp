#include "kit/graphics/Color.h"

#include <algorithm>
#include <cmath>

namespace kit {

Color Color::fromHSB(double hue, double saturation, double brightness, double alpha) {
    if (!std::isfinite(hue))
        hue = 0;
    saturation = std::clamp(saturation, 0.0, 1.0);
    brightness = std::clamp(brightness, 0.0, 1.0);
    // Hue goes round the colour wheel: 1 is red again, as is 0.
    double sixths = (hue - std::floor(hue)) * 6;
    int sector = int(sixths) % 6;
    double fraction = sixths - std::floor(sixths);
    double low = brightness * (1 - saturation);
    double falling = brightness * (1 - saturation * fraction);
    double rising = brightness * (1 - saturation * (1 - fraction));
    switch (sector) {
    case 0:
        return Color{brightness, rising, low, alpha};
    case 1:
        return Color{falling, brightness, low, alpha};
    case 2:
        return Color{low, brightness, rising, alpha};
    case 3:
        return Color{low, falling, brightness, alpha};
    case 4:
        return Color{rising, low, brightness, alpha};
    default:
        return Color{brightness, low, falling, alpha};
    }
}

void Color::getHSB(double& hue, double& saturation, double& brightness) const {
    double maximum = std::max({red, green, blue});
    double minimum = std::min({red, green, blue});
    double range = maximum - minimum;
    brightness = maximum;
    saturation = maximum > 0 ? range / maximum : 0;
    if (range <= 0) {
        hue = 0;
        return;
    }
    double sixths;
    if (maximum == red)
        sixths = (green - blue) / range;
    else if (maximum == green)
        sixths = 2 + (blue - red) / range;
    else
        sixths = 4 + (red - green) / range;
    hue = sixths / 6;
    if (hue < 0)
        hue += 1;
}

} // namespace kit
