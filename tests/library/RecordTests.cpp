#include "kit/foundation/Files.h"
#include "library/vltAlbum.h"
#include "library/vltItem.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using testing_support::LogCapture;
using testing_support::TemporaryHome;

namespace {

ino_t inodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

kit::PlistDictionary storedList(const std::string& path) {
    auto list = kit::readPropertyListFile(path);
    EXPECT_TRUE(list.ok()) << path;
    return list && list.value().asDictionary() ? *list.value().asDictionary() : kit::PlistDictionary();
}

} // namespace

TEST(Record, EmptyIDFindsNothing) {
    TemporaryHome home;
    EXPECT_EQ(vltAlbum::recordForID(""), nullptr);
    EXPECT_EQ(vltItem::recordForID(""), nullptr);
    EXPECT_FALSE(kit::pathExists(home.documents() + "/vltAlbum/"));
}

TEST(Record, SavingGivesAnIDThenWritesABinaryPropertyList) {
    TemporaryHome home;
    auto album = vltAlbum::album();
    EXPECT_FALSE(album->hasID());
    album->setName("Trips");
    EXPECT_EQ(album->ID(), "Album 0");
    EXPECT_FALSE(album->needsToSave());

    std::string path = home.documents() + "/vltAlbum/Album 0/properties";
    auto bytes = kit::readFile(path);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes.value().begin(), bytes.value().begin() + 8), "bplist00");
    EXPECT_EQ(*storedList(path)["Name"].asString(), "Trips");
}

TEST(Record, FlagAloneWritesNothingUntilSaveIfNeeded) {
    TemporaryHome home;
    auto album = vltAlbum::album();
    album->setNeedsToSave(true);
    album->generateID();
    std::string path = home.documents() + "/vltAlbum/" + album->ID() + "/properties";
    EXPECT_FALSE(kit::pathExists(path));
    album->saveIfNeeded();
    EXPECT_TRUE(kit::pathExists(path));
    EXPECT_FALSE(album->needsToSave());

    ino_t written = inodeOf(path);
    album->saveIfNeeded();
    EXPECT_EQ(inodeOf(path), written) << "nothing to save, nothing written";
}

TEST(Record, SameIDIsOneObjectReadOnce) {
    TemporaryHome home;
    {
        kit::PlistDictionary list{{"ID", "Album 7"}, {"Name", "Stored"}, {"Items", kit::PlistArray{}}};
        ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltAlbum/Album 7"));
        ASSERT_TRUE(kit::writePropertyListFile(home.documents() + "/vltAlbum/Album 7/properties", list,
                                               kit::PlistFormat::binary));
    }
    auto first = vltAlbum::recordForID("Album 7");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->name(), "Stored");

    // A second lookup must not read the file again.
    ASSERT_TRUE(kit::writePropertyListFile(home.documents() + "/vltAlbum/Album 7/properties",
                                           kit::PlistDictionary{{"ID", "Album 7"}, {"Name", "Changed"}},
                                           kit::PlistFormat::binary));
    auto second = vltAlbum::recordForID("Album 7");
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->name(), "Stored");
}

TEST(Record, EachClassHasItsOwnRegistryAndFolder) {
    TemporaryHome home;
    auto album = vltAlbum::recordForID("Shared 1");
    auto item = vltItem::recordForID("Shared 1");
    ASSERT_TRUE(album && item);
    EXPECT_NE(static_cast<vltRecord*>(album.get()), static_cast<vltRecord*>(item.get()));
    EXPECT_EQ(album->classDirectory().value(), home.documents() + "/vltAlbum");
    EXPECT_EQ(item->classDirectory().value(), home.documents() + "/vltItem");
}

TEST(Record, MissingFileMakesAFreshRecordReachableUnderBothIDs) {
    TemporaryHome home;
    auto album = vltAlbum::recordForID("Album 99");
    ASSERT_TRUE(album);
    EXPECT_EQ(album->ID(), "Album 0");
    EXPECT_EQ(vltAlbum::recordForID("Album 99"), album);
    EXPECT_EQ(vltAlbum::recordForID("Album 0"), album);
    EXPECT_EQ(vltAlbum::storedRecordForID("Album 42"), nullptr);
}

