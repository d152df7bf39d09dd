/*
 * Exercises albums, items and the trash, trash-restore and permanent-trash albums through the
 * singleton album controller and the per-class record registries looked up with recordForID. Each
 * test runs in a TemporaryHome, so the controller starts from that home's documents and
 * preferences. writeAlbumFile plants album property lists on disk to stand for state left by an
 * earlier run. Checks read the stored lists back with stored and storedItemIDs, so they test what
 * was saved, not just what is in memory.
 */
#include "core/_vltPrefs.h"
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vlPermanentTrash.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltNameOrder.h"
#include "library/vltRestore.h"
#include "library/vltTrash.h"
#include "tests/library/LibraryTestSupport.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using library_testing::IDsOf;
using library_testing::stored;
using library_testing::storedItemIDs;
using testing_support::LogCapture;
using testing_support::TemporaryHome;

namespace {

// A 40 × 30 solid image whose colour later shows up in album icons. The helper returns a value, so
// it uses EXPECT rather than ASSERT.
vltItemPtr newItem(std::uint32_t rgb = 0x336699) {
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(40, 30, rgb));
    EXPECT_TRUE(item.ok());
    return item.value();
}

// Touches the controller first so that its start-up, which makes the main album in an empty home,
// runs before this album is created and added.
vltAlbumPtr newAlbum(const std::string& name, int items) {
    vltAlbumController::controller();
    auto album = vltAlbum::album();
    album->setName(name);
    for (int i = 0; i < items; ++i)
        album->addItem(newItem());
    vltAlbumController::controller().addAlbum(album);
    return album;
}

// Writes a binary property list at documents/vltAlbum/ID/properties, the layout album paths use. A
// failing ASSERT here stops only this helper, not the calling test.
void writeAlbumFile(const std::string& documents, const std::string& ID, const kit::PlistDictionary& list) {
    ASSERT_TRUE(kit::createDirectories(documents + "/vltAlbum/" + ID));
    ASSERT_TRUE(kit::writePropertyListFile(documents + "/vltAlbum/" + ID + "/properties", list,
                                           kit::PlistFormat::binary));
}

} // namespace

TEST(AlbumController, FirstLaunchMakesOneMainAndPrimaryAlbum) {
    TemporaryHome home;
    auto& controller = vltAlbumController::controller();
    ASSERT_EQ(controller.albums().size(), 1u);
    auto main = controller.albums()[0];
    EXPECT_EQ(main->name(), "Main Album");
    EXPECT_TRUE(main->main());
    EXPECT_TRUE(main->primary());
    EXPECT_EQ(controller.mainAlbum(), main);
    EXPECT_EQ(controller.primaryAlbum(), main);
    // Stored at once, so it is the same album at the next start.
    auto list = stored(main->path() + "/properties");
    EXPECT_EQ(*list["Name"].asString(), "Main Album");
    EXPECT_EQ(list["Main"].asBool(), true);
    EXPECT_EQ(list["Primary"].asBool(), true);
}

// Two stored albums claim to be main and primary. "First" keeps both roles and "Second" is
// demoted. A properties file with no keys still becomes an album, while a folder with no file is
// skipped, which leaves three albums.
TEST(AlbumController, SecondMainAndPrimaryAlbumsAreDemoted) {
    TemporaryHome home;
    kit::PlistArray none;
    writeAlbumFile(
        home.documents(), "Album 1",
        {{"ID", "Album 1"}, {"Name", "First"}, {"Main", true}, {"Primary", true}, {"Items", none}});
    writeAlbumFile(
        home.documents(), "Album 2",
        {{"ID", "Album 2"}, {"Name", "Second"}, {"Main", true}, {"Primary", true}, {"Items", none}});
    writeAlbumFile(home.documents(), "Broken", {});
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltAlbum/No file"));

    auto& controller = vltAlbumController::controller();
    // The album without keys is kept under its folder's name; the folder without a file is skipped.
    ASSERT_EQ(controller.albums().size(), 3u);
    EXPECT_EQ(vltAlbum::recordForID("Broken")->ID(), "Broken");
    EXPECT_EQ(controller.mainAlbum()->name(), "First");
    EXPECT_EQ(controller.primaryAlbum()->name(), "First");
    auto second = vltAlbum::recordForID("Album 2");
    EXPECT_FALSE(second->main());
    EXPECT_FALSE(second->primary());
}

