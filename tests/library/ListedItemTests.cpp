/*
 * Tests that albums and the trash list their items without reading the item record files until an
 * item is first used. Helpers write records straight into the folders the library reads from, and
 * read the stored files back. storedPhoto makes a real item with its renditions and then drops it
 * from the live registry, so the library treats it like one found by a fresh process. The checks
 * follow each item's storage state (unread, read, unreadable) and cover missing and damaged
 * records, repeated IDs, an album decided by its list, restores from the trash, and lazily made
 * items.
 */
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltTrash.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <algorithm>
#include <cstdint>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

using library_testing::IDsOf;
using testing_support::LogCapture;
using testing_support::TemporaryHome;

namespace {

using Storage = vltRecord::Storage;

// Paths come from vltRecord::recordPath, so the files these tests write are the ones the library
// looks for.
std::string folderOf(const std::string& recordClass, const std::string& ID) {
    return vltRecord::recordPath(recordClass, ID);
}

void writeRecord(const std::string& recordClass, const std::string& ID, const kit::PlistDictionary& list) {
    ASSERT_TRUE(kit::createDirectories(folderOf(recordClass, ID)));
    ASSERT_TRUE(kit::writePropertyListFile(folderOf(recordClass, ID) + "/properties", list,
                                           kit::PlistFormat::binary));
}

// The name equals the ID, so log lines such as "of album 'Album 7'" can be matched by ID.
void writeAlbum(const std::string& ID, const std::vector<std::string>& itemIDs) {
    writeRecord("vltAlbum", ID,
                {{"ID", ID}, {"Name", ID}, {"Items", kit::PlistArray(itemIDs.begin(), itemIDs.end())}});
}

kit::PlistDictionary storedRecord(const std::string& recordClass, const std::string& ID) {
    return library_testing::stored(folderOf(recordClass, ID) + "/properties");
}

std::vector<std::string> storedItemIDs(const std::string& albumID,
                                       const std::string& recordClass = "vltAlbum") {
    return library_testing::storedItemIDs(folderOf(recordClass, albumID));
}

// An item stays unread until something needs its record; this count shows how many records are
// still unread.
long unreadCount(const std::vector<vltItemPtr>& items) {
    return std::count_if(items.begin(), items.end(),
                         [](const vltItemPtr& item) { return item->storage() == Storage::unread; });
}

// Only x varies: n = 7 gives 0.007 and n = 700 gives 0.7, so a reread record is told apart by
// crop().origin.x.
kit::Rect cropNumbered(int n) {
    return kit::Rect(0.001 * n, 0.1, 0.5, 0.5);
}

/// A stored photo with all its renditions on disk, as a fresh process finds it: not live yet.
std::string storedPhoto(std::uint32_t rgb) {
    auto made = vltItem::itemWithImage(testing_support::makeSolidImage(40, 30, rgb));
    EXPECT_TRUE(made.ok());
    if (!made.ok())
        return {};
    vltItemPtr item = made.value();
    // Writes the rendition files; the damaged-record test relies on these files being whole.
    item->savePreviewFiles();
    EXPECT_TRUE(kit::pathExists(item->thumbPath()));
    // Erasing the ID from the vltItem registry leaves the files on disk but no live object, so the
    // next recordForID makes a fresh unread item.
    vltRecord::dictionaryForRecordClass("vltItem").erase(item->ID());
    return item->ID();
}

} // namespace

