#include "kit/interface/ProgressBar.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

void addRoundedBar(cairo_t* cairo, const Rect& rect) {
    double radius = std::min(rect.size.width, rect.size.height) / 2;
    cairo_new_sub_path(cairo);
    cairo_arc(cairo, rect.minX() + radius, rect.midY(), radius, std::numbers::pi / 2,
              3 * std::numbers::pi / 2);
    cairo_arc(cairo, rect.maxX() - radius, rect.midY(), radius, -std::numbers::pi / 2, std::numbers::pi / 2);
    cairo_close_path(cairo);
}

} // namespace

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
    addRoundedBar(cairo, rect);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.3);
    cairo_fill(cairo);
    if (m_progress <= 0)
        return;
    // The done part is never narrower than its own rounded ends.
    double width = std::max(rect.size.height, rect.size.width * m_progress);
    addRoundedBar(cairo, Rect(rect.origin, Size{std::min(width, rect.size.width), rect.size.height}));
    cairo_set_source_rgba(cairo, 1, 1, 1, 1);
    cairo_fill(cairo);
}

} // namespace kit
