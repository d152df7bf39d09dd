#pragma once

#include "kit/interface/IndexPath.h"

namespace kit {
class TableView;
}

/// A screen controller that takes taps on rows without a target itself, instead of the rows' actions.
class vltTableSelectionHandler {
public:
    virtual ~vltTableSelectionHandler() = default;
    /// table is none when the tap came from a row's button.
    virtual void tableDidSelectRow(kit::TableView* table, kit::IndexPath indexPath) = 0;
};