TEST(ListedItems, OpeningAnAlbumReadsNoItemRecordUntilOneIsUsed) {
    TemporaryHome home;
    vltAlbumController::controller();
    // The list gets 302 entries: 300 real records, the folderless "Item 404" after Item 150, and a
    // repeat of Item 5 after Item 200.
    const int count = 300;
    std::vector<std::string> listed;
    for (int n = 0; n < count; ++n) {
        std::string ID = "Item " + std::to_string(n);
        writeRecord("vltItem", ID,
                    {{"ID", ID}, {"Album", "Album 7"}, {"Crop", kit::stringFromRect(cropNumbered(n))}});
        listed.push_back(ID);
        if (n == 150)
            listed.push_back("Item 404");
        if (n == 200)
            listed.push_back("Item 5");
    }
    writeAlbum("Album 7", listed);

    LogCapture log;
    auto album = vltAlbum::recordForID("Album 7");
    const auto& items = album->items();
    // The album must end with exactly the 300 records that exist, with the missing entry and the
    // repeat both dropped.
    ASSERT_EQ(items.size(), std::size_t(count)) << "the item whose folder is gone is left out, a repeat too";
    EXPECT_EQ(unreadCount(items), count);
    EXPECT_TRUE(log.contains("'Item 404' of album 'Album 7' is gone; left out"));
    // The stored list is rewritten without the missing ID, while every item is still unread.
    std::vector<std::string> mended = storedItemIDs("Album 7");
    EXPECT_EQ(mended.size(), std::size_t(count));
    EXPECT_EQ(std::count(mended.begin(), mended.end(), "Item 404"), 0);
    // Listed unread, each is still the one live object of its ID, and in the album that lists it.
    EXPECT_EQ(vltItem::recordForID("Item 3"), items[3]);
    EXPECT_EQ(items[3]->album(), album);
    EXPECT_EQ(unreadCount(items), count);

    // A record changed on disk after the album opened is the one read: nothing was read before.
    writeRecord("vltItem", "Item 7",
                {{"ID", "Item 7"}, {"Album", "Album 7"}, {"Crop", kit::stringFromRect(cropNumbered(700))}});
    EXPECT_TRUE(items[7]->hasCrop());
    EXPECT_NEAR(items[7]->crop().origin.x, cropNumbered(700).origin.x, 1e-9);
    EXPECT_EQ(items[7]->storage(), Storage::read);
    // Only Item 7 was read, so exactly one fewer item is unread.
    EXPECT_EQ(unreadCount(items), count - 1);
    EXPECT_FALSE(log.contains("cannot be read"));

    // Saving the album writes its list without reading the items it lists.
    album->setName("Renamed");
    EXPECT_EQ(storedItemIDs("Album 7"), IDsOf(items));
    EXPECT_EQ(unreadCount(items), count - 1);
}

TEST(ListedItems, AnUnreadableRecordIsFoundOnFirstUseKeptListedAndNeverSavedOver) {
    struct Case {
        const char* name;
        // When empty, the record file is deleted instead of overwritten.
        std::optional<std::string> damage; // nothing: the record file is missing
    };
    // Three kinds of bad content plus a missing file; each must lead to the same handling.
    const Case cases[] = {
        {"truncated binary list", std::string("bplist00\x01\x02")},
        {"text", std::string("not a property list")},
        {"not a dictionary", std::string("<plist><array><string>x</string></array></plist>")},
        {"missing", std::nullopt},
    };
    TemporaryHome home;
    vltAlbumController::controller();
    // Each case gets its own album, starting at Album 20, so the cases never share a list.
    int number = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string good = storedPhoto(0x40a040), damaged = storedPhoto(0x2050c0);
        std::string record = folderOf("vltItem", damaged) + "/properties";
        if (c.damage)
            ASSERT_TRUE(kit::writeFileAtomically(record, kit::Bytes(c.damage->begin(), c.damage->end())));
        else
            ASSERT_EQ(::unlink(record.c_str()), 0);
        std::string albumID = "Album " + std::to_string(number++);
        writeAlbum(albumID, {good, damaged});

        LogCapture log;
        auto album = vltAlbum::recordForID(albumID);
        ASSERT_EQ(IDsOf(album->items()), (std::vector<std::string>{good, damaged}));
        vltItemPtr item = album->items()[1];
        // Listing reads no record, so no error is logged yet.
        EXPECT_FALSE(log.contains("cannot be read"));

        // First use finds it: no picture, though its rendition files are whole, as its edits are unknown.
        EXPECT_EQ(item->thumb(), nullptr);
        EXPECT_EQ(item->preview(), nullptr);
        EXPECT_EQ(item->image(), nullptr);
        EXPECT_EQ(item->storage(), Storage::unreadable);
        EXPECT_TRUE(log.contains("item '" + damaged + "' of album '" + albumID +
                                 "' cannot be read; kept in the album"));
        // No stored record is given for the damaged ID.
        EXPECT_EQ(vltItem::storedRecordForID(damaged), nullptr);
        EXPECT_NE(album->items()[0]->thumb(), nullptr) << "its neighbour shows";

        // The album's saves keep it in its place; its own saves are refused.
        std::string added = storedPhoto(0xc04020);
        album->addItem(vltItem::recordForID(added));
        album->setName("Renamed");
        EXPECT_EQ(storedItemIDs(albumID), (std::vector<std::string>{good, damaged, added}));
        // The item's own save is refused: it keeps needing a save and its file is left byte for
        // byte, or still absent.
        item->setNeedsToSave();
        EXPECT_TRUE(item->needsToSave());
        EXPECT_TRUE(log.contains("cannot save vltItem '" + damaged + "'"));
        if (c.damage)
            EXPECT_EQ(kit::readFile(record).value(), kit::Bytes(c.damage->begin(), c.damage->end()));
        else
            EXPECT_FALSE(kit::pathExists(record));
    }
}

