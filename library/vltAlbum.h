#pragma once

#include "kit/graphics/Image.h"
#include "library/vltRecord.h"

#include <memory>
#include <optional>
#include <string>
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

    const std::vector<vltItemPtr>& items();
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
    void loadItems();
    void forgetIcon() { m_icon.reset(); }
    std::vector<vltItemPtr>& mutableItems();
    /// Takes the item out of every other album's list that still holds it: a move or a trash cut
    /// short may have written the item before the album it left, and that album must not keep it.
    void removeFromOtherLists(const vltItemPtr& item);

private:
    std::vector<vltItemPtr> m_items;
    std::string m_name;
    bool m_primary = false;
    bool m_main = false;
    bool m_inTrash = false;
    bool m_loading = false;
    bool m_hasLoaded = false;
    std::vector<std::string> m_itemIDs;
    kit::ImagePtr m_icon;
};
