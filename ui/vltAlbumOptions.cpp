/*
 * Builds and runs the options table for the item controller's current album. setupTableDatasource
 * empties the data source and re-adds sections whenever the view appears, an "albumChanged"
 * notification arrives, or an action changes the album. Sections and rows are made once, kept in
 * members and only refreshed on later rebuilds, so the data source gets the same objects across
 * reloads. Rows carry selector strings that selectors() maps onto the action methods, which change
 * the album and then tell the host or rebuild.
 */
#include "ui/vltAlbumOptions.h"

#include "core/_vltPrefs.h"
#include "core/vlFunctions.h"
#include "kit/foundation/Log.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "ui/vlItemController.h"
#include "ui/vlNavigation.h"
#include "ui/vlSquareButton.h"
#include "ui/vltNewAlbumViewController.h"

#include <cctype>

namespace {

// Minimum width given to the "Make Primary" and "Restore" buttons.
constexpr double buttonMinimumWidth = 100;
// Height of the bars over the table's top; viewDidLoad insets the content and the scroll indicator
// by it.
constexpr double barsHeight = 64;

} // namespace

// Function-local static: the first call makes the panel and every later call returns the same
// pointer, so kept sections, rows and host carry over between uses.
std::shared_ptr<vltAlbumOptions> vltAlbumOptions::controller() {
    static const auto panel = std::make_shared<vltAlbumOptions>();
    return panel;
}

const kit::SelectorTable& vltAlbumOptions::selectors() const {
    // Built on first call: the base controller's selectors plus the six row actions, keyed by the
    // strings that row() stores on each row.
    static const auto table = kit::SelectorTable::of<vltAlbumOptions>(
        vlViewController::selectors(), {{"editName:", &vltAlbumOptions::editName},
                                        {"makeAlbumPrimary:", &vltAlbumOptions::makeAlbumPrimary},
                                        {"restoreItems:", &vltAlbumOptions::restoreItems},
                                        {"deleteAlbum:", &vltAlbumOptions::deleteAlbum},
                                        {"add10:", &vltAlbumOptions::add10},
                                        {"add100:", &vltAlbumOptions::add100}});
    return table;
}

void vltAlbumOptions::loadView() {
    auto root = std::make_shared<kit::View>(kit::Rect{0, 0, 240, 320});
    m_table = std::make_shared<kit::TableView>(root->bounds(), kit::TableView::Style::grouped);
    root->addSubview(m_table);
    setView(root);
}

void vltAlbumOptions::viewDidLoad() {
    // The indicator stops at the bars' edge while content starts 4 points lower (inset 68 against
    // 64), with 17 points below the last section.
    m_table->setScrollIndicatorInsets({.top = barsHeight});
    m_table->setIndicatorStyle(kit::IndicatorStyle::white);
    m_table->setContentInset({.top = barsHeight + 4, .bottom = 17});
    // The first section starts below the bars, not under them.
    m_table->setContentOffset(m_table->minimumContentOffset());
    m_table->setBackgroundColor({0, 0, 0, 0});
    // The observer is kept in a member, so it stays registered for the panel's life; the
    // isViewLoaded check stops a notification from forcing the view to load.
    m_albumObserver = kit::ScopedObserver("albumChanged", [this](const kit::Notification&) {
        if (isViewLoaded())
            setupTableDatasource();
    });
}

void vltAlbumOptions::viewDidAppear(bool) {
    setupTableDatasource();
}

void vltAlbumOptions::setupTableDatasource() {
    view();
    // The data source is wired to this panel and table only once; later rebuilds reuse it.
    if (!m_dataSource.table()) {
        m_dataSource.setController(weak_from_this());
        m_dataSource.setTable(m_table);
    }
    auto album = vlItemController::controller().album();
    // Sections are re-added in a fixed order: name, primary, then restore only with deleted items,
    // delete only for a non-main album, debug only with the debug preference. With no album the
    // table reloads empty.
    m_dataSource.removeAllSections();
    if (album) {
        m_dataSource.addSection(nameSection(album));
        m_dataSource.addSection(primarySection(album));
        if (!album->deletedItems().empty())
            m_dataSource.addSection(restoreSection(album));
        if (!album->main())
            m_dataSource.addSection(deleteSection());
        if (_vltPrefs::prefs().debug())
            m_dataSource.addSection(debugSection());
    }
    m_dataSource.reloadTable();
    // The host is held weakly; if it is gone or there is no album the title stays as it was.
    if (auto host = m_host.lock(); host && album)
        host->setAlbumTitle(album->name());
}

// Creates and names the section only while the member is null; later calls return the kept one and
// ignore the name passed.
vltTableSectionPtr vltAlbumOptions::section(vltTableSectionPtr& kept, const std::string& name) {
    if (!kept) {
        kept = vltTableSection::section();
        kept->setName(name);
    }
    return kept;
}

// Type and selector are set only on creation, so a row needing another type later, like the
// primary row, must be changed by its caller.
vltTableItemPtr vltAlbumOptions::row(vltTableItemPtr& kept, int type, const std::string& selector) {
    if (!kept) {
        kept = vltTableItem::item();
        kept->setType(type);
        kept->setSelector(selector);
    }
    return kept;
}

