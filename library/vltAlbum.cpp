/*
 * Implements albums of items stored as property lists. An album read from disk keeps only its
 * listed IDs until loadItems runs. From then on, m_items holds one slot per item, null until
 * madeItem makes it from m_unmadeIDs, and m_unmadeCount counts the null slots. Listed IDs can be
 * checked against item folders beforehand on a background thread, with results handed over through
 * a future that storedItemIDs takes. Adding an item takes it out of its old album and of any other
 * album or the trash still listing it, and changes mark albums and items to be saved.
 */
#include "library/vltAlbum.h"

#include "core/_vltPrefs.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltNameOrder.h"
#include "library/vltTrash.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace {

constexpr double iconQuality = 0.9;

} // namespace

vltAlbumPtr vltAlbum::album() {
    // A new album has no stored list to protect, so it is written from its first change on: an
    // album the user made must not vanish because it was never opened.
    auto album = std::make_shared<vltAlbum>();
    album->m_hasLoaded = true;
    return album;
}

vltAlbumPtr vltAlbum::recordForID(const std::string& ID) {
    // Items in the trash name it as their album; it is stored in a class folder of its own.
    if (ID == vltTrash::trashID)
        return vltTrash::trash();
    auto record = vltRecord::recordForID("vltAlbum", ID, [] { return std::make_shared<vltAlbum>(); });
    return std::static_pointer_cast<vltAlbum>(record);
}

vltAlbumPtr vltAlbum::storedRecordForID(const std::string& ID) {
    if (ID == vltTrash::trashID)
        return vltTrash::trash();
    auto record = vltRecord::storedRecordForID("vltAlbum", ID, [] { return std::make_shared<vltAlbum>(); });
    return std::static_pointer_cast<vltAlbum>(record);
}

void vltAlbum::generateID() {
    // IDs stay unique against the folders on disk even after the counter was reset.
    do {
        // Takes the stored counter, advances it, and tries again while a folder with that ID
        // exists: with folders Album 3 and Album 4 and counter 3, the ID becomes Album 5 and the
        // counter 6.
        int counter = _vltPrefs::prefs().albumID();
        setID("Album " + std::to_string(counter));
        _vltPrefs::prefs().setAlbumID(counter + 1);
    } while (kit::pathExists(path()));
    // Registered only once the ID is final.
    registerRecord(self<vltRecord>(), "vltAlbum");
}

kit::PlistDictionary vltAlbum::propertyList() {
    std::vector<std::string> listed = listedItemIDs();
    kit::PlistArray itemIDs(listed.begin(), listed.end());
    std::string joined;
    for (const auto& itemID : listed)
        joined += (joined.empty() ? "" : ", ") + itemID;
    kit::log("saving items: (" + joined + ")");

    kit::PlistDictionary list;
    if (!name().empty())
        list["Name"] = name();
    list["ID"] = ID();
    // Primary is always written; the other flags only when true.
    list["Primary"] = m_primary;
    if (m_main)
        list["Main"] = true;
    if (m_inTrash)
        list["In Trash"] = true;
    list["Items"] = std::move(itemIDs);
    if (m_icon) {
        // A JPEG that fails to encode leaves the icon out without failing the save.
        if (auto jpeg = kit::encodeJpeg(*m_icon, iconQuality))
            list["Icon"] = std::move(jpeg.value());
    }
    return list;
}

bool vltAlbum::listsItemID(const std::string& itemID) const {
    // Before loading it searches the IDs read from disk; after, each slot's ID, made or not.
    if (!m_hasLoaded)
        return std::find(m_itemIDs.begin(), m_itemIDs.end(), itemID) != m_itemIDs.end();
    for (std::size_t index = 0; index < m_items.size(); ++index)
        if (itemIDAt(index) == itemID)
            return true;
    return false;
}

std::vector<std::string> vltAlbum::listedItemIDs() const {
    // An album never opened writes back the list it read, so its stored items are never lost.
    if (!m_hasLoaded)
        return m_itemIDs;
    std::vector<std::string> itemIDs;
    itemIDs.reserve(m_items.size());
    for (std::size_t index = 0; index < m_items.size(); ++index)
        itemIDs.push_back(itemIDAt(index));
    return itemIDs;
}

