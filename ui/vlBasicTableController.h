#pragma once

#include "kit/interface/TableView.h"
#include "ui/vlViewController.h"
#include "ui/vltTableDataSource.h"

#include <memory>

/// A list screen: a grouped table in the right half of a gradient background, filled from the
/// screen's data source, whose rows are rebuilt on every appearance.
class vlBasicTableController : public vlViewController {
public:
    const std::shared_ptr<kit::TableView>& table() const { return m_table; }
    void setTable(std::shared_ptr<kit::TableView> table) { m_table = std::move(table); }
    vltTableDataSource& dataSource() { return m_dataSource; }

    /// Fills the data source; the base only reloads the table.
    virtual void setupDataSource();

    void viewWillAppear(bool animated) override;

protected:
    void loadView() override;
    void viewDidLoad() override;
    /// Deselects the selected row at once.
    void deselectSelectedRow();

private:
    std::shared_ptr<kit::TableView> m_table;
    vltTableDataSource m_dataSource;
};
