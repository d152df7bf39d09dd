/*
 * Implements the read-only listing commands "albums", "items" and "check". Each line is printed as
 * tab-separated fields. albums walks the controller's albums and then the trash. items resolves
 * one album through albumNamed and prints each photo that reads successfully. check prints the
 * counts from vltLibraryRepair's last report.
 */
#include "app/cli/Commands.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltLibraryRepair.h"
#include "library/vltTrash.h"

#include <cstdio>

namespace {

std::string flagsOf(vltAlbum& album) {
    std::string flags;
    // Joins the set flags with commas, for example "main,primary". An album with no flags shows
    // "-".
    auto add = [&](bool set, const char* word) {
        if (set)
            flags += (flags.empty() ? "" : ",") + std::string(word);
    };
    add(album.main(), "main");
    add(album.primary(), "primary");
    add(album.inTrash(), "in-trash");
    return flags.empty() ? "-" : flags;
}

void printAlbum(vltAlbum& album) {
    std::printf("%s\t%s\t%s\t%zu\n", album.name().c_str(), album.ID().c_str(), flagsOf(album).c_str(),
                album.itemCount());
}

} // namespace

int runAlbums(const std::vector<std::string>& arguments) {
    if (!arguments.empty())
        return usageError("albums");
    for (const auto& album : vltAlbumController::controller().albums())
        printAlbum(*album);
    // The trash is listed last, and only while it holds at least one photo.
    if (auto trash = vltTrash::trash(); trash->itemCount() > 0)
        printAlbum(*trash);
    return 0;
}

int runItems(const std::vector<std::string>& arguments) {
    if (arguments.size() != 1)
        return usageError("items");
    auto album = albumNamed(arguments[0]);
    if (!album)
        return 1;
    for (const auto& item : album->items()) {
        // Logged as it is read; what it holds is unknown until it is mended.
        if (!item->readIfNeeded())
            continue;
        kit::Size size = item->imageSize();
        std::string crop = item->hasCrop() ? kit::stringFromRect(item->crop()) : "-";
        // Width and height are truncated to whole pixels.
        std::printf("%s\t%dx%d\t%s\n", item->ID().c_str(), int(size.width), int(size.height), crop.c_str());
    }
    return 0;
}

int runCheck(const std::vector<std::string>& arguments) {
    if (!arguments.empty())
        return usageError("check");
    // Opening the library for writing has mended it already; this tells what it did.
    auto report = vltLibraryRepair::lastReport();
    std::printf("Removed %d unfinished item folder%s; put back %d photo%s that no album listed.\n",
                report.removedFolders, report.removedFolders == 1 ? "" : "s", report.restoredItems,
                report.restoredItems == 1 ? "" : "s");
    return 0;
}