const std::string& vltAlbum::itemIDAt(std::size_t index) const {
    // A null slot is still unmade, so its ID comes from m_unmadeIDs, which keeps the slot indexes
    // until all are made.
    return m_items[index] ? m_items[index]->ID() : m_unmadeIDs[index];
}

void vltAlbum::setPropertyList(const kit::PlistDictionary* list) {
    m_name = stringForKey(list, "Name");
    // A missing or empty ID keeps the one the record already has.
    if (std::string storedID = stringForKey(list, "ID"); !storedID.empty())
        setID(storedID);
    m_primary = flagForKey(list, "Primary");
    m_main = flagForKey(list, "Main");
    m_inTrash = flagForKey(list, "In Trash");
    m_itemIDs.clear();
    if (const kit::PlistValue* items = valueForKey(list, "Items"); items && items->asArray()) {
        // Entries that are not strings are skipped.
        for (const auto& itemID : *items->asArray())
            if (itemID.asString())
                m_itemIDs.push_back(*itemID.asString());
    }
    if (const kit::PlistValue* icon = valueForKey(list, "Icon"); icon && icon->asData()) {
        // An icon that fails to decode leaves m_icon as it was.
        if (auto image = vltItem::decodeRendition(*icon->asData(), vltItem::microthumbSize))
            m_icon = image.value();
    }
    registerRecord(self<vltRecord>(), "vltAlbum");
}

void vltAlbum::loadItems() {
    // m_loading stops a second load starting while the list is being built.
    if (m_hasLoaded || m_loading)
        return;
    m_loading = true;
    // The screen needs the count and a few records: items are listed here, made when first asked for,
    // and read when first used. A record that turns out unreadable keeps its item listed, never saved
    // over, until it is mended.
    std::size_t listedCount = m_itemIDs.size();
    m_unmadeIDs = storedItemIDs();
    m_itemIDs.clear();
    m_items.assign(m_unmadeIDs.size(), nullptr);
    m_unmadeCount = m_unmadeIDs.size();
    // As adding an item would, listing one takes the album out of the trash.
    if (m_unmadeCount > 0)
        m_inTrash = false;
    m_loading = false;
    m_hasLoaded = true;
    // Only when IDs were dropped, as duplicates or for missing folders, is the album saved again,
    // with its icon cleared since it may show a dropped item: 5 listed and 4 stored means a
    // rewrite.
    if (m_unmadeCount < listedCount) {
        forgetIcon();
        setNeedsToSave();
    }
}

vltAlbum::CheckedItemIDs vltAlbum::checkedItemIDs(const std::vector<std::string>& listed,
                                                  const std::unordered_set<std::string>& folders) {
    CheckedItemIDs checked;
    checked.IDs.reserve(listed.size());
    checked.inFolders.reserve(listed.size());
    // The views point into listed, which outlives the set; the first of each duplicate is kept, in
    // order.
    std::unordered_set<std::string_view> seen;
    seen.reserve(listed.size());
    for (const auto& itemID : listed) {
        if (!seen.insert(itemID).second)
            continue;
        checked.IDs.push_back(itemID);
        checked.inFolders.push_back(folders.contains(itemID));
    }
    return checked;
}

void vltAlbum::checkItemListsInBackground(const std::vector<vltAlbumPtr>& albums) {
    std::vector<std::pair<std::vector<std::string>, std::promise<CheckedItemIDs>>> lists;
    for (const auto& album : albums) {
        // Only unopened albums with a list need checking.
        if (album->m_hasLoaded || album->m_itemIDs.empty())
            continue;
        std::promise<CheckedItemIDs> checked;
        // The future lets storedItemIDs wait for this check instead of doing it again.
        album->m_checkedItemIDs = checked.get_future();
        lists.emplace_back(album->m_itemIDs, std::move(checked));
    }
    if (lists.empty())
        return;
    // Holds only what it was given, so the process may end while it runs.
    std::thread([folders = vltRecord::listStoredIDsInBackground("vltItem"),
                 lists = std::move(lists)]() mutable {
        for (auto& [listed, checked] : lists)
            checked.set_value(checkedItemIDs(listed, *folders.get()));
    }).detach();
}

