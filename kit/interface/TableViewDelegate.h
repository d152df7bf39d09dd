#pragma once

#include "kit/interface/ScrollViewDelegate.h"
#include "kit/interface/TableView.h"

#include <memory>

namespace kit {

/// Shapes a table's rows and hears what happens to them. Not owned by the table; it must outlive the
/// table or be cleared first. As the table's scroll view delegate it also hears the scrolling.
class TableViewDelegate : public ScrollViewDelegate {
public:
    /// The table's rowHeight() unless overridden; a negative height counts as zero.
    virtual double heightForRow(TableView& table, IndexPath) { return table.rowHeight(); }
    /// None unless overridden; the view is placed over the header area of the section.
    virtual std::shared_ptr<View> viewForHeader(TableView&, int /*section*/) { return nullptr; }
    /// A finger selected the row; the row is already selected.
    virtual void didSelectRow(TableView&, IndexPath) {}
};

} // namespace kit
