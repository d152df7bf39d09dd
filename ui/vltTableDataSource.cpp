/*
 * Serves a table from an ordered list of sections and maps index paths to row items for cells,
 * heights and taps. Setting the table makes this object its data source and delegate, and setting
 * or adding sections points them back here; the destructor undoes both only where they still point
 * here. A tap goes either to the controller's selection handler or to a selector performed on the
 * row's target or the controller. Scrolls are forwarded to the controller when it is a scroll-view
 * delegate.
 */
#include "ui/vltTableDataSource.h"

#include "kit/foundation/Log.h"
#include "ui/vltTableSelectionHandler.h"
#include "ui/vltTableViewCell.h"

#include <algorithm>

namespace {

/// The cell's place in its section, which decides its rounded corners.
int positionOf(int row, int count) {
    // Worked example: a section of one row gives onlyRow; in a section of three, rows 0, 1 and 2
    // give first, middle and last.
    if (row == 0)
        return count == 1 ? vltTableViewCell::onlyRow : vltTableViewCell::firstRow;
    return row == count - 1 ? vltTableViewCell::lastRow : vltTableViewCell::middleRow;
}

} // namespace

vltTableDataSource::~vltTableDataSource() {
    // Sections or a table since taken over by another data source are left alone.
    for (const auto& section : m_sections)
        if (section->dataSource() == this)
            section->setDataSource(nullptr);
    if (m_table && m_table->dataSource() == this) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

void vltTableDataSource::setTable(std::shared_ptr<kit::TableView> table) {
    m_table = std::move(table);
    if (m_table) {
        m_table->setDataSource(this);
        m_table->setDelegate(this);
    }
}

void vltTableDataSource::setSections(std::vector<vltTableSectionPtr> sections) {
    m_sections = std::move(sections);
    for (const auto& section : m_sections)
        section->setDataSource(this);
}

void vltTableDataSource::addSection(const vltTableSectionPtr& section) {
    // A null or already-listed section is ignored here; setSections takes its list as given.
    if (!section || std::find(m_sections.begin(), m_sections.end(), section) != m_sections.end())
        return;
    section->setDataSource(this);
    m_sections.push_back(section);
}

void vltTableDataSource::removeSection(const vltTableSectionPtr& section) {
    std::erase(m_sections, section);
}

void vltTableDataSource::removeAllSections() {
    m_sections = {};
}

vltTableItemPtr vltTableDataSource::itemAtIndexPath(kit::IndexPath indexPath) const {
    if (indexPath.section < 0 || indexPath.section >= int(m_sections.size()))
        return nullptr;
    const auto& items = m_sections[indexPath.section]->items();
    if (indexPath.row < 0 || indexPath.row >= int(items.size()))
        return nullptr;
    return items[indexPath.row];
}

void vltTableDataSource::reloadTable() const {
    if (m_table)
        m_table->reloadData();
}

void vltTableDataSource::selectRow(kit::TableView* table, kit::IndexPath indexPath) {
    vltTableItemPtr item = itemAtIndexPath(indexPath);
    if (!item)
        return;
    auto controller = m_controller.lock();
    auto* handler = dynamic_cast<vltTableSelectionHandler*>(controller.get());
    // A row with no target of its own goes to the controller's selection handler, when there is
    // one, before its selector is considered.
    if (!item->target() && handler) {
        handler->tableDidSelectRow(table, indexPath);
        return;
    }
    if (item->selector().empty())
        return;
    // Otherwise the row's own target, or else the controller, must perform the selector; a missing
    // target or a refused selector is only logged.
    std::shared_ptr<kit::Object> target = item->target() ? item->target() : controller;
    if (!target || !target->perform(item->selector(), item))
        kit::log("ERROR: Target (" + (target ? target->className() : std::string("nil")) +
                 ") doesn't respond to selector set by item (" + item->className() + ": '" + item->name() +
                 "'). For shame.");
}

int vltTableDataSource::numberOfSections(kit::TableView& table) {
    // Every count request also turns on the table's always-bounce-vertical setting.
    table.setAlwaysBounceVertical(true);
    return int(m_sections.size());
}

int vltTableDataSource::numberOfRows(kit::TableView&, int section) {
    return section < int(m_sections.size()) ? m_sections[section]->count() : 0;
}

std::shared_ptr<kit::TableViewCell> vltTableDataSource::cellForRow(kit::TableView& table,
                                                                   kit::IndexPath indexPath) {
    auto cell = std::dynamic_pointer_cast<vltTableViewCell>(table.dequeueReusableCell(cellIdentifier));
    if (!cell)
        cell = std::make_shared<vltTableViewCell>(cellIdentifier);
    cell->setItem(itemAtIndexPath(indexPath));
    // A reused cell gets its item and position reset on every call, with the position taken from
    // the section's current row count.
    cell->setPosition(positionOf(indexPath.row, numberOfRows(table, indexPath.section)));
    cell->setNeedsDisplay();
    return cell;
}

double vltTableDataSource::heightForRow(kit::TableView& table, kit::IndexPath indexPath) {
    vltTableItemPtr item = itemAtIndexPath(indexPath);
    // Index paths outside the sections fall back to the table's row height.
    return item ? item->height() : table.rowHeight();
}

std::shared_ptr<kit::View> vltTableDataSource::viewForHeader(kit::TableView&, int section) {
    return section < int(m_sections.size()) ? m_sections[section]->headerView() : nullptr;
}

void vltTableDataSource::didSelectRow(kit::TableView& table, kit::IndexPath indexPath) {
    selectRow(&table, indexPath);
}

void vltTableDataSource::scrollViewDidScroll(kit::ScrollView& scrollView) {
    // A controller that is gone, or is not a scroll-view delegate, gets nothing.
    if (auto* delegate = dynamic_cast<kit::ScrollViewDelegate*>(m_controller.lock().get()))
        delegate->scrollViewDidScroll(scrollView);
}
