#include "library/vltRestore.h"

#include "library/vltItem.h"

std::shared_ptr<vltRestore> vltRestore::restore() {
    static const std::shared_ptr<vltRestore> instance = std::make_shared<vltRestore>();
    return instance;
}

void vltRestore::addItem(vltItemPtr item) {
    if (auto album = item->restoreAlbum())
        album->addItem(item);
}
