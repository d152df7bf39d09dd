/*
 * Drives the command-line program as a separate process against a library built fresh in a
 * temporary home for each test, then checks its exit status, its output and the files it leaves
 * under the documents folder. The fixture imports four generated photos: Item 0 to Item 2 go to
 * the main album and Item 3 goes to Trips. Its helpers list an album's item IDs, capture the bytes
 * of every library file, and build the path of a file inside an item's folder.
 */
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>

using testing_support::linesOf;
using testing_support::runVelarin;
using testing_support::shellQuoted;
using testing_support::TemporaryFolder;
using testing_support::TemporaryHome;

namespace {

// A library of four photos: Item 0 to Item 2 in the main album, Item 3 in "Trips".
class OrganizeCommands : public testing::Test {
protected:
    void SetUp() override {
        std::string command = "import";
        // The collected command runs only when n reaches 3, so the first import holds 0.jpg to
        // 2.jpg and gets Item 0 to Item 2; 3.jpg is written but left for the separate import into
        // Trips, which makes it Item 3.
        for (int n = 0; n < 4; ++n) {
            std::string path = m_photos.path() + "/" + std::to_string(n) + ".jpg";
            testing_support::writeJpeg(
                path, testing_support::makeCoordinateImage(1600, 1200, std::uint8_t(n * 60)));
            if (n < 3)
                command += " " + shellQuoted(path);
            else
                ASSERT_EQ(runVelarin(command).status, 0);
        }
        ASSERT_EQ(runVelarin("import --album Trips " + shellQuoted(m_photos.path() + "/3.jpg")).status, 0);
    }

    std::vector<std::string> itemsOf(const std::string& album) {
        std::vector<std::string> IDs;
        // Each listing line starts with the ID and a tab; a line without a tab is kept whole,
        // because find returns npos and substr then takes the rest.
        for (const auto& line : linesOf(runVelarin("items " + shellQuoted(album)).out))
            IDs.push_back(line.substr(0, line.find('\t')));
        return IDs;
    }

    std::map<std::string, kit::Bytes> snapshot() {
        std::map<std::string, kit::Bytes> files;
        // Maps each regular file's path to its bytes, so comparing two snapshots shows whether a
        // command touched the library at all.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_home.documents()))
            if (entry.is_regular_file())
                files[entry.path().string()] = kit::readFile(entry.path().string()).value();
        return files;
    }

    std::string itemFile(const std::string& ID, const std::string& file) const {
        return m_home.documents() + "/vltItem/" + ID + "/" + file;
    }

    TemporaryHome m_home;
    TemporaryFolder m_photos;
};

} // namespace

TEST_F(OrganizeCommands, CropStoresTheRectangleAndRemakesTheRenditions) {
    auto cropped = runVelarin("crop 'Item 0' 0.25,0.25,0.5,0.5");
    ASSERT_EQ(cropped.status, 0) << cropped.err;
    EXPECT_EQ(cropped.out, "Cropped Item 0 to {{0.25, 0.25}, {0.5, 0.5}}.\n");
    // The third column holds the stored rectangle as fractions of the photo, while the original
    // size stays 1600x1200.
    EXPECT_EQ(linesOf(runVelarin("items 'Main Album'").out).at(0),
              "Item 0\t1600x1200\t{{0.25, 0.25}, {0.5, 0.5}}");
    auto preview = kit::decodeImageFile(itemFile("Item 0", "preview.jpg")).value();
    // The crop keeps 800x600 of the photo, so the 4:3 preview is 240x180 and row 90 runs through
    // its middle.
    EXPECT_EQ(preview->size(), (kit::Size{240, 180}));
    // The coordinate photo's red tells x: the preview's left edge is x 400 of 1600.
    EXPECT_NEAR(testing_support::pixelAt(*preview, 0, 90).red, 400.0 / 1599 * 255, 6);
    // The right edge is x 1200: 0.25 plus the width of 0.5 gives 0.75 of 1600.
    EXPECT_NEAR(testing_support::pixelAt(*preview, 239, 90).red, 1200.0 / 1599 * 255, 6);

    // Cropping to none prints '-' in the listing and rebuilds the preview from the whole photo, so
    // its left edge is x 0 again.
    ASSERT_EQ(runVelarin("crop 'Item 0' none").status, 0);
    EXPECT_EQ(linesOf(runVelarin("items 'Main Album'").out).at(0), "Item 0\t1600x1200\t-");
    preview = kit::decodeImageFile(itemFile("Item 0", "preview.jpg")).value();
    EXPECT_NEAR(testing_support::pixelAt(*preview, 0, 90).red, 0, 6);
}

