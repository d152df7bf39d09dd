#include "library/vltTrash.h"

#include "kit/foundation/Paths.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltItem.h"

#include <algorithm>

std::shared_ptr<vltTrash> vltTrash::trash() {
    static const std::shared_ptr<vltTrash> instance = [] {
        auto made = std::make_shared<vltTrash>();
        auto list = readPropertyList("vltTrash", trashID);
        made->setPropertyList(list ? &*list : nullptr);
        registerRecord(made, "vltTrash");
        return made;
    }();
    return instance;
}

void vltTrash::setPropertyList(const kit::PlistDictionary* propertyList) {
    // The trash is "Trash" whatever its file says, so that items always find it under that ID.
    setID(trashID);
    vltAlbum::setPropertyList(propertyList);
    setID(trashID);
    registerRecord(self<vltRecord>(), "vltAlbum");
}

kit::ImagePtr vltTrash::icon() {
    if (!m_trashIcon) {
        if (auto image = kit::decodeImageFile(kit::resourceDirectory() + "/images/trash.png"))
            m_trashIcon = image.value();
    }
    return m_trashIcon;
}

void vltTrash::addItem(vltItemPtr item) {
    auto& list = mutableItems();
    if (std::find(list.begin(), list.end(), item) != list.end())
        return;
    if (!item->hasID())
        item->generateID();
    auto self = this->self<vltAlbum>();
    if (item->restoreAlbum() != self)
        item->setRestoreAlbum(item->album());
    if (item->album() && item->album() != self)
        item->removeFromAlbum();
    removeFromOtherLists(item);
    list.push_back(item);
    item->setAlbum(self);
    item->setNeedsToSave();
    setNeedsToSave();
}