std::vector<std::string> vltAlbum::storedItemIDs() {
    if (m_itemIDs.empty())
        return {};
    // Waits for the background result if one was started, otherwise checks now; get leaves the
    // future invalid, so it is taken once.
    CheckedItemIDs checked = m_checkedItemIDs.valid()
                                 ? m_checkedItemIDs.get()
                                 : checkedItemIDs(m_itemIDs, *vltRecord::storedIDs("vltItem"));
    std::vector<std::string> stored;
    stored.reserve(checked.IDs.size());
    for (std::size_t index = 0; index < checked.IDs.size(); ++index) {
        std::string& itemID = checked.IDs[index];
        // A folder made since the listing, or an item made and not saved yet, is found on its own.
        if (checked.inFolders[index] || vltRecord::isLiveOrStored("vltItem", itemID))
            stored.push_back(std::move(itemID));
        else
            // A listed item whose folder is gone is left out rather than revived as an empty item.
            kit::log("ERROR: item '" + itemID + "' of album '" + ID() + "' is gone; left out");
    }
    return stored;
}

const vltItemPtr& vltAlbum::madeItem(std::size_t index) {
    if (m_items[index])
        return m_items[index];
    vltItemPtr item = vltItem::listedRecordForID(m_unmadeIDs[index], self<vltAlbum>());
    // A live item that another album still holds comes here, as on loading a list it is in.
    if (item->album() && item->album().get() != this)
        item->removeFromAlbum();
    item->setAlbum(self<vltAlbum>());
    m_items[index] = std::move(item);
    // Once the last slot is made, the ID list is freed; itemIDAt no longer reads it since no slot
    // is null.
    if (--m_unmadeCount == 0)
        m_unmadeIDs = {};
    return m_items[index];
}

const std::vector<vltItemPtr>& vltAlbum::items() {
    loadItems();
    // The loop stops early once every slot is made.
    for (std::size_t index = 0; m_unmadeCount > 0 && index < m_items.size(); ++index)
        madeItem(index);
    return m_items;
}

std::vector<vltItemPtr>& vltAlbum::mutableItems() {
    items();
    // Every caller that may change the list moves the revision on, whether or not it changes it.
    ++m_listRevision;
    return m_items;
}

std::size_t vltAlbum::itemCount() {
    loadItems();
    // Counts slots without making items, so a count reads no item records.
    return m_items.size();
}

vltItemPtr vltAlbum::itemAt(std::size_t index) {
    loadItems();
    // index must be below itemCount().
    return madeItem(index);
}

std::optional<std::size_t> vltAlbum::indexOfItem(const vltItemPtr& item) {
    loadItems();
    if (!item)
        return std::nullopt;
    // This search only finds made slots.
    auto found = std::find(m_items.begin(), m_items.end(), item);
    if (found != m_items.end())
        return std::size_t(found - m_items.begin());
    // A live item of this album whose place was not asked for yet: the registry makes it the same one.
    if (m_unmadeCount == 0 || item->album().get() != this)
        return std::nullopt;
    // Makes only a slot whose ID matches, and accepts it only if that yields the very same item.
    for (std::size_t index = 0; index < m_items.size(); ++index)
        if (!m_items[index] && m_unmadeIDs[index] == item->ID() && madeItem(index) == item)
            return index;
    return std::nullopt;
}

vltItemPtr vltAlbum::firstItem() {
    return itemCount() == 0 ? nullptr : itemAt(0);
}

bool vltAlbum::containsItem(const vltItemPtr& item) {
    return indexOfItem(item).has_value();
}