TEST_F(OrganizeCommands, PhotosMoveToTheTrashAndBackToTheAlbumEachCameFrom) {
    auto moved = runVelarin("move Trips 'Item 0'");
    ASSERT_EQ(moved.status, 0) << moved.err;
    EXPECT_EQ(moved.out, "Moved Item 0 into \"Trips\".\n");
    EXPECT_EQ(itemsOf("Trips"), (std::vector<std::string>{"Item 3", "Item 0"}));

    ASSERT_EQ(runVelarin("trash 'Item 1' 'Item 3'").status, 0);
    // The trash lists photos in the order the command named them, and each photo keeps the album
    // it came from, which restore later uses.
    EXPECT_EQ(itemsOf("Trash"), (std::vector<std::string>{"Item 1", "Item 3"}));
    EXPECT_EQ(itemsOf("Main Album"), std::vector<std::string>{"Item 2"});

    auto restored = runVelarin("restore 'Item 3' 'Item 1'");
    ASSERT_EQ(restored.status, 0) << restored.err;
    // Restores run in argument order, each back to its own album, where it is appended, so Item 1
    // now follows Item 2.
    EXPECT_EQ(restored.out, "Restored Item 3 to \"Trips\".\nRestored Item 1 to \"Main Album\".\n");
    EXPECT_EQ(itemsOf("Trash"), std::vector<std::string>{});
    EXPECT_EQ(itemsOf("Main Album"), (std::vector<std::string>{"Item 2", "Item 1"}));
}

TEST_F(OrganizeCommands, AlbumsGoToTheTrashComeBackAndAreDeletedForGood) {
    ASSERT_EQ(runVelarin("move Trips 'Item 0'").status, 0);
    auto deleted = runVelarin("delete-album Trips");
    ASSERT_EQ(deleted.status, 0) << deleted.err;
    // The album goes to the trash along with its photos; it stays listed with the in-trash flag
    // and a count of 0.
    EXPECT_EQ(deleted.out, "Moved \"Trips\" and its 2 photos to the trash.\n");
    EXPECT_EQ(linesOf(runVelarin("albums").out).at(1), "Trips\tAlbum 1\tin-trash\t0");
    EXPECT_EQ(itemsOf("Trash"), (std::vector<std::string>{"Item 3", "Item 0"}));

    ASSERT_EQ(runVelarin("restore-album Trips").status, 0);
    EXPECT_EQ(itemsOf("Trips"), (std::vector<std::string>{"Item 3", "Item 0"}));

    ASSERT_EQ(runVelarin("delete-album Trips").status, 0);
    // Emptying the trash removes the trashed photos' folders and culls the album left empty, so
    // only the main album remains, with Item 1 and Item 2.
    auto emptied = runVelarin("empty-trash");
    ASSERT_EQ(emptied.status, 0) << emptied.err;
    EXPECT_EQ(emptied.out, "Deleted 2 photos for good.\n");
    EXPECT_FALSE(kit::pathExists(m_home.documents() + "/vltItem/Item 3"));
    EXPECT_FALSE(kit::pathExists(m_home.documents() + "/vltAlbum/Album 1")) << "the emptied album is culled";
    EXPECT_EQ(linesOf(runVelarin("albums").out),
              std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t2"});
}

TEST_F(OrganizeCommands, AnythingUnknownOrImpossibleChangesNothing) {
    // Item 2 is trashed first so the restore case has a photo that really is in the trash.
    ASSERT_EQ(runVelarin("trash 'Item 2'").status, 0);
    auto before = snapshot();
    struct Case {
        const char* command;
        const char* message;
        int status = 1;
    };
    // A command that names one good and one bad ID must fail as a whole: restoring 'Item 2' is
    // refused because 'Item 0' is not trashed. Malformed rectangles (outside the unit square, zero
    // width, NaN, negative, or a trailing comma) exit with 64; the other cases exit with 1.
    const Case cases[] = {
        {"move Nowhere 'Item 0'", "no album named 'Nowhere'"},
        {"move Trips 'Item 0' 'Item 99'", "no photo with the ID 'Item 99'"},
        {"move Trash 'Item 0'", "velarin trash"},
        {"trash 'Item 0' 'Item 99'", "no photo with the ID 'Item 99'"},
        {"restore 'Item 2' 'Item 0'", "Item 0 is not in the trash"},
        {"delete-album 'Main Album'", "it is the main album"},
        {"delete-album Nowhere", "no album named 'Nowhere'"},
        {"restore-album Trips", "\"Trips\" is not in the trash"},
        {"crop 'Item 99' none", "no photo with the ID 'Item 99'"},
        {"crop 'Item 0' 0.5,0.5,0.6,0.1", "is not X,Y,W,H", 64},
        {"crop 'Item 0' 0,0,0,1", "is not X,Y,W,H", 64},
        {"crop 'Item 0' nan,0,1,1", "is not X,Y,W,H", 64},
        {"crop 'Item 0' -0.1,0,0.5,0.5", "is not X,Y,W,H", 64},
        {"crop 'Item 0' 0,0,1,1,", "is not X,Y,W,H", 64},
    };
    for (const auto& c : cases) {
        auto run = runVelarin(c.command);
        EXPECT_EQ(run.status, c.status) << c.command;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.command << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.command;
        // The whole library is compared after each case, so every failed command must leave all
        // files byte for byte as they were.
        EXPECT_TRUE(snapshot() == before) << c.command << " changed the library";
    }
}