// Numbers compare by value and letters ignore case first, so the order is 1, 2, 10, and "Main
// Album" comes after every name starting with A.
TEST(AlbumController, AlbumsSortByNameWithNumbersByValue) {
    TemporaryHome home;
    newAlbum("Album 10", 0);
    newAlbum("album 2", 0);
    newAlbum("Album 1", 0);
    std::vector<std::string> names;
    for (const auto& album : vltAlbumController::controller().albums())
        names.push_back(album->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Album 1", "album 2", "Album 10", "Main Album"}));
}

TEST(NameOrder, CasesOfTheOrder) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Ties after the case-insensitive comparison are broken so that "A" sorts before "a" and "x09"
    // before "x9". Text after an equal number still decides, as with "Trip 2 b" after "Trip 2 a".
    const Case cases[] = {
        {"Album 1", "album 2", -1}, {"album 2", "Album 10", -1}, {"a", "A", 1}, {"A", "a", -1},
        {"x9", "x09", 1},           {"x09", "x9", -1},           {"", "a", -1}, {"same", "same", 0},
        {"Trip 2 b", "Trip 2 a", 1}};
    for (const auto& c : cases)
        EXPECT_EQ(vltNameOrder(c.a, c.b), c.order) << c.a << " vs " << c.b;
}

TEST(Album, NewAlbumIsStoredAtOnceEvenWhenEmpty) {
    TemporaryHome home;
    auto album = newAlbum("Trips", 0);
    auto list = stored(album->path() + "/properties");
    EXPECT_EQ(*list["Name"].asString(), "Trips");
    EXPECT_TRUE(list["Items"].asArray()->empty());
}

TEST(Album, AddingAnItemAlreadyThereChangesAndSavesNothing) {
    TemporaryHome home;
    auto album = newAlbum("Trips", 2);
    std::string path = album->path() + "/properties";
    // If the file had been rewritten by replacement its inode would change, so an equal st_ino
    // shows that no save happened.
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    album->addItem(album->items()[1]);
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was rewritten";
    EXPECT_EQ(album->items().size(), 2u);
}

// A move rewrites three records: the list of the album left, the list of the album joined, and the
// item's own Album key.
TEST(Album, MovingAnItemUpdatesBothAlbumsAndTheItem) {
    TemporaryHome home;
    auto from = newAlbum("From", 2);
    auto to = newAlbum("To", 0);
    auto moved = from->items()[0];
    to->addItem(moved);
    EXPECT_EQ(moved->album(), to);
    EXPECT_EQ(storedItemIDs(from->path()), IDsOf(from->items()));
    EXPECT_EQ(storedItemIDs(to->path()), std::vector<std::string>{moved->ID()});
    auto itemList = stored(moved->path() + "/properties");
    EXPECT_EQ(*itemList["Album"].asString(), to->ID());
}

// Changing the primary flag and the name saves the album without loading its items. The saved list
// is the one read from the file, not an empty one.
TEST(Album, NeverOpenedAlbumKeepsItsStoredItems) {
    TemporaryHome home;
    writeAlbumFile(home.documents(), "Album 4",
                   {{"ID", "Album 4"}, {"Name", "Old"}, {"Items", kit::PlistArray{"Item 1", "Item 2"}}});
    auto album = vltAlbum::recordForID("Album 4");
    album->setPrimary(true);
    album->setName("Renamed");
    EXPECT_FALSE(album->hasLoaded());
    // The new name is stored at once, and the item list as it was read.
    auto list = stored(home.documents() + "/vltAlbum/Album 4/properties");
    EXPECT_EQ(*list["Name"].asString(), "Renamed");
    EXPECT_EQ(list["Primary"].asBool(), true);
    EXPECT_EQ(storedItemIDs(home.documents() + "/vltAlbum/Album 4"),
              (std::vector<std::string>{"Item 1", "Item 2"}));
}

