/*
 * Runs the command-line program in a fresh temporary home per test and checks importing, the album
 * and item listings, the per-file reports of a batch import, and the exit codes and messages for
 * help and usage errors. The album listing gives name, ID, flags and photo count separated by
 * tabs; the item listing gives ID, size and crop, with '-' meaning no crop.
 */
#include "kit/foundation/Files.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

using testing_support::TemporaryFolder;
using testing_support::TemporaryHome;

using testing_support::linesOf;
using testing_support::runVelarin;
using testing_support::shellQuoted;

TEST(VelarinCli, ImportThenListShowsThePhotosInTheMainAlbum) {
    TemporaryHome home;
    TemporaryFolder photos;
    testing_support::writeJpeg(photos.path() + "/a.jpg", testing_support::makeCoordinateImage(640, 480));
    testing_support::writePng(photos.path() + "/b.png", testing_support::makeSolidImage(200, 300, 0x102030));

    auto imported = runVelarin("import " + shellQuoted(photos.path() + "/a.jpg") + " " +
                               shellQuoted(photos.path() + "/b.png"));
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.err, "") << "only errors reach standard error";
    EXPECT_NE(imported.out.find("Imported 2 of 2 photos into \"Main Album\""), std::string::npos)
        << imported.out;

    auto albums = runVelarin("albums");
    EXPECT_EQ(albums.status, 0) << albums.err;
    EXPECT_EQ(linesOf(albums.out), std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t2"});

    auto items = runVelarin("items 'Main Album'");
    EXPECT_EQ(items.status, 0) << items.err;
    EXPECT_EQ(linesOf(items.out), (std::vector<std::string>{"Item 0\t640x480\t-", "Item 1\t200x300\t-"}));
    // Each imported item gets its own folder holding the stored image, three smaller renditions
    // and a properties file.
    for (const char* file : {"image.jpg", "preview.jpg", "thumb.jpg", "microthumb.jpg", "properties"})
        EXPECT_TRUE(kit::pathExists(home.documents() + "/vltItem/Item 1/" + file)) << file;
}

TEST(VelarinCli, ImportIntoANamedAlbumMakesIt) {
    TemporaryHome home;
    TemporaryFolder photos;
    testing_support::writeJpeg(photos.path() + "/a.jpg", testing_support::makeSolidImage(64, 64, 0xffffff));
    EXPECT_EQ(runVelarin("import --album Trips " + shellQuoted(photos.path() + "/a.jpg")).status, 0);
    // Importing the same file twice gives two items, and the main album stays at 0 because both
    // went into Trips.
    EXPECT_EQ(runVelarin("import --album Trips " + shellQuoted(photos.path() + "/a.jpg")).status, 0);
    auto albums = runVelarin("albums");
    EXPECT_EQ(linesOf(albums.out),
              (std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t0", "Trips\tAlbum 1\t-\t2"}));
    // An album can be named by its ID as well as by its name.
    auto byID = runVelarin("items 'Album 1'");
    EXPECT_EQ(linesOf(byID.out).size(), 2u);
}

TEST(VelarinCli, BatchImportReportsEachBadFileAndImportsTheRest) {
    TemporaryHome home;
    TemporaryFolder photos;
    testing_support::writeJpeg(photos.path() + "/good.jpg",
                               testing_support::makeSolidImage(64, 48, 0x00ff00));
    ASSERT_TRUE(kit::writeFileAtomically(photos.path() + "/notes.txt", kit::Bytes{'h', 'i'}));
    // The text file and the missing file are each reported on standard error, yet the photo
    // between them is imported; failed files take no ID, so it becomes Item 0.
    auto run = runVelarin("import " + shellQuoted(photos.path() + "/notes.txt") + " " +
                          shellQuoted(photos.path() + "/good.jpg") + " " +
                          shellQuoted(photos.path() + "/missing.jpg"));
    EXPECT_EQ(run.status, 65) << "input that is not a photo";
    EXPECT_NE(run.err.find("notes.txt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing.jpg"), std::string::npos) << run.err;
    EXPECT_EQ(linesOf(runVelarin("items 'Main Album'").out), std::vector<std::string>{"Item 0\t64x48\t-"});
}

TEST(VelarinCli, UsageErrors) {
    TemporaryHome home;
    struct Case {
        const char* arguments;
        int status;
        const char* fragment;
    };
    // The fragment is searched for in standard output and standard error together, so a case
    // doesn't fix which stream carries it. Help requests exit with 0, malformed arguments with 64,
    // and an unknown album or photo with 1; for the export case the unknown photo is what gets
    // reported, not the unknown size.
    const Case cases[] = {
        {"--help", 0, "Usage: velarin"},
        {"help", 0, "Commands:"},
        {"", 64, "Usage: velarin"},
        {"frobnicate", 64, "unknown command 'frobnicate'; see velarin --help"},
        {"--frobnicate", 64, "unknown option '--frobnicate'; see velarin --help"},
        {"--version", 0, "velarin 0."},
        {"help import", 0, "Usage: velarin import [--album NAME] FILE..."},
        {"import --help", 0, "Usage: velarin import [--album NAME] FILE..."},
        {"trash -h", 0, "Usage: velarin trash ITEM..."},
        {"help frobnicate", 64, "unknown command 'frobnicate'"},
        {"import", 64, "usage: velarin import [--album NAME] FILE...; see velarin help import"},
        {"import --album", 64, "usage: velarin import"},
        {"import --fast a.jpg", 64, "usage: velarin import"},
        {"items", 64, "usage: velarin items ALBUM"},
        {"items Nowhere", 1, "no album named 'Nowhere'"},
        {"albums extra", 64, "usage: velarin albums"},
        {"export 'Item 0' out.jpg --size huge", 1, "no photo with the ID 'Item 0'"},
    };
    for (const auto& c : cases) {
        auto run = runVelarin(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE((run.out + run.err).find(c.fragment), std::string::npos)
            << c.arguments << ": " << run.out << run.err;
    }
}
