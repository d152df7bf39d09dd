/*
 * Keeps a section's rows in order and keeps each row's section and data source pointers in step
 * with it. Adding a row points it at this section and its data source. Setting the data source
 * passes it on to every row. Destruction clears the pointers back to this section.
 */
#include "ui/vltTableSection.h"

#include "ui/vlLabel.h"
#include "ui/vltTableDataSource.h"

#include <algorithm>

std::shared_ptr<vltTableSection> vltTableSection::section() {
    return std::make_shared<vltTableSection>();
}

vltTableSection::~vltTableSection() {
    // The check skips rows that point at another section, since that pointer must stay.
    for (const auto& item : m_items)
        if (item->section() == this)
            item->setSection(nullptr);
}

void vltTableSection::addItem(const vltTableItemPtr& item) {
    if (!item || std::find(m_items.begin(), m_items.end(), item) != m_items.end())
        return;
    item->setSection(this);
    item->setDataSource(m_dataSource);
    m_items.push_back(item);
}

void vltTableSection::removeItem(const vltTableItemPtr& item) {
    std::erase(m_items, item);
}

void vltTableSection::removeAllItems() {
    m_items = {};
}

std::shared_ptr<kit::View> vltTableSection::headerView() {
    if (!m_headerView && !m_name.empty())
        m_headerView = vlLabel::header(m_name);
    return m_headerView;
}

void vltTableSection::setDataSource(vltTableDataSource* dataSource) {
    m_dataSource = dataSource;
    for (const auto& item : m_items)
        item->setDataSource(dataSource);
}

void vltTableSection::reloadTable() const {
    if (m_dataSource)
        m_dataSource->reloadTable();
}
