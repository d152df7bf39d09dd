/*
 * Makes a dark text field that draws a faint 2 point rule across itself and keeps its text area
 * above that rule.
 */
#include "ui/vltTextField.h"

#include <algorithm>
#include <cairo.h>

namespace {

constexpr double ruleY = 18.5;
constexpr double textInset = 6;

} // namespace

std::shared_ptr<vltTextField> vltTextField::textField() {
    return std::make_shared<vltTextField>(kit::Rect{0, 0, 200, 30});
}

vltTextField::vltTextField(const kit::Rect& frame) : kit::TextField(frame) {
    setBackgroundColor({0.125, 0.125, 0.125, 1});
}

void vltTextField::draw(cairo_t* cairo, const kit::Rect& rect) {
    kit::TextField::draw(cairo, rect);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.2);
    cairo_set_line_width(cairo, 2);
    cairo_move_to(cairo, 0, ruleY);
    cairo_line_to(cairo, bounds().size.width, ruleY);
    cairo_stroke(cairo);
}

kit::Rect vltTextField::textRect() const {
    kit::Rect text = kit::TextField::textRect();
    // The text area shifts 6 points right and ends at 18, half a point above the rule's centre.
    // Its width is never below 0.
    return kit::Rect(text.minX() + textInset, text.minY(), std::max(0.0, text.size.width - textInset),
                     ruleY - 0.5 - text.minY());
}
