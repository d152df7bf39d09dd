/*
 * A single shared album that deletes instead of listing: an added item leaves its album, then its
 * folder is removed unless the item has no ID or records are read-only.
 */
#include "library/vlPermanentTrash.h"

#include "kit/foundation/Log.h"
#include "library/vltItem.h"

std::shared_ptr<vlPermanentTrash> vlPermanentTrash::trash() {
    static const std::shared_ptr<vlPermanentTrash> instance = std::make_shared<vlPermanentTrash>();
    return instance;
}

void vlPermanentTrash::addItem(vltItemPtr item) {
    item->removeFromAlbum();
    if (!item->hasID() || vltRecord::readOnly())
        return;
    if (auto removed = kit::removeTree(item->path()); !removed)
        kit::log("ERROR: " + removed.error().describe());
}