// "Item 404" has no folder, so it is dropped, logged, and left out of the rewritten list. The
// preferences counter read before and after shows that no record was created for it.
TEST(Album, ListedItemWithoutFolderIsLeftOutAndTheListMended) {
    TemporaryHome home;
    auto kept = newItem();
    ASSERT_TRUE(kept->save());
    writeAlbumFile(
        home.documents(), "Album 5",
        {{"ID", "Album 5"}, {"Name", "Holes"}, {"Items", kit::PlistArray{"Item 404", kept->ID()}}});
    int counterBefore = 0;
    {
        auto list = stored(home.library() + "/Preferences/velarin-touch.plist");
        counterBefore = int(list["itemID"].asInteger().value_or(0));
    }
    LogCapture log;
    auto album = vltAlbum::recordForID("Album 5");
    ASSERT_EQ(album->items().size(), 1u);
    EXPECT_EQ(album->items()[0], kept);
    EXPECT_TRUE(log.contains("Item 404"));
    EXPECT_EQ(storedItemIDs(album->path()), std::vector<std::string>{kept->ID()});
    auto list = stored(home.library() + "/Preferences/velarin-touch.plist");
    EXPECT_EQ(list["itemID"].asInteger().value_or(0), counterBefore) << "no phantom item took an ID";
    EXPECT_FALSE(kit::pathExists(home.documents() + "/vltItem/Item 404"));
}

// Folders already on disk are skipped when a new ID is chosen, so with 0 and 1 taken the next ID
// is "Album 2".
TEST(Album, IDsSkipFoldersAlreadyOnDisk) {
    TemporaryHome home;
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltAlbum/Album 0"));
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltAlbum/Album 1"));
    auto album = vltAlbum::album();
    album->generateID();
    EXPECT_EQ(album->ID(), "Album 2");
}

// An empty album has no icon. With items, the icon is 44 wide and made from the first item, so its
// centre is red rather than blue, and it is stored in the properties as image data.
TEST(Album, IconIsTheFirstItemsMicrothumbAndIsStored) {
    TemporaryHome home;
    auto album = newAlbum("Icons", 0);
    EXPECT_EQ(album->icon(), nullptr);
    album->addItem(newItem(0xff0000));
    album->addItem(newItem(0x0000ff));
    auto icon = album->icon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width(), 44);
    auto pixel = testing_support::pixelAt(*icon, 22, 22);
    EXPECT_GT(pixel.red, 200);
    EXPECT_LT(pixel.blue, 60);
    auto list = stored(album->path() + "/properties");
    ASSERT_TRUE(list["Icon"].asData());
    EXPECT_GT(list["Icon"].asData()->size(), 100u);
}

// Sending an album to the trash moves every item into the trash album. Each item keeps its
// original album as the restore target, both in memory and as "Previous Album" on disk. Restoring
// moves them all back and clears those targets.
TEST(Trash, SendingAnAlbumMovesItsItemsAndRestoringBringsThemBack) {
    TemporaryHome home;
    auto album = newAlbum("Trip", 3);
    auto original = IDsOf(album->items());
    album->sendToTrash();

    auto trash = vltTrash::trash();
    EXPECT_TRUE(album->inTrash());
    EXPECT_TRUE(album->items().empty());
    EXPECT_EQ(IDsOf(trash->items()), original);
    for (const auto& item : trash->items()) {
        EXPECT_EQ(item->album(), trash);
        EXPECT_EQ(item->restoreAlbum(), album);
        auto list = stored(item->path() + "/properties");
        EXPECT_EQ(*list["Album"].asString(), "Trash");
        EXPECT_EQ(*list["Previous Album"].asString(), album->ID());
    }
    EXPECT_EQ(stored(album->path() + "/properties")["In Trash"].asBool(), true);
    EXPECT_EQ(storedItemIDs(home.documents() + "/vltTrash/Trash"), original);
    EXPECT_EQ(IDsOf(album->deletedItems()), original);

    album->restoreFromTrash();
    EXPECT_FALSE(album->inTrash());
    EXPECT_EQ(IDsOf(album->items()), original);
    EXPECT_TRUE(trash->items().empty());
    for (const auto& item : album->items())
        EXPECT_EQ(item->restoreAlbum(), nullptr);
}

