#pragma once

#include "kit/interface/IndexPath.h"

#include <memory>

namespace kit {

class TableView;
class TableViewCell;

/// Tells a table what it shows. Not owned by the table; it must outlive the table or be cleared first.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    /// One unless overridden; a negative number counts as none.
    virtual int numberOfSections(TableView&) { return 1; }
    /// A negative number counts as none.
    virtual int numberOfRows(TableView&, int section) = 0;
    /// Asked when the row comes into view. Typically dequeues a cell by identifier or makes one.
    virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) = 0;
};

} // namespace kit
