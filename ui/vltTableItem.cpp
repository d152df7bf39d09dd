/*
 * Holds one list row's state. The row's type decides how height() measures it and which kind of
 * button button() makes. Its section and data source pointers let it find its own index path and
 * ask for a table reload. The button and text field are made on first request and kept. setType
 * drops the button, so the next button() call makes the kind the new type needs: a drop zone for
 * drop rows, a square button otherwise.
 */
#include "ui/vltTableItem.h"

#include "kit/graphics/Text.h"
#include "ui/vlDropZone.h"
#include "ui/vlSquareButton.h"
#include "ui/vltTableDataSource.h"
#include "ui/vltTableSection.h"
#include "ui/vltTextField.h"

#include <algorithm>

namespace {

// Text rows are measured wrapped to this width. The limit only caps the measured height.
constexpr double textRowWidth = 200;
constexpr double textRowHeightLimit = 2000;
constexpr double textRowMargin = 24;

} // namespace

std::shared_ptr<vltTableItem> vltTableItem::item() {
    return std::make_shared<vltTableItem>();
}

void vltTableItem::setType(int type) {
    m_type = type;
    m_button.reset();
}

double vltTableItem::height() {
    switch (m_type) {
    case textRow: {
        kit::TextStyle style{.font = kit::Font::system(16)};
        // Example: text that wraps to 40 points gives a row 64 high, since the margin adds 24.
        return kit::textSize(m_text, {textRowWidth, textRowHeightLimit}, style).height + textRowMargin;
    }
    case buttonRow:
        // This goes through button(), so measuring a button row creates its button if needed and
        // refits it to its title.
        return button()->frame().size.height + textRowMargin;
    default:
        // A height left at 0 falls back to 44.
        return m_height == 0 ? defaultHeight : m_height;
    }
}

std::shared_ptr<vlSquareButton> vltTableItem::button() {
    if (!m_button)
        m_button = m_type == dropRow ? vlDropZone::button() : vlSquareButton::button();
    // This runs on every call, not only at creation, so a changed buttonName shows on the next
    // request.
    m_button->setName(m_buttonName);
    m_button->sizeToFit();
    m_button->setNeedsDisplay();
    return m_button;
}

const std::shared_ptr<vltTextField>& vltTableItem::textField() {
    if (!m_textField) {
        m_textField = vltTextField::textField();
        m_textField->setFont(kit::Font::boldSystem(16));
        m_textField->setTextColor({1, 1, 1, 1});
        m_textField->setReturnKeyType("done");
    }
    return m_textField;
}

std::optional<kit::IndexPath> vltTableItem::indexPath() const {
    if (!m_section || !m_dataSource)
        return std::nullopt;
    const auto& items = m_section->items();
    // The search matches by identity, and the row's place in its section's items is its row
    // number.
    auto row =
        std::find_if(items.begin(), items.end(), [this](const auto& item) { return item.get() == this; });
    const auto& sections = m_dataSource->sections();
    auto section = std::find_if(sections.begin(), sections.end(),
                                [this](const auto& section) { return section.get() == m_section; });
    // A row missing from its section's items, or a section missing from the data source, has no
    // index path.
    if (row == items.end() || section == sections.end())
        return std::nullopt;
    return kit::IndexPath{int(section - sections.begin()), int(row - items.begin())};
}

void vltTableItem::reloadTable() const {
    if (m_dataSource)
        m_dataSource->reloadTable();
}
