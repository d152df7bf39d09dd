#include "ui/vltAlbumRows.h"

#include "library/vltAlbumController.h"
#include "library/vltRestore.h"
#include "library/vltTrash.h"

#include <map>

namespace {

struct AlbumRow {
    vltTableItemPtr item = vltTableItem::item();
    kit::ImagePtr shownIcon;
};

/// Converts the album's icon only when it changed.
void refreshIcon(AlbumRow& row, const kit::ImagePtr& icon) {
    if (icon == row.shownIcon)
        return;
    row.shownIcon = icon;
    kit::PicturePtr picture;
    if (icon) {
        if (auto converted = kit::Picture::fromImage(*icon))
            picture = converted.value();
    }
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
    refreshIcon(row, album->icon());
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
    refreshIcon(row, album->icon());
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
