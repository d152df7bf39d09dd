/*
 * Implements the commands that crop, move, trash, restore or permanently delete photos and albums.
 * Each command validates all its arguments first, through itemsNamed, albumNamed or parseCrop, and
 * returns early on any failure. Moves go through an album's addItem, whether that album is a real
 * one, the trash, the restore target or the permanent trash. Commands that can leave albums
 * changed end with cullAlbums.
 */
#include "app/cli/Commands.h"
#include "kit/graphics/Geometry.h"
#include "library/vlPermanentTrash.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltRestore.h"
#include "library/vltTrash.h"

#include <cmath>
#include <cstdio>
#include <optional>

// Each command checks every name it is given before it changes anything, and goes through the same
// library operations as the organize and crop screens.

namespace {

// Stops at the first unknown ID, which itemNamed has already reported. The caller then changes
// nothing.
std::optional<std::vector<vltItemPtr>> itemsNamed(const std::vector<std::string>& IDs) {
    std::vector<vltItemPtr> items;
    for (const auto& ID : IDs) {
        auto item = itemNamed(ID);
        if (!item)
            return std::nullopt;
        items.push_back(item);
    }
    return items;
}

// IDs joined with ", ", for example "a, b".
std::string listOf(const std::vector<vltItemPtr>& items) {
    std::string text;
    for (const auto& item : items)
        text += (text.empty() ? "" : ", ") + item->ID();
    return text;
}

// Compares the photo's album with the trash object itself, not by name.
bool isInTrash(const vltItemPtr& item) {
    return item->album() == vltTrash::trash();
}

std::string photos(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " photo" : " photos");
}

// "X,Y,W,H" as fractions of the photo, inside it and not empty.
std::optional<kit::Rect> parseCrop(const std::string& text) {
    // %n together with the length check rejects trailing text, such as a fifth number.
    double x, y, width, height;
    int used = 0;
    if (std::sscanf(text.c_str(), "%lf,%lf,%lf,%lf%n", &x, &y, &width, &height, &used) != 4 ||
        used != int(text.size()))
        return std::nullopt;
    // Decimal fractions may sum a hair above 1, so edges up to 1e-9 past 1 are accepted. For
    // example, "0.25,0,0.75,1" passes, while "0.5,0,0.6,1" (x + W = 1.1) does not.
    constexpr double slack = 1e-9;
    for (double value : {x, y, width, height})
        if (!std::isfinite(value) || value < 0 || value > 1)
            return std::nullopt;
    // A zero width or height is refused, so every crop covers some area.
    if (width <= 0 || height <= 0 || x + width > 1 + slack || y + height > 1 + slack)
        return std::nullopt;
    return kit::Rect(x, y, width, height);
}

void cullAlbums() {
    vltAlbumController::controller().cullDeletedAndEmptyAlbums();
}

} // namespace

int runCrop(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2)
        return usageError("crop");
    auto item = itemNamed(arguments[0]);
    if (!item)
        return 1;
    std::optional<kit::Rect> crop;
    // "none" skips parsing and leaves crop empty, which clears the crop below.
    if (arguments[1] != "none") {
        crop = parseCrop(arguments[1]);
        if (!crop) {
            reportError("'" + arguments[1] +
                        "' is not X,Y,W,H: fractions of the photo from 0 to 1, inside it");
            return usageStatus;
        }
    }
    item->setHasCrop(crop.has_value());
    // With no crop, the rectangle is set to an empty Rect alongside the cleared flag.
    item->setCrop(crop.value_or(kit::Rect()));
    item->cropChanged();
    item->cleanup();
    if (crop)
        std::printf("Cropped %s to %s.\n", item->ID().c_str(), kit::stringFromRect(*crop).c_str());
    else
        std::printf("Removed the crop of %s.\n", item->ID().c_str());
    // Status 1 means the item still reports unsaved changes after cleanup, even though the message
    // has already been printed.
    return item->needsToSave() ? 1 : 0;
}

int runMove(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2)
        return usageError("move");
    auto album = albumNamed(arguments[0]);
    if (!album)
        return 1;
    // The trash is refused as a move target. Trashing goes through runTrash.
    if (album == vltTrash::trash()) {
        reportError("photos go to the trash with velarin trash");
        return 1;
    }
    // The album is resolved before the photos, so an unknown album is the error reported first.
    auto items = itemsNamed({arguments.begin() + 1, arguments.end()});
    if (!items)
        return 1;
    for (const auto& item : *items)
        album->addItem(item);
    cullAlbums();
    std::printf("Moved %s into \"%s\".\n", listOf(*items).c_str(), album->name().c_str());
    return 0;
}

int runTrash(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return usageError("trash");
    auto items = itemsNamed(arguments);
    if (!items)
        return 1;
    for (const auto& item : *items)
        vltTrash::trash()->addItem(item);
    std::printf("Moved %s to the trash.\n", listOf(*items).c_str());
    return 0;
}

int runRestore(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return usageError("restore");
    auto items = itemsNamed(arguments);
    if (!items)
        return 1;
    for (const auto& item : *items) {
        // A first pass checks every photo before any moves, so one photo outside the trash, or
        // with no album to return to, leaves all of them where they are.
        if (!isInTrash(item) || !item->restoreAlbum()) {
            reportError(item->ID() +
                        (isInTrash(item) ? " remembers no album to go back to" : " is not in the trash"));
            return 1;
        }
    }
    for (const auto& item : *items) {
        vltRestore::restore()->addItem(item);
        // item->album() is read after addItem, so the message names the album the photo now
        // belongs to.
        std::printf("Restored %s to \"%s\".\n", item->ID().c_str(), item->album()->name().c_str());
    }
    cullAlbums();
    return 0;
}

int runEmptyTrash(const std::vector<std::string>& arguments) {
    if (!arguments.empty())
        return usageError("empty-trash");
    // A copy of the trash's list, so the loop and the final count do not depend on the trash's own
    // list while photos are moved.
    std::vector<vltItemPtr> trashed = vltTrash::trash()->items();
    for (const auto& item : trashed)
        vlPermanentTrash::trash()->addItem(item);
    cullAlbums();
    std::printf("Deleted %s for good.\n", photos(trashed.size()).c_str());
    return 0;
}

int runDeleteAlbum(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1)
        return usageError("delete-album");
    auto album = albumNamed(arguments[0]);
    if (!album)
        return 1;
    // The main album and the trash are refused. So is an album already in the trash. The message
    // tests main first, then inTrash, and otherwise names the trash.
    if (album == vltTrash::trash() || album->main() || album->inTrash()) {
        reportError("\"" + album->name() + "\" cannot be deleted: " +
                    (album->main()      ? "it is the main album"
                     : album->inTrash() ? "it is in the trash already"
                                        : "it is the trash"));
        return 1;
    }
    // Counted before sendToTrash, so the message gives the photos that went with the album.
    std::size_t count = album->itemCount();
    album->sendToTrash();
    cullAlbums();
    std::printf("Moved \"%s\" and its %s to the trash.\n", album->name().c_str(), photos(count).c_str());
    return 0;
}

int runRestoreAlbum(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1)
        return usageError("restore-album");
    auto album = albumNamed(arguments[0]);
    if (!album)
        return 1;
    if (!album->inTrash()) {
        reportError("\"" + album->name() + "\" is not in the trash");
        return 1;
    }
    // The count comes from the album's deleted items before restoreFromTrash, so the message
    // reports how many photos came back with it.
    std::size_t count = album->deletedItems().size();
    album->restoreFromTrash();
    std::printf("Restored \"%s\" and its %s.\n", album->name().c_str(), photos(count).c_str());
    return 0;
}