// Restoring a single item is enough to take its album out of the trash. The other item stays in
// the trash.
TEST(Trash, RestoringOneItemTakesTheAlbumOutOfTheTrash) {
    TemporaryHome home;
    auto album = newAlbum("Trip", 2);
    album->sendToTrash();
    vltRestore::restore()->addItem(vltTrash::trash()->items()[0]);
    EXPECT_FALSE(album->inTrash());
    EXPECT_EQ(album->items().size(), 1u);
    EXPECT_EQ(vltTrash::trash()->items().size(), 1u);
}

// Once a restore album is set, a later non-null value does not replace it, while nullptr clears
// it.
TEST(Trash, RememberedAlbumIsTheFirstOne) {
    TemporaryHome home;
    auto first = newAlbum("A", 1);
    auto second = newAlbum("B", 0);
    auto item = first->items()[0];
    vltTrash::trash()->addItem(item);
    item->setRestoreAlbum(second);
    EXPECT_EQ(item->restoreAlbum(), first);
    item->setRestoreAlbum(nullptr);
    EXPECT_EQ(item->restoreAlbum(), nullptr);
}

// Trashing the primary album moves the primary role back to the main album.
TEST(Trash, SendingThePrimaryAlbumMakesTheMainAlbumPrimary) {
    TemporaryHome home;
    auto album = newAlbum("Trip", 1);
    auto& controller = vltAlbumController::controller();
    controller.setPrimaryAlbum(album);
    EXPECT_FALSE(controller.mainAlbum()->primary());
    album->sendToTrash();
    EXPECT_EQ(controller.primaryAlbum(), controller.mainAlbum());
    EXPECT_TRUE(controller.mainAlbum()->primary());
    EXPECT_FALSE(album->primary());
}

TEST(Trash, DeletingTheLastItemsForGoodCullsTheAlbum) {
    TemporaryHome home;
    auto album = newAlbum("Trip", 2);
    std::string folder = album->path();
    album->sendToTrash();
    std::vector<std::string> itemFolders;
    // Iterates over a copy, because each move into the permanent trash takes the item out of the
    // list being walked.
    for (const auto& item : std::vector<vltItemPtr>(vltTrash::trash()->items())) {
        itemFolders.push_back(item->path());
        vlPermanentTrash::trash()->addItem(item);
    }
    for (const auto& itemFolder : itemFolders)
        EXPECT_FALSE(kit::pathExists(itemFolder));
    EXPECT_TRUE(vltTrash::trash()->items().empty());

    auto& controller = vltAlbumController::controller();
    // The main album and the emptied, trashed album remain until the cull removes the latter along
    // with its folder.
    EXPECT_EQ(controller.albums().size(), 2u);
    controller.cullDeletedAndEmptyAlbums();
    EXPECT_EQ(controller.albums().size(), 1u);
    EXPECT_FALSE(kit::pathExists(folder));
}

// An item that is not in the trash and has no remembered album stays where it is when moved to
// restore.
TEST(Trash, RestoreWithoutRememberedAlbumLeavesTheItem) {
    TemporaryHome home;
    auto album = newAlbum("Trip", 1);
    auto item = album->items()[0];
    vltRestore::restore()->addItem(item);
    EXPECT_EQ(item->album(), album);
    EXPECT_EQ(album->items().size(), 1u);
}

TEST(Album, BeachAlbumHoldsTheThirteenDemoPhotos) {
    TemporaryHome home;
    auto beach = vltAlbum::beachAlbum();
    EXPECT_EQ(beach->name(), "Beach");
    ASSERT_EQ(beach->items().size(), 13u);
    for (const auto& item : beach->items()) {
        EXPECT_GE(item->imageSize().width, 1600);
        EXPECT_GE(item->imageSize().height, 1200);
        EXPECT_TRUE(kit::pathExists(item->path() + "/thumb.jpg"));
    }
    EXPECT_NE(beach->items()[0]->thumb()->pixelBytes(), beach->items()[1]->thumb()->pixelBytes());
}

TEST(Trash, IsNamedTrashAndShowsTheTrashImage) {
    TemporaryHome home;
    auto trash = vltTrash::trash();
    EXPECT_EQ(trash->name(), "Trash");
    EXPECT_EQ(trash->ID(), "Trash");
    auto icon = trash->icon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), (kit::Size{44, 44}));
}

