#pragma once

#include "kit/graphics/Image.h"
#include "library/vltRecord.h"

#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

class vltItem;
class vltAlbum;
using vltAlbumPtr = std::shared_ptr<vltAlbum>;
using vltItemPtr = std::shared_ptr<vltItem>;

/// An ordered list of photo items with a name, stored in Documents/vltAlbum/<ID>. Its items are
/// listed on first access, each reading its own record only when used; until then a save writes back
/// the item list it read.
class vltAlbum : public vltRecord {
public:
    /// A new album with no ID and no items; it gets an ID when first registered or saved.
    static vltAlbumPtr album();
    /// The live album with that ID, loaded when needed.
    static vltAlbumPtr recordForID(const std::string& ID);
    /// The live album with that ID, or nothing when it has no readable file.
    static vltAlbumPtr storedRecordForID(const std::string& ID);

    /// The demo album "Beach" made of the thirteen demo photos; the caller adds it to the controller.
    static vltAlbumPtr beachAlbum();

    std::string className() const override { return "vltAlbum"; }
    std::string recordClass() const override { return "vltAlbum"; }
    /// A fresh "Album %i" ID, registered at once so that every lookup finds this album.
    void generateID() override;
    kit::PlistDictionary propertyList() override;
    void setPropertyList(const kit::PlistDictionary* propertyList) override;

    /// Every item, each made now if it was not yet.
    const std::vector<vltItemPtr>& items();
    /// How many items the album lists, without making them: a screen of a large album asks this and
    /// then for the few items it shows.
    std::size_t itemCount();
    /// The item at index, below itemCount(), made on first use.
    vltItemPtr itemAt(std::size_t index);
    /// Where the item is in the album, or nothing; makes no other item.
    std::optional<std::size_t> indexOfItem(const vltItemPtr& item);
    /// Changes whenever the list may have changed, for those who keep something per item.
    std::uint64_t listRevision() const { return m_listRevision; }
    /// The IDs the album's file lists (or will list once saved), without loading the items.
    std::vector<std::string> listedItemIDs() const;
    /// Whether the album's file lists (or will list) the ID; cheaper than asking for every ID.
    bool listsItemID(const std::string& itemID) const;
    vltItemPtr firstItem();
    bool containsItem(const vltItemPtr& item);
    /// The item is taken by value: callers may pass an element of the list these change.
    virtual void addItem(vltItemPtr item);
    void removeItem(vltItemPtr item);
    /// The items in the trash that remember this album, in trash order.
    std::vector<vltItemPtr> deletedItems();

    virtual std::string name() const { return m_name; }
    void setName(const std::string& name);
    bool primary() const { return m_primary; }
    void setPrimary(bool primary);
    bool main() const { return m_main; }
    void setMain(bool main) { m_main = main; }
    bool inTrash() const { return m_inTrash; }
    void setInTrash(bool inTrash) { m_inTrash = inTrash; }
    bool hasLoaded() const { return m_hasLoaded; }
    bool loading() const { return m_loading; }

    /// Checks the stored lists of the albums not opened yet against the item folders, on a thread of
    /// its own: opening one then has nothing left to look up but what was made since.
    static void checkItemListsInBackground(const std::vector<vltAlbumPtr>& albums);

    /// The cached icon, else the first item's micro-thumbnail (kept, and stored with the album).
    virtual kit::ImagePtr icon();

    void sendToTrash();
    void restoreFromTrash();
    void sendAllItemsToTrash();
    void restoreAllItemsFromTrash();

    /// Orders by name: case-insensitive, numbers by value ("Album 2" before "Album 10").
    static bool compare(const vltAlbum& a, const vltAlbum& b);
    std::string description() const;

protected:
    /// Lists the stored items once, without making them.
    void loadItems();
    void forgetIcon() { m_icon.reset(); }
    /// The list for a change: every item made, and the revision moved on.
    std::vector<vltItemPtr>& mutableItems();
    /// Takes the item out of every other album's list that still holds it: a move or a trash cut
    /// short may have written the item before the album it left, and that album must not keep it.
    void removeFromOtherLists(const vltItemPtr& item);

private:
    /// A stored list with each ID once, and whether each was among the item folders listed.
    struct CheckedItemIDs {
        std::vector<std::string> IDs;
        std::vector<bool> inFolders;
    };
    static CheckedItemIDs checkedItemIDs(const std::vector<std::string>& listed,
                                         const std::unordered_set<std::string>& folders);
    /// The IDs read from the album's file, each once, without those whose item is gone (logged).
    std::vector<std::string> storedItemIDs();
    /// Makes the item of a listed ID and takes it from any album that still holds it.
    const vltItemPtr& madeItem(std::size_t index);
    const std::string& itemIDAt(std::size_t index) const;

    /// The list once loaded; an item not made yet is null, with its ID in m_unmadeIDs.
    std::vector<vltItemPtr> m_items;
    std::vector<std::string> m_unmadeIDs;
    std::size_t m_unmadeCount = 0;
    std::uint64_t m_listRevision = 0;
    std::string m_name;
    bool m_primary = false;
    bool m_main = false;
    bool m_inTrash = false;
    bool m_loading = false;
    bool m_hasLoaded = false;
    std::vector<std::string> m_itemIDs;
    /// Those IDs checked on another thread, when they were before the album opened.
    std::future<CheckedItemIDs> m_checkedItemIDs;
    kit::ImagePtr m_icon;
};
