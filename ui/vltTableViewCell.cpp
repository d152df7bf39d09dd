/*
 * Draws one list row from its vltTableItem and places the row's live controls. draw() fills a
 * rounded box whose corners follow the cell's position in its section. It then paints the icon
 * clipped to that box, the name and text, and the accessory image. layoutSubviews() removes every
 * subview and adds back the button, text field or detail button that the item's type and accessory
 * call for. setItem and setPosition only mark the cell for layout or redraw, so the work happens
 * on the next pass.
 */
#include "ui/vltTableViewCell.h"

#include "ui/vltOrganizeHelper.h"

#include "kit/graphics/RoundedRect.h"
#include "kit/graphics/Text.h"
#include "kit/interface/StretchablePicture.h"
#include "ui/vlInterfaceImages.h"
#include "ui/vlSquareButton.h"
#include "ui/vltTextField.h"

#include <cairo.h>
#include <cmath>

namespace {

// This is the fill of a highlighted row, used instead of the half-black box.
const kit::Color highlightColor = kit::Color::fromHSB(0.6, 1, 1, 1);
constexpr double iconWidth = 44;

kit::TextStyle lineStyle(const kit::Font& font, kit::Color color) {
    return {
        .font = font, .color = color, .lineBreakMode = kit::LineBreakMode::truncateTail, .maximumLines = 1};
}

/// A blue disc with a white chevron, drawn once.
kit::PicturePtr detailPicture() {
    // The static initializer draws the picture once, on the first call. If drawing fails, this and
    // every later call return null.
    static const kit::PicturePtr picture = [] {
        auto drawn = kit::Picture::draw({29, 31}, 2, [](cairo_t* cairo) {
            cairo_arc(cairo, 14.5, 15.5, 11, 0, 2 * M_PI);
            cairo_set_source_rgb(cairo, 0.14, 0.44, 0.95);
            // fill_preserve keeps the circle's path, so the white outline strokes the same circle.
            cairo_fill_preserve(cairo);
            cairo_set_source_rgb(cairo, 1, 1, 1);
            cairo_set_line_width(cairo, 2);
            cairo_stroke(cairo);
            // The chevron points right, 5 points deep and 10 tall.
            cairo_move_to(cairo, 12.5, 10.5);
            cairo_line_to(cairo, 17.5, 15.5);
            cairo_line_to(cairo, 12.5, 20.5);
            cairo_set_line_width(cairo, 2.5);
            cairo_stroke(cairo);
        });
        return drawn ? drawn.value() : nullptr;
    }();
    return picture;
}

} // namespace

vltTableViewCell::vltTableViewCell(std::string reuseIdentifier)
    : kit::TableViewCell(std::move(reuseIdentifier)) {
    setBackgroundColor({0, 0, 0, 0});
}

void vltTableViewCell::setItem(vltTableItemPtr item) {
    m_item = std::move(item);
    setNeedsLayout();
    setNeedsDisplay();
}

void vltTableViewCell::setPosition(int position) {
    m_position = position;
    setNeedsDisplay();
}

void vltTableViewCell::addShape(cairo_t* cairo) const {
    kit::Rect area = bounds();
    // Example: a 320 by 44 cell gives a box from x 9 to 311, 302 wide, at full height.
    kit::Rect box{area.minX() + sideInset, area.minY(), area.size.width - 2 * sideInset, area.size.height};
    kit::CornerRadii radii;
    // firstRow rounds the top corners, lastRow the bottom ones, onlyRow all four, and middleRow
    // none.
    if (m_position == firstRow || m_position == onlyRow)
        radii.upperLeft = radii.upperRight = cornerRadius;
    if (m_position == lastRow || m_position == onlyRow)
        radii.lowerLeft = radii.lowerRight = cornerRadius;
    cairo_new_path(cairo);
    kit::addRoundedRect(cairo, box, radii);
}

bool vltTableViewCell::showsHighlight() const {
    // Text, editable and button rows never light up.
    if (!(isSelected() || isHighlighted()) || !m_item)
        return false;
    // A drop row lights up under photos dragged over it.
    return m_item->type() == vltTableItem::plainRow ||
           (m_item->type() == vltTableItem::dropRow && vltOrganizeHelper::isDragging());
}

void vltTableViewCell::draw(cairo_t* cairo, const kit::Rect&) {
    if (!m_item)
        return;
    addShape(cairo);
    kit::Color fill = showsHighlight() ? highlightColor : kit::Color{0, 0, 0, 0.5};
    cairo_set_source_rgba(cairo, fill.red, fill.green, fill.blue, fill.alpha);
    cairo_fill(cairo);
    if (m_item->icon()) {
        // The path is added again because cairo_fill used it up. Clipping keeps the 44 point icon
        // inside the rounded corners, and restore drops the clip before the text is drawn.
        cairo_save(cairo);
        addShape(cairo);
        cairo_clip(cairo);
        kit::StretchablePicture{m_item->icon()}.draw(
            cairo, {bounds().minX() + sideInset, bounds().minY(), iconWidth, bounds().size.height});
        cairo_restore(cairo);
    }
    drawName(cairo);
    drawAccessory(cairo);
}

