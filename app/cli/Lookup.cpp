/*
 * Resolves command-line words to stored photos and albums, reporting an error and answering empty
 * when nothing matches. For albums, the trash is checked before the controller's albums.
 */
#include "app/cli/Commands.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltTrash.h"

// The ID is passed to the store exactly as typed.
vltItemPtr itemNamed(const std::string& ID) {
    auto item = vltItem::storedRecordForID(ID);
    if (!item)
        reportError("no photo with the ID '" + ID + "'");
    return item;
}

vltAlbumPtr albumNamed(const std::string& nameOrID) {
    auto trash = vltTrash::trash();
    // The trash's ID or name matches before any album, so an album with the trash's name cannot be
    // reached by name.
    if (nameOrID == trash->ID() || nameOrID == trash->name())
        return trash;
    for (const auto& album : vltAlbumController::controller().albums())
        if (album->ID() == nameOrID || album->name() == nameOrID)
            return album;
    reportError("no album named '" + nameOrID + "'");
    return nullptr;
}
