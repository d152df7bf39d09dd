/*
 * Places each end picture in a square as tall as the bounds, one point up. For bounds (0, 0, 200,
 * 23) the minimum picture goes at (0, -1) and the maximum at (177, -1), each 23 points square.
 */
#include "ui/vltSlider.h"

kit::Rect vltSlider::minimumValueImageRectForBounds(const kit::Rect& bounds) const {
    return kit::Rect(bounds.minX(), bounds.minY() - 1, bounds.size.height, bounds.size.height);
}

kit::Rect vltSlider::maximumValueImageRectForBounds(const kit::Rect& bounds) const {
    return kit::Rect(bounds.size.width - bounds.size.height, bounds.minY() - 1, bounds.size.height,
                     bounds.size.height);
}
