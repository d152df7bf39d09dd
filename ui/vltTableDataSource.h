#pragma once

#include "kit/foundation/Object.h"
#include "kit/interface/TableView.h"
#include "kit/interface/TableViewDataSource.h"
#include "kit/interface/TableViewDelegate.h"
#include "ui/vltTableSection.h"

#include <memory>
#include <vector>

/// Answers a table's questions from sections of rows, and turns a tap on a row into its action.
class vltTableDataSource : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    static constexpr const char* cellIdentifier = "cell";

    vltTableDataSource() = default;
    /// Its sections and its table, which may outlive it, stop pointing at it.
    ~vltTableDataSource() override;
    vltTableDataSource(const vltTableDataSource&) = delete;
    vltTableDataSource& operator=(const vltTableDataSource&) = delete;

    /// The screen controller; the target of rows without one of their own.
    std::shared_ptr<kit::Object> controller() const { return m_controller.lock(); }
    void setController(const std::weak_ptr<kit::Object>& controller) { m_controller = controller; }

    const std::shared_ptr<kit::TableView>& table() const { return m_table; }
    /// Becomes the table's data source and delegate.
    void setTable(std::shared_ptr<kit::TableView> table);

    const std::vector<vltTableSectionPtr>& sections() const { return m_sections; }
    void setSections(std::vector<vltTableSectionPtr> sections);
    /// Appends the section, unless it is already here.
    void addSection(const vltTableSectionPtr& section);
    void removeSection(const vltTableSectionPtr& section);
    void removeAllSections();
    /// The row at the index path; none outside the sections.
    vltTableItemPtr itemAtIndexPath(kit::IndexPath indexPath) const;
    void reloadTable() const;

    /// A tap on the row at the index path, from the table or (with no table) from the row's button.
    void selectRow(kit::TableView* table, kit::IndexPath indexPath);

    int numberOfSections(kit::TableView& table) override;
    int numberOfRows(kit::TableView& table, int section) override;
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    double heightForRow(kit::TableView& table, kit::IndexPath indexPath) override;
    std::shared_ptr<kit::View> viewForHeader(kit::TableView& table, int section) override;
    void didSelectRow(kit::TableView& table, kit::IndexPath indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;

private:
    std::weak_ptr<kit::Object> m_controller;
    std::shared_ptr<kit::TableView> m_table;
    std::vector<vltTableSectionPtr> m_sections;
};