// The damaged record holds only the six header bytes of a binary property list. It is removed from
// the item registry so that the album meets it as a fresh process would.
TEST(Album, ListedItemWithAnUnreadableRecordStaysListedInItsPlace) {
    TemporaryHome home;
    auto first = newItem(), damaged = newItem(), last = newItem();
    for (const auto& item : {first, damaged, last})
        ASSERT_TRUE(item->save());
    writeAlbumFile(home.documents(), "Album 6",
                   {{"ID", "Album 6"},
                    {"Name", "Damaged"},
                    {"Items", kit::PlistArray{first->ID(), damaged->ID(), "Item 404", last->ID()}}});
    std::string damagedRecord = home.documents() + "/vltItem/" + damaged->ID() + "/properties";
    ASSERT_TRUE(kit::writeFileAtomically(damagedRecord, kit::Bytes{'b', 'p', 'l', 'i', 's', 't'}));
    // A fresh process would not know the damaged item yet.
    vltRecord::dictionaryForRecordClass("vltItem").erase(damaged->ID());

    LogCapture log;
    auto album = vltAlbum::recordForID("Album 6");
    // Listed with the others, it is found unreadable when first used, and shows no picture.
    ASSERT_EQ(IDsOf(album->items()), (std::vector<std::string>{first->ID(), damaged->ID(), last->ID()}));
    EXPECT_EQ(album->items()[1]->thumb(), nullptr);
    EXPECT_TRUE(log.contains("'" + damaged->ID() + "' of album 'Album 6' cannot be read; kept"));

    // Changes to the album keep the unreadable item in its place; the gone one is dropped.
    auto added = newItem();
    // Saving the album keeps the unreadable item in its position and drops the missing "Item 404".
    // The damaged file itself is left byte for byte as it was.
    album->addItem(added);
    album->removeItem(last);
    EXPECT_EQ(storedItemIDs(home.documents() + "/vltAlbum/Album 6"),
              (std::vector<std::string>{first->ID(), damaged->ID(), added->ID()}));
    album->removeItem(first);
    EXPECT_EQ(storedItemIDs(home.documents() + "/vltAlbum/Album 6"),
              (std::vector<std::string>{damaged->ID(), added->ID()}));
    EXPECT_EQ(kit::readFile(damagedRecord).value(), (kit::Bytes{'b', 'p', 'l', 'i', 's', 't'}));
}

// An album is in the registry as soon as it has an ID, even before it is added to the controller.
TEST(AlbumRegistry, EveryAlbumIsRegisteredTheMomentItHasAnID) {
    TemporaryHome home;
    auto& controller = vltAlbumController::controller();
    EXPECT_EQ(vltAlbum::recordForID(controller.mainAlbum()->ID()), controller.mainAlbum());
    auto trips = vltAlbum::album();
    trips->setName("Trips");
    ASSERT_TRUE(trips->hasID());
    EXPECT_EQ(vltAlbum::recordForID(trips->ID()), trips);
    controller.addAlbum(trips);
    auto beach = vltAlbum::beachAlbum();
    controller.addAlbum(beach);
    EXPECT_EQ(vltAlbum::recordForID(beach->ID()), beach);
    EXPECT_EQ(vltAlbum::storedRecordForID(beach->ID()), beach);
}

// Once the folders are gone and both ID counters are back at 0, the reset hands out the old IDs
// again. The registry then returns the new objects for those IDs, not the old ones, and the trash
// is registered again under its ID.
TEST(AlbumRegistry, ResetForgetsTheDeletedAlbumsAndItems) {
    TemporaryHome home;
    auto& controller = vltAlbumController::controller();
    auto oldMain = controller.mainAlbum();
    auto oldItem = newItem();
    oldMain->addItem(oldItem);
    std::string reusedAlbumID = oldMain->ID(), reusedItemID = oldItem->ID();
    // What deleting all data does before it resets the albums.
    for (const char* folder : {"vltAlbum", "vltItem", "vltTrash"})
        ASSERT_TRUE(kit::removeTree(home.documents() + "/" + folder));
    _vltPrefs::prefs().setAlbumID(0);
    _vltPrefs::prefs().setItemID(0);
    controller.resetAllAlbums();

    ASSERT_EQ(controller.mainAlbum()->ID(), reusedAlbumID);
    EXPECT_EQ(vltAlbum::recordForID(reusedAlbumID), controller.mainAlbum());
    EXPECT_NE(controller.mainAlbum(), oldMain);
    auto newPhoto = newItem();
    EXPECT_EQ(newPhoto->ID(), reusedItemID);
    EXPECT_EQ(vltItem::recordForID(reusedItemID), newPhoto);
    EXPECT_EQ(vltAlbum::recordForID(vltTrash::trashID), vltTrash::trash());
}

