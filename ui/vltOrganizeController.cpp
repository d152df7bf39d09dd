/*
 * Runs the album screen's organize panel: a grouped table of drop rows rebuilt for the shown
 * album, a selection of photos, and the moves that a drop performs. setupTableDatasource empties
 * the data source and adds its sections in a fixed order, reusing the same section and text-row
 * objects on every rebuild. An albumChanged notification and the row actions both trigger a
 * rebuild. dropItems first checks that each receiving album can be saved, then moves each photo
 * and puts back any whose move was not stored. One shared instance serves every album.
 */
#include "ui/vltOrganizeController.h"

#include "kit/foundation/Log.h"
#include "library/vlPermanentTrash.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltRestore.h"
#include "library/vltTrash.h"
#include "ui/vlAlbumView.h"
#include "ui/vlItemController.h"
#include "ui/vlItemLayers.h"
#include "ui/vlNavigation.h"
#include "ui/vlSquareButton.h"
#include "ui/vltAlbumRows.h"
#include "ui/vltItemIconLayer.h"
#include "ui/vltOrganizeOverlayView.h"

#include <algorithm>
#include <map>

namespace {

constexpr double barsHeight = 64;

// The section is created and named on the first call only. Later calls ignore name and just empty
// the section for refilling.
vltTableSectionPtr keptSection(vltTableSectionPtr& kept, const std::string& name) {
    if (!kept) {
        kept = vltTableSection::section();
        kept->setName(name);
    }
    kept->removeAllItems();
    return kept;
}

// The row and its text are fixed on the first call, and unlike keptSection the row is never
// cleared.
vltTableItemPtr textRow(vltTableItemPtr& kept, const std::string& text) {
    if (!kept) {
        kept = vltTableItem::item();
        kept->setType(vltTableItem::textRow);
        kept->setText(text);
    }
    return kept;
}

bool isTrash(const vltAlbumPtr& album) {
    // A null album is never the trash.
    return album && album == vltTrash::trash();
}

/// The album whose record lists the item after a drop on target; none when no record will.
vltAlbumPtr receivingAlbum(const vltItemPtr& item, const vltAlbumPtr& target) {
    // A drop on the restore row is stored in the album the photo goes back to. The permanent trash
    // has no record to check, so it gives none.
    if (target == vltRestore::restore())
        return item->restoreAlbum();
    if (target == vlPermanentTrash::trash())
        return nullptr;
    return target;
}

void reportFailedMove(const vltItemPtr& item, const vltAlbumPtr& target, const vltAlbumPtr& source) {
    // A photo without an album is reported as staying in 'no album'.
    kit::log("ERROR: " + item->ID() + " could not be moved to '" + target->name() + "'; it stays in '" +
             (source ? source->name() : std::string("no album")) + "'");
}

} // namespace

std::shared_ptr<vltOrganizeController> vltOrganizeController::controller() {
    // This function-local static is made on the first call and then returned to every caller.
    static const auto panel = std::make_shared<vltOrganizeController>();
    return panel;
}

const kit::SelectorTable& vltOrganizeController::selectors() const {
    static const auto table = kit::SelectorTable::of<vltOrganizeController>(
        vlViewController::selectors(), {{"preEmptyTrash:", &vltOrganizeController::preEmptyTrash},
                                        {"emptyTrash:", &vltOrganizeController::emptyTrash},
                                        {"restoreAlbum:", &vltOrganizeController::restoreAlbum}});
    return table;
}

const std::shared_ptr<kit::TableView>& vltOrganizeController::table() {
    // view() loads the view when needed, so m_table is set before it is returned.
    view();
    return m_table;
}

void vltOrganizeController::loadView() {
    auto root = std::make_shared<kit::View>(kit::Rect{0, 0, 240, 320});
    m_table = std::make_shared<kit::TableView>(root->bounds(), kit::TableView::Style::grouped);
    root->addSubview(m_table);
    setView(root);
}

void vltOrganizeController::viewDidLoad() {
    // The 64-point bars cover the table's top. Content starts 4 points below them (68) and ends 17
    // points above the bottom.
    m_table->setScrollIndicatorInsets({.top = barsHeight});
    m_table->setIndicatorStyle(kit::IndicatorStyle::white);
    m_table->setContentInset({.top = barsHeight + 4, .bottom = 17});
    m_table->setBackgroundColor({0, 0, 0, 0});
    m_albumObserver = kit::ScopedObserver("albumChanged", [this](const kit::Notification&) {
        // Album changes before the view is loaded are ignored, since viewWillAppear rebuilds
        // anyway.
        if (isViewLoaded())
            setupTableDatasource();
    });
}

void vltOrganizeController::viewWillAppear(bool) {
    // Each visit starts with the one-step Empty Entire Trash button; the confirming button appears
    // only after preEmptyTrash during that visit.
    m_warnedAboutTrash = false;
    setupTableDatasource();
    // Each visit starts with the first section below the bars.
    m_table->setContentOffset(m_table->minimumContentOffset());
    if (auto grid = albumView())
        grid->setJiggling(true);
    auto overlay = vltOrganizeOverlayView::overlay();
    overlay->setTable(m_table);
    overlay->setAlbumView(m_albumView);
    overlay->setController(shared_from_this());
    overlay->addToNavigation();
}

