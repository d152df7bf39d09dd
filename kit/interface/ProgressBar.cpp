#include "kit/interface/ProgressBar.h"

#include "kit/graphics/RoundedRect.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace kit {

ProgressBar::ProgressBar(const Rect& frame) : View(frame) {
    setNeedsDisplay();
}

void ProgressBar::setProgress(double progress) {
    if (std::isnan(progress))
        return;
    progress = std::clamp(progress, 0.0, 1.0);
    if (progress == m_progress)
        return;
    m_progress = progress;
    setNeedsDisplay();
}

Size ProgressBar::sizeThatFits(Size size) const {
    return Size{size.width, height};
}

void ProgressBar::draw(cairo_t* cairo, const Rect& rect) {
    addRoundedRect(cairo, rect, rect.size.height / 2);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.3);
    cairo_fill(cairo);
    if (m_progress <= 0)
        return;
    // The done part is never narrower than its own rounded ends.
    double width = std::max(rect.size.height, rect.size.width * m_progress);
    addRoundedRect(cairo, Rect(rect.origin, Size{std::min(width, rect.size.width), rect.size.height}),
                   rect.size.height / 2);
    cairo_set_source_rgba(cairo, 1, 1, 1, 1);
    cairo_fill(cairo);
}

} // namespace kit
