/*
 * Keeps a cell's selected and highlighted flags, redrawing only when one actually flips, and hands
 * unhandled touches to the superview or else the table that last showed it.
 */
#include "kit/interface/TableViewCell.h"

#include <utility>

namespace kit {

TableViewCell::TableViewCell(std::string reuseIdentifier) : m_reuseIdentifier(std::move(reuseIdentifier)) {}

void TableViewCell::setSelected(bool selected, bool) {
    changeState(m_selected, selected);
}

void TableViewCell::setHighlighted(bool highlighted, bool) {
    changeState(m_highlighted, highlighted);
}

Responder* TableViewCell::nextResponder() const {
    if (View* superview = this->superview())
        return superview;
    return m_table.lock().get();
}

void TableViewCell::stateChanged() {
    setNeedsDisplay();
}

// An unchanged value returns early, so repeated calls cause no redraw.
void TableViewCell::changeState(bool& member, bool value) {
    if (member == value)
        return;
    member = value;
    stateChanged();
}

} // namespace kit
