#pragma once

#include "library/vltAlbum.h"
#include "ui/vltTableItem.h"
#include "ui/vltTableSection.h"

/// The rows that stand for albums on the list screens. Each album keeps its rows for the life of the
/// process; every request refreshes them from the album.
class vltAlbumRows {
public:
    /// The home screen's row of the album: name, icon, disclosure, action "openAlbum:".
    static vltTableItemPtr tableItem(const vltAlbumPtr& album);
    /// The organize panel's drop row of the album (the trash, the restore target and the permanent
    /// trash included): name, icon and the dashed drop mark. The restore target's row first refreshes
    /// every album's drop row, so the names it restores into are current.
    static vltTableItemPtr dropTableItem(const vltAlbumPtr& album);
    /// The organize panel's row of an album in the trash: its name and a "Restore" button, action
    /// "restoreAlbum:".
    static vltTableItemPtr restoreTableItem(const vltAlbumPtr& album);
    /// The albums section of the home screen: the main album, the other albums not in the trash, the
    /// trash while it holds photos, and "New Album...". One section, emptied and refilled.
    static vltTableSectionPtr tableSection();
};
