#pragma once

#include "kit/foundation/Object.h"
#include "library/vltAlbum.h"
#include "library/vltItem.h"

#include <memory>

/// The album and the item being shown or edited, one pair for the whole process. Screens follow
/// them through "albumChanged" (user info {"album": vltAlbumPtr}) and "itemChanged" (user info
/// {"item": vltItemPtr}, none when there is no item), both posted with the controller as object.
class vlItemController : public kit::Object {
public:
    static vlItemController& controller();

    std::string className() const override { return "vlItemController"; }

    /// Not retained: records live in their registry.
    vltItemPtr item() const { return m_item.lock(); }
    vltAlbumPtr album() const { return m_album.lock(); }
    /// Stores a different item and posts "itemChanged".
    void setItem(const vltItemPtr& item);
    /// Stores a different album and posts "albumChanged"; unless the item is in it, the album's first
    /// item (none for no album) becomes the item.
    void setAlbum(const vltAlbumPtr& album);
    /// Photos came into or left the album: "albumChanged" is posted again and, unless the item is
    /// still in the album, its first item becomes the item.
    void albumItemsChanged();

private:
    void announceAlbum();

    std::weak_ptr<vltItem> m_item;
    std::weak_ptr<vltAlbum> m_album;
};