TEST(Record, FailedSaveIsLoggedAndStaysPending) {
    TemporaryHome home;
    auto album = vltAlbum::album();
    album->generateID();
    // A folder where the file should go makes the rename fail.
    std::string path = album->path() + "/properties";
    ASSERT_TRUE(kit::createDirectories(path + "/blocker"));

    LogCapture log;
    album->setName("Unsaved");
    EXPECT_TRUE(album->needsToSave());
    EXPECT_TRUE(log.contains("ERROR: ")) << "a failed save is reported";
    EXPECT_TRUE(log.contains(path));

    ASSERT_TRUE(kit::removeTree(path));
    album->saveIfNeeded();
    EXPECT_FALSE(album->needsToSave());
    EXPECT_EQ(*storedList(path)["Name"].asString(), "Unsaved");
}

TEST(Record, FolderThatCannotBeMadeFailsTheSave) {
    TemporaryHome home;
    // A file where the class folder belongs.
    ASSERT_TRUE(kit::createDirectories(home.documents()));
    ASSERT_TRUE(kit::writeFileAtomically(home.documents() + "/vltItem", kit::Bytes{1}));
    auto item = vltItem::recordForID("Item 5");
    LogCapture log;
    EXPECT_FALSE(item->save());
    EXPECT_TRUE(item->needsToSave());
    EXPECT_TRUE(log.contains("ERROR: "));
}

TEST(Record, DamagedPropertiesNeverCrash) {
    struct Case {
        const char* name;
        kit::Bytes bytes;
    };
    const std::string bplist = "bplist00";
    const Case cases[] = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"truncated binary", kit::Bytes(bplist.begin(), bplist.end())},
        {"truncated xml", kit::Bytes{'<', '?', 'x', 'm', 'l', ' ', 'v', 'e', 'r'}},
    };
    TemporaryHome home;
    int number = 100;
    for (const auto& c : cases) {
        std::string ID = "Item " + std::to_string(number++);
        ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltItem/" + ID));
        ASSERT_TRUE(kit::writeFileAtomically(home.documents() + "/vltItem/" + ID + "/properties", c.bytes));
        LogCapture log;
        EXPECT_EQ(vltItem::storedRecordForID(ID), nullptr) << c.name;
        auto item = vltItem::recordForID(ID);
        ASSERT_TRUE(item) << c.name;
        EXPECT_FALSE(item->hasCrop()) << c.name;
    }
}

TEST(Record, WrongTypesInEveryKeyReadAsMissing) {
    TemporaryHome home;
    kit::PlistDictionary list{
        {"ID", kit::PlistArray{1, 2}},  {"Album", 12},       {"Previous Album", kit::PlistDictionary{}},
        {"Ignore Preview File", "yes"}, {"Presets", "none"}, {"Crop", 3.5}};
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltItem/Item 8"));
    ASSERT_TRUE(kit::writePropertyListFile(home.documents() + "/vltItem/Item 8/properties", list,
                                           kit::PlistFormat::binary));
    auto item = vltItem::recordForID("Item 8");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->album(), nullptr);
    EXPECT_EQ(item->restoreAlbum(), nullptr);
    EXPECT_FALSE(item->ignorePreviewFile());
    EXPECT_FALSE(item->hasCrop());

    kit::PlistDictionary albumList{{"Name", 5},
                                   {"Items", kit::PlistArray{7, "Item 404", kit::PlistDictionary{}}},
                                   {"Primary", "YES"},
                                   {"Icon", "not data"}};
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltAlbum/Album 3"));
    ASSERT_TRUE(kit::writePropertyListFile(home.documents() + "/vltAlbum/Album 3/properties", albumList,
                                           kit::PlistFormat::xml));
    auto album = vltAlbum::recordForID("Album 3");
    ASSERT_TRUE(album);
    EXPECT_EQ(album->name(), "");
    EXPECT_FALSE(album->primary());
    EXPECT_TRUE(album->items().empty());
    EXPECT_EQ(album->icon(), nullptr);
}
