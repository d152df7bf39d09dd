/*
 * Draws a small grey button with a one-line centred label, and on a tap asks its data source to
 * select the button's row. The size follows the label through sizeThatFits. setMinimumWidth refits
 * at once, while setName only redraws. The cell and data source are raw pointers that the button
 * does not own.
 */
#include "ui/vlSquareButton.h"

#include "kit/graphics/Text.h"
#include "kit/interface/StretchablePicture.h"
#include "ui/vlInterfaceImages.h"
#include "ui/vltTableDataSource.h"
#include "ui/vltTableViewCell.h"

#include <algorithm>
#include <cmath>

namespace {

const kit::Font& nameFont() {
    static const kit::Font font = kit::Font::boldSystem(12);
    return font;
}

const kit::StretchablePicture& background(bool highlighted) {
    // Both faces are loaded once, on first use, and shared by every button.
    static const kit::StretchablePicture normal{vlImageNamed("square-button-gray.png"), 3, 0};
    static const kit::StretchablePicture dark{vlImageNamed("square-button-gray-dark.png"), 3, 0};
    return highlighted ? dark : normal;
}

} // namespace

std::shared_ptr<vlSquareButton> vlSquareButton::button() {
    return std::make_shared<vlSquareButton>();
}

// A clear background lets what lies beneath show around the picture. The width stays 32 until
// sizeToFit runs.
vlSquareButton::vlSquareButton() : kit::Control(kit::Rect{0, 0, 32, height}) {
    setBackgroundColor({0, 0, 0, 0});
    setNeedsDisplay();
}

void vlSquareButton::setName(const std::string& name) {
    // An unchanged name skips the redraw. The width is not refitted here; it stays as it was until
    // sizeToFit.
    if (m_name == name)
        return;
    m_name = name;
    setNeedsDisplay();
}

void vlSquareButton::setMinimumWidth(double width) {
    m_minimumWidth = width;
    sizeToFit();
}

kit::Size vlSquareButton::sizeThatFits(kit::Size) const {
    // A label 30.2 wide gives 46.2, rounded up to 47. A label 20 wide gives 36, which is raised to
    // 44. A minimum width of 60 wins over both.
    double width = kit::textSize(name(), nameFont()).width + 16;
    return {std::ceil(std::max({width, 44.0, m_minimumWidth})), height};
}

kit::Responder* vlSquareButton::nextResponder() const {
    // Without a cell, the chain runs as for any other control.
    if (m_cell)
        return m_cell;
    return kit::Control::nextResponder();
}

void vlSquareButton::drawBackgroundInRect(cairo_t* cairo, const kit::Rect& rect) {
    background(isHighlighted()).draw(cairo, rect);
}

void vlSquareButton::draw(cairo_t* cairo, const kit::Rect&) {
    kit::Rect area = bounds();
    drawBackgroundInRect(cairo, area);
    // Inset 8 on each side and 4 at top and bottom. The 16 in total matches what sizeThatFits adds
    // to the text width.
    kit::Rect textRect{area.minX() + 8, area.minY() + 4, area.size.width - 16, area.size.height - 8};
    kit::TextStyle style{.font = nameFont(),
                         .color = {0, 0, 0, 0.8},
                         .alignment = kit::TextAlignment::center,
                         .verticalAlignment = kit::VerticalAlignment::center,
                         .lineBreakMode = kit::LineBreakMode::truncateTail,
                         .maximumLines = 1};
    // The dark pass sits one point above the white pass drawn over it, which leaves a dark edge
    // along the top of the letters.
    kit::drawText(cairo, name(), textRect, style);
    style.color = {1, 1, 1, 1};
    textRect.origin.y += 1;
    kit::drawText(cairo, name(), textRect, style);
}

void vlSquareButton::touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    // Read before the base handler runs, since that call can change the tracking state. Only the
    // first touch of the set is tested for nearness.
    bool tapped = isTracking() && isNear(*touches.front());
    kit::Control::touchesEnded(touches, event);
    // The row is picked by m_indexPath alone, with a null table passed.
    if (tapped && m_dataSource)
        m_dataSource->selectRow(nullptr, m_indexPath);
}
