#pragma once

#include "kit/interface/View.h"
#include "ui/vltTableItem.h"

#include <memory>
#include <string>
#include <vector>

class vltTableDataSource;

/// One group of rows of a list screen, with an optional header.
class vltTableSection {
public:
    static std::shared_ptr<vltTableSection> section();

    vltTableSection() = default;
    /// Its rows, which may live on in other sections, stop pointing at it.
    ~vltTableSection();
    vltTableSection(const vltTableSection&) = delete;
    vltTableSection& operator=(const vltTableSection&) = delete;

    const std::vector<vltTableItemPtr>& items() const { return m_items; }
    int count() const { return int(m_items.size()); }
    /// Appends the row, unless it is none or already here.
    void addItem(const vltTableItemPtr& item);
    void removeItem(const vltTableItemPtr& item);
    void removeAllItems();

    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }
    /// The given header view; else, for a named section, a header label made once; else none.
    std::shared_ptr<kit::View> headerView();
    void setHeaderView(std::shared_ptr<kit::View> view) { m_headerView = std::move(view); }

    vltTableDataSource* dataSource() const { return m_dataSource; }
    /// Also hands the data source to every row.
    void setDataSource(vltTableDataSource* dataSource);
    void reloadTable() const;

private:
    std::vector<vltTableItemPtr> m_items;
    std::string m_name;
    std::shared_ptr<kit::View> m_headerView;
    vltTableDataSource* m_dataSource = nullptr;
};

using vltTableSectionPtr = std::shared_ptr<vltTableSection>;
