#pragma once

#include "library/vltAlbum.h"

/// The single trash: an album that remembers, for each of its items, the album it came from.
/// Stored as Documents/vltTrash/Trash and also registered among the albums, so that items name it.
class vltTrash : public vltAlbum {
public:
    static constexpr const char* trashID = "Trash";

    /// The trash, loaded from its file on first call.
    static std::shared_ptr<vltTrash> trash();

    std::string className() const override { return "vltTrash"; }
    std::string recordClass() const override { return "vltTrash"; }
    std::string name() const override { return "Trash"; }
    void generateID() override { setID(trashID); }
    void setPropertyList(const kit::PlistDictionary* propertyList) override;
    /// The image "trash.png" from the resources.
    kit::ImagePtr icon() override;
    void addItem(vltItemPtr item) override;

private:
    kit::ImagePtr m_trashIcon;
};
