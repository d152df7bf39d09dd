/*
 * Holds the one send panel: a grouped, transparent table with one row per send target, in the
 * order fixed at construction. The controller is the table's data source and delegate. Each row
 * shows its target's picture and gloss, and a tap hands the item controller's current item to that
 * row's target. Appearing clears any row left chosen.
 */
#include "ui/vltSendController.h"

#include "sharing/vltFacebook.h"
#include "sharing/vltFlickr.h"
#include "sharing/vltTumblr.h"
#include "sharing/vltiPhoneTarget.h"
#include "ui/vlInterfaceImages.h"
#include "ui/vlItemController.h"
#include "ui/vltSendCell.h"

const std::shared_ptr<vltSendController>& vltSendController::controller() {
    static const auto shared = std::make_shared<vltSendController>();
    return shared;
}

vltSendController::vltSendController()
    : m_table(std::make_shared<kit::TableView>(kit::Rect{0, 0, 240, 320}, kit::TableView::Style::grouped)),
      m_targets{vltFacebook::facebook(), vltFlickr::flickr(), vltTumblr::tumblr(),
                vltiPhoneTarget::iPhone()} {
    kit::EdgeInsets indicatorInsets = m_table->scrollIndicatorInsets();
    // The insets build on each other: if the table's insets start at zero, the indicators start 64
    // points down and the content 94. The offset of -94 then shows the first row just below that
    // gap.
    indicatorInsets.top += barsHeight;
    m_table->setScrollIndicatorInsets(indicatorInsets);
    m_table->setIndicatorStyle(kit::IndicatorStyle::white);
    kit::EdgeInsets contentInset = indicatorInsets;
    contentInset.top += topMargin;
    m_table->setContentInset(contentInset);
    m_table->setContentOffset({0, -contentInset.top});
    m_table->setBackgroundColor({0, 0, 0, 0});
    // Rows are exactly as tall as the picture drawn in them.
    m_table->setRowHeight(vltSendCell::imageHeight);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->reloadData();
}

void vltSendController::deselectTable() {
    if (auto selected = m_table->indexPathForSelectedRow())
        m_table->deselectRow(*selected, false);
}

void vltSendController::viewWillAppear(bool) {
    deselectTable();
}

int vltSendController::numberOfRows(kit::TableView&, int) {
    return int(m_targets.size());
}

std::shared_ptr<kit::TableViewCell> vltSendController::cellForRow(kit::TableView& table,
                                                                  kit::IndexPath indexPath) {
    auto cell =
        std::dynamic_pointer_cast<vltSendCell>(table.dequeueReusableCell(vltSendCell::cellIdentifier));
    if (!cell)
        cell = std::make_shared<vltSendCell>();
    const auto& target = m_targets.at(std::size_t(indexPath.row));
    // Each call makes a fresh row item that carries only the target's name.
    auto row = vltTableItem::item();
    row->setName(target->name());
    cell->setItem(row);
    cell->setGlossOpacity(target->tableCellGlossOpacity());
    cell->setFullImage(vlImageNamed(target->tableCellImageName()));
    // A lone row counts as the first.
    int last = int(m_targets.size()) - 1;
    // With the four targets, row 0 is first, row 3 last, and rows 1 and 2 middle. With one target,
    // last is 0 and the first test wins.
    cell->setPosition(indexPath.row == 0      ? vltTableViewCell::firstRow
                      : indexPath.row == last ? vltTableViewCell::lastRow
                                              : vltTableViewCell::middleRow);
    return cell;
}

void vltSendController::didSelectRow(kit::TableView&, kit::IndexPath indexPath) {
    auto item = vlItemController::controller().item();
    // With no item to send, or a row past the targets, the highlight is taken off and nothing is
    // sent; a successful send leaves the highlight on.
    if (!item || std::size_t(indexPath.row) >= m_targets.size()) {
        deselectTable();
        return;
    }
    m_targets[std::size_t(indexPath.row)]->sendCurrentItem(item);
}
