/*
 * A base list screen: a gradient root 480 by 320 with a grouped table in its right half.
 * viewDidLoad sets the table's insets, links the data source to the controller and then to the
 * table. Every appearance first deselects the selected row and then calls setupDataSource() again,
 * which subclasses override to refill the rows.
 */
#include "ui/vlBasicTableController.h"

#include "ui/vlGradientView.h"

namespace {

/// Room for the status bar and the navigation bar above the first row, and a margin under them.
constexpr double barsHeight = 64;
constexpr double topMargin = 30;

} // namespace

void vlBasicTableController::setupDataSource() {
    m_dataSource.reloadTable();
}

void vlBasicTableController::viewWillAppear(bool) {
    deselectSelectedRow();
    setupDataSource();
}

void vlBasicTableController::loadView() {
    auto root = std::make_shared<vlGradientView>(kit::Rect{0, 0, 480, 320});
    m_table = std::make_shared<kit::TableView>(kit::Rect{240, 0, 240, 320}, kit::TableView::Style::grouped);
    root->addSubview(m_table);
    setView(root);
}

void vlBasicTableController::viewDidLoad() {
    m_table->setScrollIndicatorInsets({.top = barsHeight});
    m_table->setIndicatorStyle(kit::IndicatorStyle::white);
    // 64 + 30 = 94 points of inset, and an offset of −94, so at rest the first row sits 30 points
    // below the bars.
    m_table->setContentInset({.top = barsHeight + topMargin});
    m_table->setContentOffset({0, -(barsHeight + topMargin)});
    m_table->setBackgroundColor({0, 0, 0, 0});
    m_dataSource.setController(weak_from_this());
    // Called before the table is attached, so a subclass fills its sections first; the reload
    // after setTable then shows them.
    setupDataSource();
    m_dataSource.setTable(m_table);
    m_dataSource.reloadTable();
}

void vlBasicTableController::deselectSelectedRow() {
    // Nothing to do before loadView has made the table.
    if (!m_table)
        return;
    if (auto selected = m_table->indexPathForSelectedRow())
        m_table->deselectRow(*selected, false);
}
