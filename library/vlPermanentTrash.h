#pragma once

#include "library/vltAlbum.h"

/// The drop target that deletes an item for good: its folder is removed. Never stored.
class vlPermanentTrash : public vltAlbum {
public:
    static std::shared_ptr<vlPermanentTrash> trash();

    std::string className() const override { return "vlPermanentTrash"; }
    std::string name() const override { return "Delete"; }
    kit::Result<void> save() override { return kit::makeError("library", "never stored"); }
    void addItem(vltItemPtr item) override;
};
