/*
 * Keeps a process-wide, weakly held album and item; setAlbum and albumItemsChanged post
 * "albumChanged" and then correct the item through setItem, so the album notice always comes
 * before any item notice.
 */
#include "ui/vlItemController.h"

#include "kit/foundation/NotificationCenter.h"

vlItemController& vlItemController::controller() {
    // Kept for the life of the process, since it is the object of the notifications it posts.
    static const auto shared = std::make_shared<vlItemController>();
    return *shared;
}

void vlItemController::setItem(const vltItemPtr& item) {
    // Equal pointers post nothing; an expired item reads as none, so clearing it then posts
    // nothing.
    if (item == this->item())
        return;
    m_item = item;
    std::map<std::string, std::any> userInfo;
    if (item)
        userInfo["item"] = item;
    kit::NotificationCenter::defaultCenter().post("itemChanged", shared_from_this(), std::move(userInfo));
}

void vlItemController::setAlbum(const vltAlbumPtr& album) {
    if (album == this->album())
        return;
    m_album = album;
    announceAlbum();
}

void vlItemController::albumItemsChanged() {
    announceAlbum();
}

void vlItemController::announceAlbum() {
    vltAlbumPtr album = this->album();
    kit::NotificationCenter::defaultCenter().post("albumChanged", shared_from_this(), {{"album", album}});
    vltItemPtr current = item();
    // A current item still in the album is kept and posts no "itemChanged".
    if (!album)
        setItem(nullptr);
    else if (!current || !album->containsItem(current))
        setItem(album->firstItem());
}
