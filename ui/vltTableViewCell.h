#pragma once

#include "kit/interface/Button.h"
#include "kit/interface/TableViewCell.h"
#include "ui/vltTableItem.h"

#include <memory>

/// A row of a list screen, drawn entirely by the cell: a dark rounded box (rounded at the top of a
/// section's first row and the bottom of its last), the icon, the name and text, and the accessory.
class vltTableViewCell : public kit::TableViewCell {
public:
    /// The cell's place in its section.
    enum Position { firstRow = -1, middleRow = 0, lastRow = 1, onlyRow = 2 };

    static constexpr double cornerRadius = 10;
    static constexpr double sideInset = 9;

    explicit vltTableViewCell(std::string reuseIdentifier);

    const vltTableItemPtr& item() const { return m_item; }
    void setItem(vltTableItemPtr item);
    int position() const { return m_position; }
    void setPosition(int position);
    /// The detail button shown for the detail accessory, made once; none before.
    const std::shared_ptr<kit::Button>& detailButton() const { return m_detailButton; }

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;
    void layoutSubviews() override;

private:
    /// The box's outline as the path: the cell less the side insets, rounded at the section's ends.
    void addShape(cairo_t* cairo) const;
    bool showsHighlight() const;
    void drawName(cairo_t* cairo) const;
    void drawAccessory(cairo_t* cairo) const;
    void placeButton();
    void placeTextField();
    void placeDetailButton();

    vltTableItemPtr m_item;
    int m_position = onlyRow;
    std::shared_ptr<kit::Button> m_detailButton;
};
