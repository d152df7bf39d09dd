#include "library/vltLibraryRepair.h"

#include "kit/foundation/Files.h"
#include "kit/foundation/Log.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltTrash.h"

#include <set>

namespace {

std::set<std::string> listedItemIDs() {
    std::set<std::string> listed;
    auto add = [&](const vltAlbum& album) {
        for (const auto& ID : album.listedItemIDs())
            listed.insert(ID);
    };
    for (const auto& album : vltAlbumController::controller().albums())
        add(*album);
    add(*vltTrash::trash());
    return listed;
}

bool hasReadablePhoto(const std::string& folder) {
    // Photos are written whole (to a temporary file, then renamed), so a readable header means the
    // file is all there.
    auto bytes = kit::readFile(folder + "/image.jpg");
    return bytes && kit::readImageInfo(bytes.value()).ok();
}

/// The album an unlisted item goes back to: the one its record names when that still exists (an
/// import or a move was cut short after the item was written), else the main album.
vltAlbumPtr homeFor(const vltItemPtr& item) {
    auto& controller = vltAlbumController::controller();
    vltAlbumPtr named = item->album();
    if (named == vltTrash::trash() && item->restoreAlbum())
        return named;
    for (const auto& album : controller.albums())
        if (album == named && !album->inTrash())
            return album;
    return controller.mainAlbum();
}

vltLibraryRepair::Report lastRepair;

void putBack(const vltItemPtr& item) {
    vltAlbumPtr home = homeFor(item);
    kit::log("Put back '" + item->ID() + "' into '" + home->name() + "': no album listed it");
    home->addItem(item);
}

} // namespace

vltLibraryRepair::Report vltLibraryRepair::repair() {
    Report report;
    std::string itemsFolder = vltRecord::classPath("vltItem");
    auto entries = kit::listDirectory(itemsFolder);
    if (!entries)
        return report;
    std::set<std::string> listed = listedItemIDs();
    for (const auto& ID : entries.value()) {
        std::string folder = itemsFolder + "/" + ID;
        if (listed.count(ID) || !kit::isDirectory(folder))
            continue;
        auto record = vltRecord::readPropertyList("vltItem", ID);
        bool photo = hasReadablePhoto(folder);
        if (!record && !photo) {
            kit::log("Removed '" + ID +
                     "': an import that never finished left it without a record or a photo");
            if (auto removed = kit::removeTree(folder); !removed)
                kit::log("ERROR: " + removed.error().describe());
            else
                ++report.removedFolders;
            continue;
        }
        if (!photo) {
            kit::log("ERROR: item '" + ID + "' has no photo and no album lists it; left as it is");
            continue;
        }
        kit::PlistDictionary named{{"ID", ID}};
        auto item = record ? vltItem::storedRecordForID(ID) : vltItem::itemWithPropertyList(&named);
        if (!item)
            continue;
        // Renditions found beside a photo without a record may be half made: remade when asked for.
        if (!record)
            item->clearPreviews();
        putBack(item);
        ++report.restoredItems;
    }
    lastRepair = report;
    return report;
}

vltLibraryRepair::Report vltLibraryRepair::lastReport() {
    return lastRepair;
}
