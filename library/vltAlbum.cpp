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
        int counter = _vltPrefs::prefs().albumID();
        setID("Album " + std::to_string(counter));
        _vltPrefs::prefs().setAlbumID(counter + 1);
    } while (kit::pathExists(path()));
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
    list["Primary"] = m_primary;
    if (m_main)
        list["Main"] = true;
    if (m_inTrash)
        list["In Trash"] = true;
    list["Items"] = std::move(itemIDs);
    if (m_icon) {
        if (auto jpeg = kit::encodeJpeg(*m_icon, iconQuality))
            list["Icon"] = std::move(jpeg.value());
    }
    return list;
}

bool vltAlbum::listsItemID(const std::string& itemID) const {
    if (!m_hasLoaded)
        return std::find(m_itemIDs.begin(), m_itemIDs.end(), itemID) != m_itemIDs.end();
    return std::any_of(m_items.begin(), m_items.end(),
                       [&](const vltItemPtr& item) { return item->ID() == itemID; });
}

std::vector<std::string> vltAlbum::listedItemIDs() const {
    // An album never opened writes back the list it read, so its stored items are never lost.
    if (!m_hasLoaded)
        return m_itemIDs;
    std::vector<std::string> itemIDs;
    itemIDs.reserve(m_items.size());
    for (const auto& item : m_items)
        itemIDs.push_back(item->ID());
    return itemIDs;
}

void vltAlbum::setPropertyList(const kit::PlistDictionary* list) {
    m_name = stringForKey(list, "Name");
    if (std::string storedID = stringForKey(list, "ID"); !storedID.empty())
        setID(storedID);
    m_primary = flagForKey(list, "Primary");
    m_main = flagForKey(list, "Main");
    m_inTrash = flagForKey(list, "In Trash");
    m_itemIDs.clear();
    if (const kit::PlistValue* items = valueForKey(list, "Items"); items && items->asArray()) {
        for (const auto& itemID : *items->asArray())
            if (itemID.asString())
                m_itemIDs.push_back(*itemID.asString());
    }
    if (const kit::PlistValue* icon = valueForKey(list, "Icon"); icon && icon->asData()) {
        if (auto image = vltItem::decodeRendition(*icon->asData(), vltItem::microthumbSize))
            m_icon = image.value();
    }
    registerRecord(self<vltRecord>(), "vltAlbum");
}

void vltAlbum::loadItems() {
    if (m_hasLoaded || m_loading)
        return;
    m_loading = true;
    m_items.clear();
    // The screen needs the count and a few records: items are listed unread, and a record that turns
    // out unreadable keeps its item listed, never saved over, until it is mended.
    std::unordered_set<std::string> storedIDs;
    if (!m_itemIDs.empty())
        storedIDs = vltRecord::storedIDs("vltItem");
    auto self = this->self<vltAlbum>();
    std::unordered_set<std::string> listed;
    bool droppedAny = false;
    for (const auto& itemID : m_itemIDs) {
        if (!listed.insert(itemID).second)
            continue;
        if (auto item = vltItem::listedRecordForID(itemID, self, storedIDs)) {
            addItem(item);
        } else {
            // A listed item whose folder is gone is left out rather than revived as an empty item.
            kit::log("ERROR: item '" + itemID + "' of album '" + ID() + "' is gone; left out");
            droppedAny = true;
        }
    }
    m_itemIDs.clear();
    m_loading = false;
    m_hasLoaded = true;
    if (droppedAny)
        setNeedsToSave();
}

std::vector<vltItemPtr>& vltAlbum::mutableItems() {
    loadItems();
    return m_items;
}

const std::vector<vltItemPtr>& vltAlbum::items() {
    return mutableItems();
}

vltItemPtr vltAlbum::firstItem() {
    return items().empty() ? nullptr : items().front();
}

bool vltAlbum::containsItem(const vltItemPtr& item) {
    const auto& list = items();
    return std::find(list.begin(), list.end(), item) != list.end();
}

void vltAlbum::addItem(vltItemPtr item) {
    auto& list = mutableItems();
    if (m_inTrash)
        m_inTrash = false;
    // Loading lists each ID once: searching a list of thousands for each would make opening slow.
    if (!m_loading && std::find(list.begin(), list.end(), item) != list.end())
        return;
    if (!hasID())
        registerRecord(self<vltRecord>(), "vltAlbum");
    if (!item->hasID())
        item->generateID();
    if (item->album() && item->album().get() != this)
        item->removeFromAlbum();
    if (!m_loading)
        removeFromOtherLists(item);
    list.push_back(item);
    item->setAlbum(self<vltAlbum>());
    // Loading only lists what is stored; an item listed here from the trash keeps its way back.
    if (!m_loading)
        item->setRestoreAlbum(nullptr);
    forgetIcon();
    if (!m_loading) {
        item->setNeedsToSave();
        setNeedsToSave();
    }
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
    for (const auto& album : vltAlbumController::controller().albums())
        forget(album);
    forget(vltTrash::trash());
}

void vltAlbum::removeItem(vltItemPtr item) {
    auto& list = mutableItems();
    item->setAlbum(nullptr);
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
    forgetIcon();
    item->setNeedsToSave();
    setNeedsToSave();
}

std::vector<vltItemPtr> vltAlbum::deletedItems() {
    std::vector<vltItemPtr> deleted;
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
    if (auto first = firstItem()) {
        m_icon = first->microthumb();
        if (m_icon)
            setNeedsToSave();
    }
    return m_icon;
}

void vltAlbum::sendToTrash() {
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
    std::vector<vltItemPtr> copy = items();
    for (const auto& item : copy)
        vltTrash::trash()->addItem(item);
}

void vltAlbum::restoreAllItemsFromTrash() {
    for (const auto& item : deletedItems())
        addItem(item);
}

bool vltAlbum::compare(const vltAlbum& a, const vltAlbum& b) {
    return vltNameOrder(a.name(), b.name()) < 0;
}

std::string vltAlbum::description() const {
    char address[32];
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
        if (!item) {
            kit::log("ERROR: demo photo " + std::string(name) + ": " + item.error().describe());
            continue;
        }
        beach->addItem(item.value());
    }
    return beach;
}