void vltAlbum::addItem(vltItemPtr item) {
    auto& list = mutableItems();
    // Adding to an album in the trash brings the album out, even when the item was already listed.
    if (m_inTrash)
        m_inTrash = false;
    if (std::find(list.begin(), list.end(), item) != list.end())
        return;
    if (!hasID())
        registerRecord(self<vltRecord>(), "vltAlbum");
    if (!item->hasID())
        item->generateID();
    // The item leaves its current album, then any other album or the trash that still lists it, so
    // it ends up listed once.
    if (item->album() && item->album().get() != this)
        item->removeFromAlbum();
    removeFromOtherLists(item);
    list.push_back(item);
    item->setAlbum(self<vltAlbum>());
    // A listed item no longer has a place to be restored to.
    item->setRestoreAlbum(nullptr);
    forgetIcon();
    item->setNeedsToSave();
    setNeedsToSave();
}

void vltAlbum::removeFromOtherLists(const vltItemPtr& item) {
    auto forget = [&](const vltAlbumPtr& album) {
        if (album.get() == this)
            return;
        if (!album->listsItemID(item->ID()))
            return;
        kit::log("ERROR: '" + item->ID() + "' was still listed by '" + album->name() + "'; taken out");
        album->removeItem(item);
    };
    // Searches every album the controller holds, then the trash.
    for (const auto& album : vltAlbumController::controller().albums())
        forget(album);
    forget(vltTrash::trash());
}

void vltAlbum::removeItem(vltItemPtr item) {
    auto& list = mutableItems();
    // The item is detached even when this album does not list it, and every occurrence is erased.
    item->setAlbum(nullptr);
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    forgetIcon();
    item->setNeedsToSave();
    setNeedsToSave();
}

std::vector<vltItemPtr> vltAlbum::deletedItems() {
    std::vector<vltItemPtr> deleted;
    // Items in the trash whose restore album is this one, in the trash's order.
    for (const auto& item : vltTrash::trash()->items())
        if (item->restoreAlbum().get() == this)
            deleted.push_back(item);
    return deleted;
}

void vltAlbum::setName(const std::string& name) {
    m_name = name;
    setNeedsToSave();
}

void vltAlbum::setPrimary(bool primary) {
    m_primary = primary;
    setNeedsToSave();
}

kit::ImagePtr vltAlbum::icon() {
    if (m_icon)
        return m_icon;
    // A missing icon is taken from the first item's microthumb and saved; with no items or no
    // microthumb it stays null and is tried again on the next call.
    if (auto first = firstItem()) {
        m_icon = first->microthumb();
        if (m_icon)
            setNeedsToSave();
    }
    return m_icon;
}

void vltAlbum::sendToTrash() {
    // A primary album hands that role to the main album before going to the trash.
    if (m_primary)
        vltAlbumController::controller().setPrimaryAlbum(vltAlbumController::controller().mainAlbum());
    m_inTrash = true;
    sendAllItemsToTrash();
}

void vltAlbum::restoreFromTrash() {
    m_inTrash = false;
    restoreAllItemsFromTrash();
}

void vltAlbum::sendAllItemsToTrash() {
    // Iterates a copy, so items may leave this album's list while they are sent to the trash.
    std::vector<vltItemPtr> copy = items();
    for (const auto& item : copy)
        vltTrash::trash()->addItem(item);
}

void vltAlbum::restoreAllItemsFromTrash() {
    // deletedItems returns its own vector, so addItem can take items out of the trash during the
    // loop.
    for (const auto& item : deletedItems())
        addItem(item);
}

bool vltAlbum::compare(const vltAlbum& a, const vltAlbum& b) {
    // A strict less-than on names by vltNameOrder, for sorting.
    return vltNameOrder(a.name(), b.name()) < 0;
}

std::string vltAlbum::description() const {
    char address[32];
    // 32 bytes hold any %p output.
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + name() + " (" + address + ")>";
}

vltAlbumPtr vltAlbum::beachAlbum() {
    auto beach = album();
    beach->setName("Beach");
    for (int n = 1; n <= 13; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "Beach%02i.jpg", n);
        auto item = vltItem::itemWithImageFile(kit::resourceDirectory() + "/" + name);
        // A missing demo photo is logged and skipped, so the album may hold fewer than 13 items.
        if (!item) {
            kit::log("ERROR: demo photo " + std::string(name) + ": " + item.error().describe());
            continue;
        }
        beach->addItem(item.value());
    }
    return beach;
}
