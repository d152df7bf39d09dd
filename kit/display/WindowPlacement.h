#pragma once

#include "kit/graphics/Geometry.h"

#include <optional>
#include <vector>

namespace kit {

/// Where a window opens again: the frame the user left it at, fitted to the shape of what it shows and
/// to the displays there are now. Sizes and places are in the desktop's pixels.
struct WindowPlacement {
    Size size;
    /// None when the window should open centred on the first display.
    std::optional<Point> origin;

    /// The remembered frame with its size made the nearest whole-pixel size of the shape of points: at
    /// least one pixel per point, unless its display is smaller, and no larger than fits the display (a
    /// frame remembered while the window was turned is turned back first). Its origin is kept only when
    /// its centre lies on a display; its display is that one, else the first.
    static WindowPlacement fitted(const Rect& remembered, Size points, const std::vector<Rect>& displays);

    /// The largest rectangle of the shape centred in an area: where a picture of that shape is shown in a
    /// window of another, with bars on two sides.
    static Rect letterbox(Size area, Size shape);
};

} // namespace kit