TEST(ListedItems, TheListHoldingAnItemDecidesItsAlbumWhenItsRecordIsReadLater) {
    TemporaryHome home;
    vltAlbumController::controller();
    // One record names another album, as a move cut short leaves it; the other names the one listing it.
    writeRecord("vltItem", "Item 1", {{"ID", "Item 1"}, {"Album", "Album 9"}});
    writeRecord("vltItem", "Item 2", {{"ID", "Item 2"}, {"Album", "Album 8"}});
    writeAlbum("Album 8", {"Item 1", "Item 2"});
    writeAlbum("Album 9", {});
    auto album = vltAlbum::recordForID("Album 8");
    auto first = album->items()[0], second = album->items()[1];

    EXPECT_TRUE(first->readIfNeeded());
    EXPECT_EQ(first->album(), album);

    // Taken out before its record was read: the read that the save needs must not put it back.
    album->removeItem(second);
    EXPECT_EQ(second->album(), nullptr);
    EXPECT_EQ(storedRecord("vltItem", "Item 2").count("Album"), 0u);
    EXPECT_EQ(storedItemIDs("Album 8"), std::vector<std::string>{"Item 1"});
}

TEST(ListedItems, TheTrashListsItsItemsUnreadAndStillKnowsWhereEachCameFrom) {
    TemporaryHome home;
    // These records are written before the controller exists, so the trash is loaded from them.
    writeRecord("vltItem", "Item 1", {{"ID", "Item 1"}, {"Album", "Trash"}, {"Previous Album", "Album 5"}});
    writeRecord("vltItem", "Item 2", {{"ID", "Item 2"}, {"Album", "Trash"}, {"Previous Album", "Album 6"}});
    writeRecord("vltTrash", "Trash", {{"ID", "Trash"}, {"Items", kit::PlistArray{"Item 1", "Item 2"}}});
    writeAlbum("Album 5", {});
    writeAlbum("Album 6", {});
    vltAlbumController::controller();
    auto trash = vltTrash::trash();
    ASSERT_EQ(IDsOf(trash->items()), (std::vector<std::string>{"Item 1", "Item 2"}));
    EXPECT_EQ(unreadCount(trash->items()), 2);

    auto album = vltAlbum::recordForID("Album 6");
    // deletedItems lists trashed items whose Previous Album is Album 6; only Item 2 qualifies.
    EXPECT_EQ(IDsOf(album->deletedItems()), std::vector<std::string>{"Item 2"});
    // The restore moves Item 2 between the stored lists and rewrites its record with Album 6 and
    // no Previous Album.
    album->restoreAllItemsFromTrash();
    EXPECT_EQ(storedItemIDs("Album 6"), std::vector<std::string>{"Item 2"});
    EXPECT_EQ(storedItemIDs("Trash", "vltTrash"), std::vector<std::string>{"Item 1"});
    auto restored = storedRecord("vltItem", "Item 2");
    EXPECT_EQ(*restored["Album"].asString(), "Album 6");
    EXPECT_EQ(restored.count("Previous Album"), 0u);
}

