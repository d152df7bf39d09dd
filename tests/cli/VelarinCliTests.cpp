#include "kit/foundation/Files.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

using testing_support::TemporaryFolder;
using testing_support::TemporaryHome;

namespace {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the command-line companion on the test's home folder.
Outcome velarin(const std::string& arguments) {
    TemporaryFolder capture;
    std::string command = std::string("'") + VELARIN_CLI + "' " + arguments + " >'" + capture.path() +
                          "/out' 2>'" + capture.path() + "/err' </dev/null";
    int status = std::system(command.c_str());
    auto text = [&](const char* name) {
        auto bytes = kit::readFile(capture.path() + "/" + name);
        return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
    };
    return Outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, text("out"), text("err")};
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        result.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return result;
}

std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

} // namespace

TEST(VelarinCli, ImportThenListShowsThePhotosInTheMainAlbum) {
    TemporaryHome home;
    TemporaryFolder photos;
    testing_support::writeJpeg(photos.path() + "/a.jpg", testing_support::makeCoordinateImage(640, 480));
    testing_support::writePng(photos.path() + "/b.png", testing_support::makeSolidImage(200, 300, 0x102030));

    Outcome imported =
        velarin("import " + quoted(photos.path() + "/a.jpg") + " " + quoted(photos.path() + "/b.png"));
    EXPECT_EQ(imported.status, 0) << imported.err;
    EXPECT_NE(imported.out.find("Imported 2 of 2 photos into \"Main Album\""), std::string::npos)
        << imported.out;

    Outcome albums = velarin("albums");
    EXPECT_EQ(albums.status, 0) << albums.err;
    EXPECT_EQ(lines(albums.out), std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t2"});

    Outcome items = velarin("items 'Main Album'");
    EXPECT_EQ(items.status, 0) << items.err;
    EXPECT_EQ(lines(items.out), (std::vector<std::string>{"Item 0\t640x480\t-", "Item 1\t200x300\t-"}));
    for (const char* file : {"image.jpg", "preview.jpg", "thumb.jpg", "microthumb.jpg", "properties"})
        EXPECT_TRUE(kit::pathExists(home.documents() + "/vltItem/Item 1/" + file)) << file;
}

TEST(VelarinCli, ImportIntoANamedAlbumMakesIt) {
    TemporaryHome home;
    TemporaryFolder photos;
    testing_support::writeJpeg(photos.path() + "/a.jpg", testing_support::makeSolidImage(64, 64, 0xffffff));
    EXPECT_EQ(velarin("import --album Trips " + quoted(photos.path() + "/a.jpg")).status, 0);
    EXPECT_EQ(velarin("import --album Trips " + quoted(photos.path() + "/a.jpg")).status, 0);
    Outcome albums = velarin("albums");
    EXPECT_EQ(lines(albums.out),
              (std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t0", "Trips\tAlbum 1\t-\t2"}));
    Outcome byID = velarin("items 'Album 1'");
    EXPECT_EQ(lines(byID.out).size(), 2u);
}

TEST(VelarinCli, BatchImportReportsEachBadFileAndImportsTheRest) {
    TemporaryHome home;
    TemporaryFolder photos;
    testing_support::writeJpeg(photos.path() + "/good.jpg",
                               testing_support::makeSolidImage(64, 48, 0x00ff00));
    ASSERT_TRUE(kit::writeFileAtomically(photos.path() + "/notes.txt", kit::Bytes{'h', 'i'}));
    Outcome run = velarin("import " + quoted(photos.path() + "/notes.txt") + " " +
                          quoted(photos.path() + "/good.jpg") + " " + quoted(photos.path() + "/missing.jpg"));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("notes.txt"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("missing.jpg"), std::string::npos) << run.err;
    EXPECT_EQ(lines(velarin("items 'Main Album'").out), std::vector<std::string>{"Item 0\t64x48\t-"});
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
        Outcome run = velarin(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE((run.out + run.err).find(c.fragment), std::string::npos)
            << c.arguments << ": " << run.out << run.err;
    }
}
