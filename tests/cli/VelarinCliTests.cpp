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
    for (const char* file : {"image.jpg", "preview.jpg", "thumb.jpg", "microthumb.jpg", "properties"})
        EXPECT_TRUE(kit::pathExists(home.documents() + "/vltItem/Item 1/" + file)) << file;
}

TEST(VelarinCli, ImportIntoANamedAlbumMakesIt) {
    TemporaryHome home;
    TemporaryFolder photos;
    testing_support::writeJpeg(photos.path() + "/a.jpg", testing_support::makeSolidImage(64, 64, 0xffffff));
    EXPECT_EQ(runVelarin("import --album Trips " + shellQuoted(photos.path() + "/a.jpg")).status, 0);
    EXPECT_EQ(runVelarin("import --album Trips " + shellQuoted(photos.path() + "/a.jpg")).status, 0);
    auto albums = runVelarin("albums");
    EXPECT_EQ(linesOf(albums.out),
              (std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t0", "Trips\tAlbum 1\t-\t2"}));
    auto byID = runVelarin("items 'Album 1'");
    EXPECT_EQ(linesOf(byID.out).size(), 2u);
}

TEST(VelarinCli, BatchImportReportsEachBadFileAndImportsTheRest) {
    TemporaryHome home;
    TemporaryFolder photos;
    testing_support::writeJpeg(photos.path() + "/good.jpg",
                               testing_support::makeSolidImage(64, 48, 0x00ff00));
    ASSERT_TRUE(kit::writeFileAtomically(photos.path() + "/notes.txt", kit::Bytes{'h', 'i'}));
    auto run = runVelarin("import " + shellQuoted(photos.path() + "/notes.txt") + " " +
                          shellQuoted(photos.path() + "/good.jpg") + " " +
                          shellQuoted(photos.path() + "/missing.jpg"));
    EXPECT_EQ(run.status, 1);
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
    const Case cases[] = {
        {"--help", 0, "Usage: velarin"},
        {"", 2, "Usage: velarin"},
        {"frobnicate", 2, "unknown command"},
        {"import", 2, "usage: velarin import"},
        {"import --album", 2, "usage: velarin import"},
        {"items", 2, "usage: velarin items"},
        {"items Nowhere", 1, "no album named 'Nowhere'"},
        {"albums extra", 2, "usage: velarin albums"},
    };
    for (const auto& c : cases) {
        auto run = runVelarin(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE((run.out + run.err).find(c.fragment), std::string::npos)
            << c.arguments << ": " << run.out << run.err;
    }
}
