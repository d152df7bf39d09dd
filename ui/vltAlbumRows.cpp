#include "ui/vltAlbumRows.h"

#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltRestore.h"
#include "library/vltTrash.h"
#include "ui/vlAlbumPictures.h"

#include <map>

namespace {

/// The icon's side in points, as a row draws it.
constexpr double iconSide = 44;

struct AlbumRow {
    vltTableItemPtr item = vltTableItem::item();
    kit::ImagePtr shownIcon;
};

/// An album's icon is its first photo's: made from that photo's preview at twice the icon's 44 points,
/// it stays sharp on a fine screen, as the 44-pixel icon stored with the album would not. The trash
/// and the other albums of their own keep their own icons.
kit::PicturePtr sharpIcon(vltAlbum& album) {
    vltItemPtr first = album.className() == "vltAlbum" ? album.firstItem() : nullptr;
    kit::ImagePtr preview = first ? first->preview() : nullptr;
    return preview ? vlAlbumPictures::squarePicture(preview, iconSide).valueOr(nullptr) : nullptr;
}

/// Makes the row's picture only when the album's icon changed: the stored icon tells when the first
/// photo did.
void refreshIcon(AlbumRow& row, vltAlbum& album) {
    kit::ImagePtr icon = album.icon();
    if (icon == row.shownIcon)
        return;
    row.shownIcon = icon;
    kit::PicturePtr picture = icon ? sharpIcon(album) : nullptr;
    if (icon && !picture)
        picture = kit::Picture::fromImage(*icon).valueOr(nullptr);
    row.item->setIcon(picture);
}

/// The row of one kind that the album keeps for the life of the process. Albums live in their registry
/// for the life of the process, so their addresses are stable keys.
AlbumRow& keptRow(std::map<const vltAlbum*, AlbumRow>& rows, const vltAlbumPtr& album) {
    AlbumRow& row = rows[album.get()];
    row.item->setName(album->name());
    row.item->setAlbum(album);
    return row;
}

vltTableItemPtr newAlbumRow() {
    static const vltTableItemPtr row = [] {
        auto item = vltTableItem::item();
        item->setName("New Album...");
        item->setSelector("newAlbum:");
        item->setAccessoryType(vltTableItem::addAccessory);
        return item;
    }();
    return row;
}

} // namespace

vltTableItemPtr vltAlbumRows::tableItem(const vltAlbumPtr& album) {
    static std::map<const vltAlbum*, AlbumRow> rows;
    AlbumRow& row = keptRow(rows, album);
    row.item->setSelector("openAlbum:");
    row.item->setAccessoryType(vltTableItem::disclosureAccessory);
    refreshIcon(row, *album);
    return row.item;
}

vltTableItemPtr vltAlbumRows::dropTableItem(const vltAlbumPtr& album) {
    if (album == vltRestore::restore()) {
        for (const vltAlbumPtr& listed : vltAlbumController::controller().albums())
            dropTableItem(listed);
    }
    static std::map<const vltAlbum*, AlbumRow> rows;
    AlbumRow& row = keptRow(rows, album);
    if (row.item->type() != vltTableItem::dropRow)
        row.item->setType(vltTableItem::dropRow);
    refreshIcon(row, *album);
    return row.item;
}

vltTableItemPtr vltAlbumRows::restoreTableItem(const vltAlbumPtr& album) {
    static std::map<const vltAlbum*, AlbumRow> rows;
    AlbumRow& row = keptRow(rows, album);
    if (row.item->type() != vltTableItem::buttonRow)
        row.item->setType(vltTableItem::buttonRow);
    row.item->setButtonName("Restore");
    row.item->setSelector("restoreAlbum:");
    return row.item;
}

vltTableSectionPtr vltAlbumRows::tableSection() {
    static const vltTableSectionPtr section = vltTableSection::section();
    section->removeAllItems();
    auto& controller = vltAlbumController::controller();
    section->addItem(tableItem(controller.mainAlbum()));
    for (const vltAlbumPtr& album : controller.albums()) {
        if (!album->inTrash())
            section->addItem(tableItem(album));
    }
    auto trash = vltTrash::trash();
    if (trash->itemCount() > 0)
        section->addItem(tableItem(trash));
    section->addItem(newAlbumRow());
    return section;
}