TEST(Album, AStoredIconClaimingAHugeSizeIsNotDecodedAndIsMadeAnew) {
    TemporaryHome home;
    auto item = newItem(0x20a040);
    ASSERT_TRUE(item->save());
    // A JPEG claiming 14000 x 14000 in a few hundred bytes where a 44 x 44 icon belongs.
    kit::Bytes hostile = testing_support::jpegClaimingSize(14000, 14000);
    writeAlbumFile(
        home.documents(), "Album 8",
        {{"ID", "Album 8"}, {"Name", "Hostile"}, {"Items", kit::PlistArray{item->ID()}}, {"Icon", hostile}});
    // The stored icon is not used. The icon is rebuilt from the first item, at microthumbSize and
    // with a green channel within 8 of that item's colour.
    auto album = vltAlbum::recordForID("Album 8");
    auto icon = album->icon();
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->size(), vltItem::microthumbSize);
    EXPECT_NEAR(testing_support::pixelAt(*icon, 22, 22).green, 0xa0, 8)
        << "the first photo's micro-thumbnail";
}

TEST(Album, AnItemPassedAsAnElementOfTheListItLeavesMovesWhole) {
    TemporaryHome home;
    auto from = newAlbum("From", 3);
    auto to = newAlbum("To", 0);
    std::vector<std::string> IDs = IDsOf(from->items());
    // Each call passes the list's own first element, which the move takes out of that list.
    to->addItem(from->items().at(0));
    vltTrash::trash()->addItem(from->items().at(0));
    from->removeItem(from->items().at(0));
    EXPECT_TRUE(from->items().empty());
    EXPECT_EQ(IDsOf(to->items()), std::vector<std::string>{IDs[0]});
    EXPECT_EQ(to->items().at(0)->album(), to);
    EXPECT_EQ(IDsOf(vltTrash::trash()->items()), std::vector<std::string>{IDs[1]});
    EXPECT_EQ(vltTrash::trash()->items().at(0)->restoreAlbum(), from);
    EXPECT_EQ(vltItem::recordForID(IDs[2])->album(), nullptr);
}

namespace {

// A move or a trash killed after the item was written but before the album it left: that album
// still lists the item, whose record names no album.
struct StrayListCase {
    // Used as the test name suffix by the name generator of the parameterised suite.
    const char* name;
    bool toTrash;
};

class StrayList : public testing::TestWithParam<StrayListCase> {};

// Clearing the item's album makes its record name no album while Trips still lists it. Moving it
// to either target must take it out of Trips' list in memory and on disk, and log the stray entry.
TEST_P(StrayList, ALaterMoveTakesTheItemOutOfTheListThatStillHeldIt) {
    TemporaryHome home;
    auto trips = newAlbum("Trips", 2);
    vltItemPtr item = trips->items()[0];
    item->setAlbum(nullptr);
    item->setNeedsToSave();
    testing_support::LogCapture log;

    vltAlbumPtr target =
        GetParam().toTrash ? vltAlbumPtr(vltTrash::trash()) : vltAlbumController::controller().mainAlbum();
    target->addItem(item);

    EXPECT_EQ(IDsOf(trips->items()), std::vector<std::string>{trips->items().at(0)->ID()});
    EXPECT_EQ(storedItemIDs(trips->path()), IDsOf(trips->items())) << "no longer listed on disk";
    EXPECT_EQ(storedItemIDs(target->path()), std::vector<std::string>{item->ID()});
    EXPECT_TRUE(log.contains("was still listed by 'Trips'"));
}

// The lambda names each instance after its case, so the two runs read as ToAnAlbum and ToTheTrash.
INSTANTIATE_TEST_SUITE_P(Moves, StrayList,
                         testing::Values(StrayListCase{"ToAnAlbum", false},
                                         StrayListCase{"ToTheTrash", true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