vltTableSectionPtr vltAlbumOptions::nameSection(const vltAlbumPtr& album) {
    auto made = section(m_nameSection, "Name");
    // Rows are added only while the kept section is empty, so rebuilds never stack duplicates; the
    // name is refreshed every time in case the album was renamed.
    if (made->items().empty())
        made->addItem(row(m_nameRow, vltTableItem::plainRow, "editName:"));
    m_nameRow->setName(album->name());
    m_nameRow->setAccessoryType(vltTableItem::detailButtonAccessory);
    return made;
}

vltTableSectionPtr vltAlbumOptions::primarySection(const vltAlbumPtr& album) {
    auto made = section(m_primarySection, "Primary Album");
    if (made->items().empty()) {
        made->addItem(row(m_primaryTextRow, vltTableItem::textRow, ""));
        m_primaryTextRow->setText(
            "Photos are automatically added to the primary album when taken or imported.");
        made->addItem(row(m_primaryRow, vltTableItem::buttonRow, "makeAlbumPrimary:"));
        m_primaryRow->setText(primarySentence);
        m_primaryRow->setButtonName("Make Primary");
    }
    // The primary album tells it is; any other offers the button.
    m_primaryRow->setType(album->primary() ? vltTableItem::textRow : vltTableItem::buttonRow);
    // Only the button form gets the minimum width.
    if (!album->primary())
        m_primaryRow->button()->setMinimumWidth(buttonMinimumWidth);
    return made;
}

vltTableSectionPtr vltAlbumOptions::restoreSection(const vltAlbumPtr& album) {
    auto made = section(m_restoreSection, "Restore Deleted Photos");
    if (made->items().empty()) {
        made->addItem(row(m_restoreTextRow, vltTableItem::textRow, ""));
        made->addItem(row(m_restoreRow, vltTableItem::buttonRow, "restoreItems:"));
        m_restoreRow->setButtonName("Restore");
        m_restoreRow->button()->setMinimumWidth(buttonMinimumWidth);
    }
    // The sentence is recomputed on each rebuild from the current count of deleted items.
    m_restoreTextRow->setText(deletedPhotosSentence(int(album->deletedItems().size())));
    return made;
}

vltTableSectionPtr vltAlbumOptions::deleteSection() {
    auto made = section(m_deleteSection, "Delete Entire Album");
    if (made->items().empty()) {
        made->addItem(row(m_deleteRow, vltTableItem::buttonRow, "deleteAlbum:"));
        m_deleteRow->setButtonName("Delete");
    }
    return made;
}

vltTableSectionPtr vltAlbumOptions::debugSection() {
    auto made = section(m_debugSection, "Debug");
    if (made->items().empty()) {
        made->addItem(row(m_add10Row, vltTableItem::buttonRow, "add10:"));
        m_add10Row->setText("10 Gradient Images");
        m_add10Row->setButtonName("Add");
        made->addItem(row(m_add100Row, vltTableItem::buttonRow, "add100:"));
        m_add100Row->setText("100 Swatches");
        m_add100Row->setButtonName("Add");
    }
    return made;
}

// Counts other than one go through vlReadableStringForInt with the first character upper-cased;
// the cast to unsigned char keeps toupper defined for chars with negative values.
std::string vltAlbumOptions::deletedPhotosSentence(int count) {
    if (count == 1)
        return "One photo from this album is in the trash.";
    std::string number = vlReadableStringForInt(count);
    number[0] = char(std::toupper(static_cast<unsigned char>(number[0])));
    return number + " photos from this album are in the trash.";
}

// Row actions

void vltAlbumOptions::editName() {
    if (auto album = vlItemController::controller().album())
        vltNewAlbumViewController::controller()->activateWithAlbum(album);
    // Clears the row highlight without animation once the editor is opened.
    if (auto selected = m_table->indexPathForSelectedRow())
        m_table->deselectRow(*selected, false);
}

void vltAlbumOptions::makeAlbumPrimary() {
    if (auto album = vlItemController::controller().album())
        vltAlbumController::controller().setPrimaryAlbum(album);
    setupTableDatasource();
}

// The host hears of the change before the rebuild recounts deleted items for the restore section.
void vltAlbumOptions::restoreItems() {
    if (auto album = vlItemController::controller().album())
        album->restoreAllItemsFromTrash();
    albumItemsChanged();
    setupTableDatasource();
}

// Trashes the album and pops back with animation; the panel is not rebuilt.
void vltAlbumOptions::deleteAlbum() {
    if (auto album = vlItemController::controller().album())
        album->sendToTrash();
    if (auto navigation = vlNavigation::navigation())
        navigation->navigationBar()->popItem(true);
}

void vltAlbumOptions::add10() {
    addFakeItems(10, true);
}

void vltAlbumOptions::add100() {
    addFakeItems(100, false);
}

// Debug helper: adds the items one at a time, telling the host after each and logging progress as
// "made / count", e.g. "3 / 10". An item the factory fails to make is skipped but still counted;
// without an album nothing happens.
void vltAlbumOptions::addFakeItems(int count, bool gradients) {
    auto album = vlItemController::controller().album();
    if (!album)
        return;
    for (int made = 1; made <= count; ++made) {
        if (auto item = gradients ? vltItem::fakeGradientItem() : vltItem::fakeSwatchItem())
            album->addItem(item);
        albumItemsChanged();
        kit::log(std::to_string(made) + " / " + std::to_string(count));
    }
}

void vltAlbumOptions::albumItemsChanged() {
    if (auto host = m_host.lock())
        host->albumItemsChanged();
}
