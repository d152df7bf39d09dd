#include "kit/display/WindowPlacement.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

namespace kit {

WindowPlacement WindowPlacement::fitted(const Rect& remembered, Size points,
                                        const std::vector<Rect>& displays) {
    // Whole-pixel sizes of the shape are multiples of its smallest one, such as 3 x 2 for 480 x 320.
    long width = std::lround(points.width), height = std::lround(points.height);
    long divisor = std::max(std::gcd(width, height), 1L);
    double unitWidth = double(width / divisor), unitHeight = double(height / divisor);

    Size size = remembered.size;
    if ((size.width < size.height) != (points.width < points.height))
        std::swap(size.width, size.height);
    // The multiple nearest to the remembered size is its projection onto the shape's diagonal.
    double multiple = std::round((size.width * unitWidth + size.height * unitHeight) /
                                 (unitWidth * unitWidth + unitHeight * unitHeight));
    multiple = std::max(multiple, double(divisor));

    Point centre{remembered.midX(), remembered.midY()};
    auto home = std::find_if(displays.begin(), displays.end(),
                             [&centre](const Rect& display) { return display.contains(centre); });
    WindowPlacement placement;
    if (home != displays.end())
        placement.origin = remembered.origin;
    else if (!displays.empty())
        home = displays.begin();
    if (home != displays.end()) {
        double fits = std::floor(std::min(home->size.width / unitWidth, home->size.height / unitHeight));
        multiple = std::max(std::min(multiple, fits), 1.0);
    }
    placement.size = {multiple * unitWidth, multiple * unitHeight};
    return placement;
}

Rect WindowPlacement::letterbox(Size area, Size shape) {
    if (!(shape.width > 0) || !(shape.height > 0))
        return {};
    double scale = std::min(area.width / shape.width, area.height / shape.height);
    Size shown{shape.width * scale, shape.height * scale};
    return {Point{(area.width - shown.width) / 2, (area.height - shown.height) / 2}, shown};
}

} // namespace kit