void vltOrganizeController::viewWillDisappear(bool) {
    // Leaving the panel clears the selection and unlights those icons.
    deselectAllItems();
    if (auto grid = albumView())
        grid->setJiggling(false);
    vltOrganizeOverlayView::overlay()->removeFromNavigation();
}

// The drop targets

void vltOrganizeController::setupTableDatasource() {
    table();
    // The data source is bound to this controller and its table only the first time.
    if (!m_dataSource.table()) {
        m_dataSource.setController(weak_from_this());
        m_dataSource.setTable(m_table);
    }
    // The shown album is re-read on each rebuild, so every section below tests the current album.
    m_album = vlItemController::controller().album();
    m_dataSource.removeAllSections();
    // In the trash the order is Delete Permanently, Move, Restore, then Restore Albums. Elsewhere
    // it is Move, then Delete. Move needs two albums, and Restore Albums needs a trashed album.
    setupPermanentlyDelete();
    setupAlbums();
    setupDelete();
    setupRestore();
    setupRestoreAlbums();
    m_dataSource.reloadTable();
    m_table->setNeedsDisplay();
    auto album = this->album();
    if (auto screen = m_albumViewController.lock(); screen && album)
        screen->setTitle(album->name());
}

void vltOrganizeController::setupPermanentlyDelete() {
    if (!isTrash(album()))
        return;
    auto section = keptSection(m_permanentlyDeleteSection, "Delete Photos Permanently");
    section->addItem(textRow(m_permanentlyDeleteText, "Drag items here to delete them permanently, or "
                                                      "permanently delete all trashed items."));
    section->addItem(vltAlbumRows::dropTableItem(vlPermanentTrash::trash()));
    if (!m_emptyTrashRow) {
        m_emptyTrashRow = vltTableItem::item();
        m_emptyTrashRow->setType(vltTableItem::buttonRow);
    }
    // The first tap runs preEmptyTrash, which sets the warning and rebuilds, so the same row then
    // reads Really… and runs emptyTrash.
    m_emptyTrashRow->setButtonName(m_warnedAboutTrash ? "Really Empty Entire Trash" : "Empty Entire Trash");
    m_emptyTrashRow->setSelector(m_warnedAboutTrash ? "emptyTrash:" : "preEmptyTrash:");
    // The title changes in place, so the button is laid out again.
    m_emptyTrashRow->button()->setNeedsLayout();
    section->addItem(m_emptyTrashRow);
    m_dataSource.addSection(section);
}

void vltOrganizeController::setupAlbums() {
    auto& albums = vltAlbumController::controller();
    // With fewer than two albums there is nowhere to move to, and the section is left out.
    if (albums.albums().size() < 2)
        return;
    auto album = this->album();
    auto section = keptSection(m_moveSection, "Move Photos");
    section->addItem(textRow(m_moveText, "Drag and drop photos to move them to other albums."));
    const auto& mainAlbum = albums.mainAlbum();
    // The main album gets a row ahead of the others unless it is the shown album or the trash is
    // shown.
    if (album != mainAlbum && !isTrash(album) && mainAlbum)
        section->addItem(vltAlbumRows::dropTableItem(mainAlbum));
    for (const auto& listed : albums.albums()) {
        if (listed != album)
            section->addItem(vltAlbumRows::dropTableItem(listed));
    }
    m_dataSource.addSection(section);
}

void vltOrganizeController::setupDelete() {
    if (isTrash(album()))
        return;
    auto section = keptSection(m_deleteSection, "Delete Photos");
    section->addItem(vltAlbumRows::dropTableItem(vltTrash::trash()));
    m_dataSource.addSection(section);
}

void vltOrganizeController::setupRestore() {
    if (!isTrash(album()))
        return;
    auto section = keptSection(m_restoreSection, "Restore Photos");
    section->addItem(
        textRow(m_restoreText, "Drag and drop photos to restore them to their original albums."));
    section->addItem(vltAlbumRows::dropTableItem(vltRestore::restore()));
    m_dataSource.addSection(section);
}

void vltOrganizeController::setupRestoreAlbums() {
    if (!isTrash(album()))
        return;
    std::vector<vltAlbumPtr> deleted;
    // Only albums marked inTrash get a restore row; with none, the section is left out.
    for (const auto& listed : vltAlbumController::controller().albums())
        if (listed->inTrash())
            deleted.push_back(listed);
    if (deleted.empty())
        return;
    auto section = keptSection(m_restoreAlbumsSection, "Restore Albums");
    for (const auto& album : deleted)
        section->addItem(vltAlbumRows::restoreTableItem(album));
    m_dataSource.addSection(section);
}

// Row actions

void vltOrganizeController::preEmptyTrash() {
    m_warnedAboutTrash = true;
    // The tapped row is deselected before the rebuild that relabels it.
    deselectTableRow();
    setupTableDatasource();
}

