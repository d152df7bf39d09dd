#pragma once

#include "library/vltAlbum.h"

/// The drop target that puts an item back into the album it was deleted from. Never stored.
class vltRestore : public vltAlbum {
public:
    static std::shared_ptr<vltRestore> restore();

    std::string className() const override { return "vltRestore"; }
    std::string name() const override { return "Restore"; }
    kit::Result<void> save() override { return kit::makeError("library", "never stored"); }
    /// Adds the item back to its remembered album; an item that remembers none stays where it is.
    void addItem(vltItemPtr item) override;
};