TEST(ListedItems, AnOpenedAlbumMakesOnlyTheItemsAskedForAndWritesNothing) {
    TemporaryHome home;
    vltAlbumController::controller();
    const int count = 200;
    std::vector<std::string> listed;
    for (int n = 0; n < count; ++n) {
        std::string ID = "Item " + std::to_string(n);
        writeRecord("vltItem", ID, {{"ID", ID}, {"Album", "Album 7"}});
        listed.push_back(ID);
    }
    // Item 500 belongs to Album 8; it shows that indexOfItem rejects an item this album does not
    // list.
    writeRecord("vltItem", "Item 500", {{"ID", "Item 500"}, {"Album", "Album 8"}});
    // The first has its pictures: the icon stored with the album stands for them.
    listed.front() = storedPhoto(0xa06020);
    auto icon = kit::encodeJpeg(*testing_support::makeSolidImage(44, 44, 0x2060a0), 0.8);
    ASSERT_TRUE(icon.ok());
    // The album record carries an icon, so icon() can answer without reading any item.
    writeRecord("vltAlbum", "Album 7",
                {{"ID", "Album 7"},
                 {"Name", "Seven"},
                 {"Items", kit::PlistArray(listed.begin(), listed.end())},
                 {"Icon", icon.value()}});
    // Snapshot of the album record, used to show that opening the album writes nothing.
    kit::PlistDictionary stored = storedRecord("vltAlbum", "Album 7");
    // Listed before the album opens, as an item of the trash that came from it would be.
    vltItemPtr live = vltItem::recordForID("Item 150");
    const auto& registry = vltRecord::dictionaryForRecordClass("vltItem");
    std::size_t madeBefore = registry.size();

    LogCapture log;
    auto album = vltAlbum::recordForID("Album 7");
    EXPECT_EQ(album->itemCount(), std::size_t(count));
    EXPECT_EQ(registry.size(), madeBefore) << "counting makes no item";
    // itemAt(199) makes only that one item: the registry grows by one and the item stays unread.
    vltItemPtr item = album->itemAt(199);
    EXPECT_EQ(item->ID(), "Item 199");
    EXPECT_EQ(item->album(), album);
    EXPECT_EQ(item->storage(), Storage::unread);
    EXPECT_EQ(registry.size(), madeBefore + 1);
    EXPECT_EQ(album->indexOfItem(live), std::optional<std::size_t>(150))
        << "found in its place, not made again";
    EXPECT_EQ(album->indexOfItem(vltItem::recordForID("Item 500")), std::nullopt) << "another album's";
    EXPECT_NE(album->icon(), nullptr);
    EXPECT_EQ(storedRecord("vltAlbum", "Album 7"), stored) << "opening the album writes nothing";
    EXPECT_FALSE(log.contains("saving items"));

    // Asking for every item makes the rest, keeping those already made.
    std::uint64_t revision = album->listRevision();
    const auto& items = album->items();
    ASSERT_EQ(items.size(), std::size_t(count));
    EXPECT_EQ(items[199], item);
    EXPECT_EQ(items[150], live);
    EXPECT_EQ(album->listRevision(), revision) << "reading the list leaves it as it is";
    album->removeItem(item);
    EXPECT_NE(album->listRevision(), revision);
    EXPECT_EQ(album->itemCount(), std::size_t(count - 1));
}

TEST(ListedItems, ListsCheckedAtLaunchStillFindTheFoldersMadeSince) {
    TemporaryHome home;
    writeRecord("vltItem", "Item 2", {{"ID", "Item 2"}, {"Album", "Album 7"}});
    // At launch only Item 2 has a folder. Item 1 gets its folder later, Item 3 never gets one, and
    // Item 2 is listed twice.
    writeAlbum("Album 7", {"Item 1", "Item 2", "Item 3", "Item 2"});
    vltAlbumController::controller();
    auto album = vltAlbum::recordForID("Album 7");
    // The album has not loaded yet, so its items are not resolved until items() is called.
    ASSERT_FALSE(album->hasLoaded());
    // Put back while the application runs, after the lists were checked.
    writeRecord("vltItem", "Item 1", {{"ID", "Item 1"}, {"Album", "Album 7"}});

    LogCapture log;
    // Resolving at first use finds Item 1's new folder, leaves Item 3 out and drops the repeated
    // Item 2.
    EXPECT_EQ(IDsOf(album->items()), (std::vector<std::string>{"Item 1", "Item 2"}));
    EXPECT_TRUE(log.contains("'Item 3' of album 'Album 7' is gone; left out"));
    EXPECT_EQ(storedItemIDs("Album 7"), (std::vector<std::string>{"Item 1", "Item 2"}))
        << "the list is mended";
}