void vltOrganizeController::emptyTrash() {
    auto trash = vltTrash::trash();
    // The loop walks a copy, so it does not depend on the trash's own list while items go to the
    // permanent trash.
    std::vector<vltItemPtr> trashed = trash->items();
    for (const auto& item : trashed)
        vlPermanentTrash::trash()->addItem(item);
    vltAlbumController::controller().cullDeletedAndEmptyAlbums();
    if (auto navigation = vlNavigation::navigation())
        navigation->navigationBar()->popItem(true);
}

void vltOrganizeController::restoreAlbum(const std::shared_ptr<kit::Object>& sender) {
    auto row = std::dynamic_pointer_cast<vltTableItem>(sender);
    if (auto album = row ? row->album() : nullptr)
        album->restoreFromTrash();
    setupTableDatasource();
    if (auto grid = albumView()) {
        // Every grid sublayer is removed and the grid is marked for layout, so its icons are laid
        // out again after the restore.
        while (!grid->layer()->sublayers().empty())
            grid->layer()->sublayers().back()->removeFromSuperlayer();
        grid->setNeedsLayout();
    }
    setupTableDatasource();
}

void vltOrganizeController::deselectTableRow() {
    if (auto selected = m_table->indexPathForSelectedRow())
        m_table->deselectRow(*selected, false);
}

// The selection

void vltOrganizeController::selectItem(const vltItemPtr& item) {
    // Null and already-selected items are ignored, so the selection holds each photo once, in the
    // order chosen.
    if (!item || std::find(m_selectedItems.begin(), m_selectedItems.end(), item) != m_selectedItems.end())
        return;
    m_selectedItems.push_back(item);
    vlItemLayers::of(item).iconLayer()->setSelected(true);
    relayoutGrid();
}

void vltOrganizeController::deselectItem(const vltItemPtr& item) {
    auto found = std::find(m_selectedItems.begin(), m_selectedItems.end(), item);
    if (found == m_selectedItems.end())
        return;
    m_selectedItems.erase(found);
    vlItemLayers::of(item).iconLayer()->setSelected(false);
    relayoutGrid();
}

void vltOrganizeController::toggleItem(const vltItemPtr& item) {
    if (!item)
        return;
    // The icon's selected flag decides the direction, and selectItem and deselectItem keep that
    // flag in step with the list.
    if (vlItemLayers::of(item).iconLayer()->selected())
        deselectItem(item);
    else
        selectItem(item);
}

void vltOrganizeController::deselectAllItems() {
    // Walks a copy, because deselectItem erases from m_selectedItems.
    std::vector<vltItemPtr> selected = m_selectedItems;
    for (const auto& item : selected)
        deselectItem(item);
}

void vltOrganizeController::relayoutGrid() {
    if (auto grid = albumView())
        grid->setNeedsLayout();
}

// Drops

void vltOrganizeController::trashSelectedItems() {
    // Nothing happens with an empty selection or while the trash itself is shown.
    if (!hasItemsSelected() || isTrash(album()))
        return;
    // Copied first, since deselectAllItems empties the selection.
    std::vector<vltItemPtr> selected = m_selectedItems;
    deselectAllItems();
    dropItems(selected, vltTrash::trash());
}

void vltOrganizeController::dropItems(const std::vector<vltItemPtr>& items, const vltAlbumPtr& target) {
    // Each receiving album is tried once, before any photo goes, so a photo that cannot go keeps its
    // place in its album.
    std::map<const vltAlbum*, bool> storable;
    auto canStore = [&](const vltAlbumPtr& album) {
        // The map is keyed by raw pointer, and the first lookup of an album saves it and records
        // whether that worked. If three photos go to an album whose save fails, the album is saved
        // once and all three photos are reported.
        auto [tried, isNew] = storable.try_emplace(album.get(), false);
        if (isNew)
            tried->second = album->save().ok();
        return tried->second;
    };
    for (const auto& item : items) {
        vltAlbumPtr source = item->album();
        vltAlbumPtr receiving = receivingAlbum(item, target);
        // With no receiving album, as for the permanent trash, the check is skipped.
        if (receiving && !canStore(receiving)) {
            reportFailedMove(item, target, source);
            continue;
        }
        target->addItem(item);
        // The move counts as stored only when neither the photo nor its new album still needs
        // saving.
        bool stored = !item->needsToSave() && !(item->album() && item->album()->needsToSave());
        // A move that was not stored is undone by returning the photo to its source. A photo
        // without a source, or one sent to the permanent trash, stays where the drop put it.
        if (!stored && source && target != vlPermanentTrash::trash()) {
            reportFailedMove(item, target, source);
            source->addItem(item);
        }
    }
    vltAlbumRows::tableItem(target);
    vltAlbumRows::dropTableItem(target);
    // While the trash is shown, albums left deleted or empty are culled after the drop.
    if (isTrash(album()))
        vltAlbumController::controller().cullDeletedAndEmptyAlbums();
    // The photo shown may have left: the photo view and the table follow (the table through the
    // notification).
    vlItemController::controller().albumItemsChanged();
}