void vltTableViewCell::drawName(cairo_t* cairo) const {
    kit::Rect area = bounds();
    double width = area.size.width;
    // Text rows show only their text, wrapped, 20 points in from each side.
    if (m_item->type() == vltTableItem::textRow) {
        kit::TextStyle style{.font = kit::Font::system(16), .color = {1, 1, 1, 0.5}};
        kit::drawText(cairo, m_item->text(), {area.minX() + 20, area.minY() + 12, width - 40, 2000}, style);
        return;
    }
    // Editable rows draw no name, since their text field shows it.
    if (m_item->type() == vltTableItem::editableRow)
        return;
    bool hasIcon = m_item->icon() != nullptr;
    bool hasButton = m_item->type() == vltTableItem::buttonRow || m_item->type() == vltTableItem::dropRow;
    // With an icon, the name starts at 64, past the 9 point inset and the 44 point icon.
    double x = hasIcon ? 64 : 20;
    double y = m_item->type() == vltTableItem::buttonRow ? 14 : 12;
    // Example: a 320 wide cell with an icon leaves 236 points, and a 60 wide button takes 68 more.
    double available = width - 40 - (hasIcon ? iconWidth : 0);
    if (hasButton)
        available -= 8 + m_item->button()->frame().size.width;
    kit::TextStyle nameStyle = lineStyle(kit::Font::boldSystem(16), {1, 1, 1, 1});
    kit::drawText(cairo, m_item->name(), {area.minX() + x, area.minY() + y, available, 20}, nameStyle);
    // Button rows show only the name. Other rows add their text in half white, 5 points past the
    // name's measured width.
    if (m_item->type() == vltTableItem::buttonRow || m_item->text().empty())
        return;
    double nameWidth = kit::textSize(m_item->name(), {available, 20}, nameStyle).width + 5;
    kit::TextStyle textStyle = lineStyle(kit::Font::system(16), {1, 1, 1, 0.5});
    kit::drawText(cairo, m_item->text(),
                  {area.minX() + x + nameWidth, area.minY() + y, available - nameWidth, 20}, textStyle);
}

void vltTableViewCell::drawAccessory(cairo_t* cairo) const {
    const char* image = nullptr;
    // The detail accessory is a subview placed in layoutSubviews, so only these two accessories
    // are drawn here.
    if (m_item->accessoryType() == vltTableItem::disclosureAccessory)
        image = "disclosure-accessory.png";
    else if (m_item->accessoryType() == vltTableItem::addAccessory)
        image = "add-accessory.png";
    if (image)
        kit::StretchablePicture{vlImageNamed(image)}.draw(
            cairo, {bounds().maxX() - 38, bounds().minY() + 15, 13, 13});
}

void vltTableViewCell::layoutSubviews() {
    // Every subview is cleared, so a reused cell keeps no control from its previous item.
    while (!subviews().empty())
        subviews().back()->removeFromSuperview();
    if (m_item) {
        if (m_item->type() == vltTableItem::buttonRow || m_item->type() == vltTableItem::dropRow)
            placeButton();
        else if (m_item->type() == vltTableItem::editableRow)
            placeTextField();
        if (m_item->accessoryType() == vltTableItem::detailButtonAccessory)
            placeDetailButton();
    }
    setNeedsDisplay();
}

void vltTableViewCell::placeButton() {
    auto button = m_item->button();
    kit::Size size = button->frame().size;
    double y = m_item->type() == vltTableItem::dropRow ? 10 : 12;
    // The button is aligned right with a 20 point margin and keeps the size button() fitted to its
    // title.
    button->setFrame({bounds().size.width - size.width - 20, y, size.width, size.height});
    button->setCell(this);
    button->setDataSource(m_item->dataSource());
    // The index path is set only while the row sits in a section of a data source.
    if (auto indexPath = m_item->indexPath())
        button->setIndexPath(*indexPath);
    addSubview(button);
}

void vltTableViewCell::placeTextField() {
    const auto& field = m_item->textField();
    // The name is set on every layout, so a relayout shows the row's name again.
    field->setText(m_item->name());
    kit::Size size = field->frame().size;
    field->setFrame({20, 12, size.width, size.height});
    // The item, being a text field delegate, receives the field's events.
    field->setDelegate(m_item.get());
    addSubview(field);
}

void vltTableViewCell::placeDetailButton() {
    if (!m_detailButton) {
        m_detailButton = std::make_shared<kit::Button>();
        m_detailButton->setImage(detailPicture(), kit::ControlState::normal);
        // The row's own action answers the button: a tap on it reaches the cell.
        m_detailButton->setUserInteractionEnabled(false);
    }
    // The button is 29 by 31, the picture's size, with its right edge 20 points from the cell's
    // edge.
    m_detailButton->setFrame({bounds().size.width - 49, 7, 29, 31});
    addSubview(m_detailButton);
}
