/*
 * Tests that vltLibraryRepair::repair mends a library that interrupted processes left half-written
 * on disk. Before each test, the fixture writes album records, item records, photos and stray
 * folders straight into a temporary home. The first test checks the repair report's counts, which
 * folders are removed and where each item ends up. The second test checks that the mended album
 * list is written back to disk and that a second run finds nothing more to do.
 */
#include "kit/foundation/Files.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltLibraryRepair.h"
#include "library/vltTrash.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <algorithm>
#include <gtest/gtest.h>

using testing_support::LogCapture;
using testing_support::TemporaryHome;

namespace {

// A library on disk as processes killed at different moments leave it.
class LibraryRepair : public testing::Test {
protected:
    void SetUp() override {
        // Album 0 is flagged Main and Primary and is expected to be the controller's main album.
        // It lists only Item 0, so Item 1 and Item 2 must be added to its list by the repair.
        writeRecord("vltAlbum", "Album 0",
                    {{"ID", "Album 0"},
                     {"Name", "Main Album"},
                     {"Main", true},
                     {"Primary", true},
                     {"Items", kit::PlistArray{"Item 0"}}});
        // Album 1's list is empty although Item 7's record names it, so Item 7 must be put back
        // into it.
        writeRecord("vltAlbum", "Album 1",
                    {{"ID", "Album 1"}, {"Name", "Trips"}, {"Items", kit::PlistArray{}}});
        writeItem("Item 0", {{"ID", "Item 0"}, {"Album", "Album 0"}});
        // Written, but the album's list was not: it goes back where its record says.
        writeItem("Item 1", {{"ID", "Item 1"}, {"Album", "Album 0"}});
        writeItem("Item 7", {{"ID", "Item 7"}, {"Album", "Album 1"}});
        // No trash record is written, yet the test expects the trash to list Item 6 and to restore
        // it to Album 0.
        writeItem("Item 6", {{"ID", "Item 6"}, {"Album", "Trash"}, {"Previous Album", "Album 0"}});
        // The photo was copied, the record never written.
        writePhoto("Item 2");
        // Nothing usable: a temporary file, and an empty folder.
        ASSERT_TRUE(kit::createDirectories(itemFolder("Item 3")));
        ASSERT_TRUE(kit::writeFileAtomically(itemFolder("Item 3") + "/.image.jpg.tmp", kit::Bytes{1, 2}));
        ASSERT_TRUE(kit::createDirectories(itemFolder("Item 4")));
        // A record without its photo is not complete, but not empty either: it stays.
        writeRecord("vltItem", "Item 5", {{"ID", "Item 5"}});
    }

    // Builds the same path that writeRecord builds for class "vltItem", so photos and records of
    // one ID share a folder.
    std::string itemFolder(const std::string& ID) const { return m_home.documents() + "/vltItem/" + ID; }

    void writeRecord(const std::string& recordClass, const std::string& ID,
                     const kit::PlistDictionary& list) {
        std::string folder = m_home.documents() + "/" + recordClass + "/" + ID;
        ASSERT_TRUE(kit::createDirectories(folder));
        // Records are stored as a binary property list named "properties" inside the record's
        // folder; the second test reads Album 0's list back from that file.
        ASSERT_TRUE(kit::writePropertyListFile(folder + "/properties", list, kit::PlistFormat::binary));
    }
    void writePhoto(const std::string& ID) {
        ASSERT_TRUE(kit::createDirectories(itemFolder(ID)));
        // The 32 by 24 size is what the adopted Item 2 must report after the repair.
        testing_support::writeJpeg(itemFolder(ID) + "/image.jpg",
                                   testing_support::makeSolidImage(32, 24, 0x884422));
    }
    void writeItem(const std::string& ID, const kit::PlistDictionary& list) {
        writeRecord("vltItem", ID, list);
        writePhoto(ID);
    }

    // Sorts the IDs so that the comparisons do not depend on the order the repair appended items
    // in.
    static std::vector<std::string> IDsOf(const vltAlbumPtr& album) {
        std::vector<std::string> IDs;
        for (const auto& item : album->items())
            IDs.push_back(item->ID());
        std::sort(IDs.begin(), IDs.end());
        return IDs;
    }

    TemporaryHome m_home;
};

} // namespace

TEST_F(LibraryRepair, RemovesEmptyFoldersAndPutsBackEveryCompleteItem) {
    LogCapture log;
    auto report = vltLibraryRepair::repair();
    // The two removed folders are Item 3 (only a temporary file) and Item 4 (empty). Item 5 keeps
    // its folder because it has a record.
    EXPECT_EQ(report.removedFolders, 2);
    // Four items are restored: Items 1 and 2 into the main album, Item 7 into Album 1 and Item 6
    // into the trash.
    EXPECT_EQ(report.restoredItems, 4);
    EXPECT_FALSE(kit::pathExists(itemFolder("Item 3")));
    EXPECT_FALSE(kit::pathExists(itemFolder("Item 4")));
    EXPECT_TRUE(kit::pathExists(itemFolder("Item 5") + "/properties"));
    EXPECT_TRUE(log.contains("Put back 'Item 1' into 'Main Album'"));

    auto& controller = vltAlbumController::controller();
    EXPECT_EQ(IDsOf(controller.mainAlbum()), (std::vector<std::string>{"Item 0", "Item 1", "Item 2"}));
    EXPECT_EQ(IDsOf(vltAlbum::recordForID("Album 1")), std::vector<std::string>{"Item 7"});
    EXPECT_EQ(IDsOf(vltTrash::trash()), std::vector<std::string>{"Item 6"});
    // Item 6's Previous Album is Album 0, so its restore album is the same object as the main
    // album.
    EXPECT_EQ(vltItem::recordForID("Item 6")->restoreAlbum(), controller.mainAlbum());
    // The photo without a record kept its folder and its ID.
    auto adopted = vltItem::recordForID("Item 2");
    EXPECT_EQ(adopted->imageSize(), (kit::Size{32, 24}));
    EXPECT_TRUE(kit::pathExists(itemFolder("Item 2") + "/properties"));
}

TEST_F(LibraryRepair, WhatItMendedIsStoredAndASecondRunFindsNothing) {
    vltLibraryRepair::repair();
    auto stored = kit::readPropertyListFile(m_home.documents() + "/vltAlbum/Album 0/properties");
    ASSERT_TRUE(stored);
    // Reads the list from the file rather than the live album, to prove the repair saved it; 3 is
    // Items 0, 1 and 2.
    const auto& items = *stored.value().asDictionary()->at("Items").asArray();
    EXPECT_EQ(items.size(), 3u);
    auto again = vltLibraryRepair::repair();
    // Both counts must be zero, because the first run left nothing to remove or put back.
    EXPECT_EQ(again.removedFolders + again.restoredItems, 0);
}
