#include "kit/display/Frame.h"
#include "kit/foundation/Defaults.h"
#include "kit/foundation/FileLock.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/PropertyList.h"
#include "kit/graphics/ImageCodec.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"
#include "tests/support/XvfbServer.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace {

using testing_support::shellQuoted;

/// The screenshots are drawn at two pixels per point.
constexpr int scale = 2;

/// Red and blue photos, so that the album's icon shows which came first.
constexpr std::uint32_t firstColour = 0xd02020;
constexpr std::uint32_t secondColour = 0x2040d0;

/// A user on an empty library: names a new album "Trips" with the keyboard, then imports two photos
/// from the pictures folder through the picker (each opens in the edit screen, over its album, and the
/// user comes back), and takes screenshots on the way. Rows are 44 points
/// high below the bars, the photo sources in the second section; once "Trips" is listed, the table is
/// dragged up to reach them, and down again at the end.
std::string userScript(const std::string& pictures, const std::string& shots) {
    return "shot " + shots +
           "/empty.png\n"
           "tap 360 160\n" // New Album...
           "wait 0.5\n"
           "type Trips\n"
           "key return\n"
           "wait 0.5\n"
           "drag 360 300 360 150 0.5\n"
           "wait 1\n"
           "tap 360 194\n" // Import from Gallery
           "wait 0.5\n"
           "pick " +
           pictures +
           "/first.jpg\n"
           "wait 0.5\n"
           "tap 40 42\n" // back from the edit screen
           "wait 0.5\n"
           "tap 40 42\n" // back from the album
           "wait 0.5\n"
           "tap 360 194\n"
           "wait 0.5\n"
           "pick " +
           pictures +
           "/second.jpg\n"
           "wait 0.5\n"
           "tap 40 42\n"
           "wait 0.5\n"
           "tap 40 42\n"
           "wait 0.5\n"
           "drag 360 150 360 300 0.5\n"
           "wait 1\n"
           "shot " +
           shots +
           "/imported.png\n"
           "quit\n";
}

kit::Frame readShot(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    kit::Frame frame(surface);
    cairo_surface_destroy(surface);
    return frame;
}

/// The pixel at a point of the landscape screen.
std::uint32_t colourAt(const kit::Frame& shot, double x, double y) {
    return shot.pixelAt(int(x * scale), int(y * scale)) & 0xffffff;
}

/// Whether a pixel is the photo's colour, give or take JPEG's rounding.
bool looksLike(std::uint32_t pixel, std::uint32_t colour) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(int(pixel >> shift & 0xff) - int(colour >> shift & 0xff)) > 24)
            return false;
    }
    return true;
}

/// Rows are half-transparent black over the background gradient: clearly darker than the gap between
/// sections, where the gradient shows as it is.
bool isDarkerRow(std::uint32_t row, std::uint32_t gap) {
    return int(row & 0xff) + 8 < int(gap & 0xff);
}

/// The environment of a run in a window on the server. SDL's own renderer draws the same pixels as
/// Mesa's, without the threads that trip LeakSanitizer's tracer as the program exits.
std::string inWindowOn(const display_testing::XvfbServer& server) {
    return "DISPLAY=" + server.display() + " SDL_VIDEODRIVER=x11 SDL_RENDER_DRIVER=software";
}

class VelarinTouchTest : public testing::Test {
protected:
    void SetUp() override {
        testing_support::writeJpeg(pictures.path() + "/first.jpg",
                                   testing_support::makeSolidImage(320, 240, firstColour));
        testing_support::writeJpeg(pictures.path() + "/second.jpg",
                                   testing_support::makeSolidImage(240, 320, secondColour));
        const std::string text = script();
        ASSERT_TRUE(
            kit::writeFileAtomically(shots.path() + "/script.txt", kit::Bytes(text.begin(), text.end())));
    }

    std::string script() const { return userScript(pictures.path(), shots.path()); }

    void writeScript(const std::string& text) {
        ASSERT_TRUE(
            kit::writeFileAtomically(shots.path() + "/script.txt", kit::Bytes(text.begin(), text.end())));
    }

    /// A second store on the preferences the program reads and writes.
    kit::Defaults preferences() const {
        return kit::Defaults(home.path() + "/Library/Preferences/velarin-touch.plist");
    }

    /// The environment of one run: its own library and pictures folder.
    std::string environment() const {
        return "VELARIN_HOME=" + shellQuoted(home.path()) + " XDG_CONFIG_HOME=" + shellQuoted(home.path()) +
               " XDG_PICTURES_DIR=" + shellQuoted(pictures.path()) +
               " VELARIN_RESOURCES=" + shellQuoted(std::string(VELARIN_BINARY_DIR) + "/resources");
    }

    testing_support::ProgramOutcome runTouch(const std::string& options,
                                             const std::string& extraEnvironment = "",
                                             const std::string& photos = "") {
        return testing_support::runProgram(
            VELARIN_TOUCH, options + " --script " + shellQuoted(shots.path() + "/script.txt") + photos,
            extraEnvironment + " " + environment());
    }

    /// What the user should find: the table on screen, the library on disk.
    void expectTheUsersWork() {
        kit::Frame empty = readShot(shots.path() + "/empty.png");
        ASSERT_EQ(empty.width(), 480 * scale);
        ASSERT_EQ(empty.height(), 320 * scale);
        const std::uint32_t gap = colourAt(empty, 425, 197);
        EXPECT_TRUE(isDarkerRow(colourAt(empty, 425, 116), gap)) << "Main Album";
        EXPECT_TRUE(isDarkerRow(colourAt(empty, 425, 160), gap)) << "New Album...";
        EXPECT_TRUE(isDarkerRow(colourAt(empty, 425, 234), gap)) << "Take Photo";
        EXPECT_FALSE(isDarkerRow(colourAt(empty, 200, 197), gap)) << "nothing left of the table";

        kit::Frame imported = readShot(shots.path() + "/imported.png");
        ASSERT_FALSE(imported.isEmpty());
        EXPECT_TRUE(looksLike(colourAt(imported, 270, 116), firstColour))
            << std::hex << colourAt(imported, 270, 116) << ": the main album shows its first photo";
        EXPECT_EQ(colourAt(imported, 270, 10), 0u) << "the status bar";

        auto albums = testing_support::runProgram(VELARIN_CLI, "albums", environment());
        EXPECT_EQ(albums.status, 0) << albums.err;
        EXPECT_EQ(testing_support::linesOf(albums.out),
                  (std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t2", "Trips\tAlbum 1\t-\t0"}));
    }

    testing_support::TemporaryFolder home;
    testing_support::TemporaryFolder pictures;
    testing_support::TemporaryFolder shots;
};

TEST_F(VelarinTouchTest, AUserNamesAnAlbumAndImportsTwoPhotosHeadless) {
    auto run = runTouch("--headless");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("property list: {\n    Class = vlHomeController;\n}"), std::string::npos)
        << run.err;
    expectTheUsersWork();
}

TEST_F(VelarinTouchTest, TheSameWorkInARealWindow) {
    display_testing::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb cannot start here: " << server.failure();
    auto run = runTouch("", inWindowOn(server));
    ASSERT_EQ(run.status, 0) << run.err;
    expectTheUsersWork();
}

/// A user edits a photo: opens the album, looks at the second photo, opens the first in the edit
/// screen, lowers its contrast with the slider, undoes and redoes that with the header's control,
/// pages to the next photo with the arrow key and goes back to the grid.
std::string editScript(const std::string& shots) {
    return "tap 425 116\n" // Main Album
           "wait 1\n"
           "tap 360 105\n" // the second cell
           "wait 1\n"
           "shot " +
           shots +
           "/selected.png\n"
           "doubletap 281 105\n" // the first cell
           "wait 1.5\n"
           "tap 300 262\n" // the Contrast header
           "wait 1\n"
           "drag 360 241 285 241 0.5\n" // its slider, to the low end
           "wait 2\n"
           "shot " +
           shots +
           "/lowered.png\n"
           "tap 460 185\n" // the undo control
           "wait 2\n"
           "shot " +
           shots +
           "/undone.png\n"
           "tap 460 185\n"
           "wait 2\n"
           "key Right\n"
           "wait 1.5\n"
           "shot " +
           shots +
           "/next.png\n"
           "tap 50 42\n" // back
           "wait 1.5\n"
           "shot " +
           shots +
           "/grid.png\n"
           "quit\n";
}

/// How far a pixel is from grey: its largest channel less its smallest.
int saturation(std::uint32_t pixel) {
    int channels[] = {int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
    return *std::max_element(channels, channels + 3) - *std::min_element(channels, channels + 3);
}

class EditWalkTest : public VelarinTouchTest {
protected:
    void SetUp() override {
        VelarinTouchTest::SetUp();
        auto imported = testing_support::runProgram(VELARIN_CLI,
                                                    "import " + shellQuoted(pictures.path() + "/first.jpg") +
                                                        " " + shellQuoted(pictures.path() + "/second.jpg"),
                                                    environment());
        ASSERT_EQ(imported.status, 0) << imported.err;
        writeScript(editScript(shots.path()));
    }

    kit::Frame shot(const std::string& name) const { return readShot(shots.path() + "/" + name + ".png"); }

    void expectTheEdit() {
        // The left half shows the photo tapped, then the one being edited.
        EXPECT_TRUE(looksLike(colourAt(shot("selected"), 120, 192), secondColour))
            << std::hex << colourAt(shot("selected"), 120, 192);
        std::uint32_t lowered = colourAt(shot("lowered"), 120, 192);
        EXPECT_LT(saturation(lowered) + 60, saturation(firstColour))
            << std::hex << lowered << ": less contrast";
        EXPECT_TRUE(looksLike(colourAt(shot("undone"), 120, 192), firstColour)) << "undone";
        EXPECT_TRUE(looksLike(colourAt(shot("next"), 120, 192), secondColour)) << "the next photo";

        // Redone and stored; the grid's icon shows it.
        auto shown = testing_support::runProgram(VELARIN_CLI, "show " + shellQuoted("Item 0"), environment());
        ASSERT_EQ(testing_support::linesOf(shown.out).size(), 1u) << shown.out << shown.err;
        EXPECT_EQ(shown.out.rfind("Contrast.contrast\t", 0), 0u) << shown.out;
        auto preview = kit::decodeImageFile(home.path() + "/Documents/vltItem/Item 0/preview.jpg");
        ASSERT_TRUE(preview);
        EXPECT_LE(preview.value()->width(), 240) << "stored at its own size, not the screen's";
        EXPECT_LE(preview.value()->height(), 256);
        std::uint32_t stored =
            preview.value()->rgbAt(preview.value()->width() / 2, preview.value()->height() / 2);
        EXPECT_LT(saturation(stored) + 60, saturation(firstColour))
            << std::hex << stored << ": the stored preview";
        std::uint32_t icon = colourAt(shot("grid"), 281.5, 105.5);
        EXPECT_LT(saturation(icon) + 60, saturation(firstColour))
            << std::hex << icon << ": the icon shows the edit";
    }
};

TEST_F(EditWalkTest, AUserLowersAPhotosContrastAndSeesItInTheGridHeadless) {
    auto run = runTouch("--headless");
    ASSERT_EQ(run.status, 0) << run.err;
    expectTheEdit();
}

TEST_F(EditWalkTest, TheSameEditInARealWindow) {
    display_testing::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb cannot start here: " << server.failure();
    auto run = runTouch("", inWindowOn(server));
    ASSERT_EQ(run.status, 0) << run.err;
    expectTheEdit();
}

/// A user tidies up: in the organize tab selects three of four photos with taps (or none), holds one
/// and drops the selection with it on the trash's row.
std::string trashScript(bool selectThree) {
    return std::string("tap 425 116\n" // Main Album
                       "wait 1\n"
                       "tap 445 55\n" // Organize
                       "wait 1\n") +
           (selectThree ? "tap 281 105\nwait 0.5\ntap 360 105\nwait 0.5\ntap 439 105\nwait 0.5\n" : "") +
           "holddrag 360 105 120 100 0.4 1\n" // onto "Trash"
           "wait 1\n"
           "quit\n";
}

/// Then changes their mind: opens the trash from the home screen, scrolls its table to "Restore",
/// selects the photos there (or not) and drops them on it.
std::string restoreScript(bool selectThree) {
    return std::string("tap 425 160\n" // Trash
                       "wait 1.5\n"
                       "drag 120 280 120 100 0.5\n"
                       "wait 1.5\n") +
           (selectThree ? "tap 360 105\nwait 0.5\ntap 439 105\nwait 0.5\n" : "") +
           "holddrag 281 105 120 272 0.4 1\n" // onto "Restore"
           "wait 1\n"
           "quit\n";
}

class OrganizeWalkTest : public VelarinTouchTest {
protected:
    void SetUp() override {
        VelarinTouchTest::SetUp();
        const std::string first = shellQuoted(pictures.path() + "/first.jpg");
        const std::string second = shellQuoted(pictures.path() + "/second.jpg");
        auto imported = testing_support::runProgram(
            VELARIN_CLI, "import " + first + " " + second + " " + first + " " + second, environment());
        ASSERT_EQ(imported.status, 0) << imported.err;
    }

    std::vector<std::string> velarin(const std::string& arguments) const {
        auto run = testing_support::runProgram(VELARIN_CLI, arguments, environment());
        EXPECT_EQ(run.status, 0) << arguments << ": " << run.err;
        return testing_support::linesOf(run.out);
    }
    /// The album the photo's record says it came from.
    std::string previousAlbumOf(const std::string& item) const {
        auto properties =
            kit::readPropertyListFile(home.path() + "/Documents/vltItem/" + item + "/properties");
        const kit::PlistValue* previous =
            properties.ok() ? properties.value().find("Previous Album") : nullptr;
        return previous && previous->asString() ? *previous->asString() : "";
    }

    /// Trashes and restores the photos the scripts pick up: three on the virtual clock, one in a real
    /// window, where a tap that a busy machine stretches past 0.2 s would pick a photo up instead.
    void walk(const std::string& options, const std::string& environment, int photos) {
        writeScript(trashScript(photos == 3));
        auto trashed = runTouch(options, environment);
        ASSERT_EQ(trashed.status, 0) << trashed.err;
        EXPECT_EQ(velarin("albums"), (std::vector<std::string>{
                                         "Main Album\tAlbum 0\tmain,primary\t" + std::to_string(4 - photos),
                                         "Trash\tTrash\t-\t" + std::to_string(photos)}));
        for (const auto& line : velarin("items Trash")) {
            std::string item = line.substr(0, line.find('\t'));
            EXPECT_EQ(previousAlbumOf(item), "Album 0") << item << " remembers its album";
        }

        writeScript(restoreScript(photos == 3));
        auto restored = runTouch(options, environment);
        ASSERT_EQ(restored.status, 0) << restored.err;
        EXPECT_EQ(velarin("albums"), std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t4"});
        EXPECT_TRUE(velarin("items Trash").empty());
    }
};

TEST_F(OrganizeWalkTest, ThreePhotosGoToTheTrashAndComeBackHeadless) {
    walk("--headless", "", 3);
}

TEST_F(OrganizeWalkTest, TheSameTidyingInARealWindow) {
    display_testing::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb cannot start here: " << server.failure();
    walk("", inWindowOn(server), 1);
}

/// The tidying driven by real X pointer events, as a mouse gives them, in a window of the program run
/// without a script: open the album, the organize tab, hold a photo, glide it elsewhere and let go.
class PointerWalkTest : public OrganizeWalkTest {
protected:
    testing_support::ProgramOutcome holdThePhotoAndLetGoAt(int x, int y) {
        const std::string steps = "click 425 116 sleep 2 click 445 55 sleep 2 " // Main Album, Organize
                                  "press 360 105 sleep 0.6 glide 200 105 glide " +
                                  std::to_string(x) + " " + std::to_string(y) +
                                  " sleep 0.5 release sleep 1.5";
        return testing_support::runProgram(
            "/bin/bash",
            shellQuoted(std::string(VELARIN_TEST_SOURCE_DIR) + "/touch/pointer-walk.sh") + " " +
                shellQuoted(VELARIN_TOUCH) + " " + steps,
            // LeakSanitizer's tracer crashes now and then on a program stopped by a signal under CTest;
            // the same walks through the script driver keep the leak check.
            inWindowOn(server) + " ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 " + environment());
    }

    display_testing::XvfbServer server;
};

TEST_F(PointerWalkTest, APhotoHeldWithTheMouseGoesToTheTrashRow) {
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb cannot start here: " << server.failure();
    auto run = holdThePhotoAndLetGoAt(120, 100); // the trash's row
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(velarin("albums"),
              (std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t3", "Trash\tTrash\t-\t1"}));
}

TEST_F(PointerWalkTest, APhotoDraggedOutOfTheWindowStaysInItsAlbum) {
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb cannot start here: " << server.failure();
    // On its way out the pointer crosses the trash's row: letting go outside must not drop it there.
    auto run = holdThePhotoAndLetGoAt(-40, 100);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(velarin("albums"), std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t4"});
    EXPECT_TRUE(velarin("items Trash").empty());
}

/// A user opens the first photo on the Send tab and saves it to the saved photos with the last row.
std::string sendScript(const std::string& shots) {
    return "wait 1\n"
           "tap 425 116\n" // Main Album
           "wait 1\n"
           "tap 281.5 105.5\n" // the first photo
           "wait 1\n"
           "tap 180 278\n" // Send on the open panel
           "wait 1.5\n"
           "shot " +
           shots +
           "/send.png\n"
           "tap 360 261.5\n" // the saved-photos row
           "wait 2\n"
           "quit\n";
}

class SendWalkTest : public VelarinTouchTest {
protected:
    void SetUp() override {
        VelarinTouchTest::SetUp();
        auto imported = testing_support::runProgram(
            VELARIN_CLI, "import " + shellQuoted(pictures.path() + "/first.jpg"), environment());
        ASSERT_EQ(imported.status, 0) << imported.err;
        writeScript(sendScript(shots.path()));
    }
};

TEST_F(SendWalkTest, TheSavedPhotosRowWritesThePhotoIntoTheSavedPhotosFolderHeadless) {
    auto run = runTouch("--headless");
    ASSERT_EQ(run.status, 0) << run.err;

    kit::Frame send = readShot(shots.path() + "/send.png");
    ASSERT_FALSE(send.isEmpty());
    // Each of the four rows ends in its white arrow, 45 points apart below the bars and the section's top.
    for (int row = 0; row < 4; ++row) {
        std::uint32_t arrow = colourAt(send, 447, 104 + 22.5 + 45 * row);
        EXPECT_GT(int(arrow & 0xff), 120) << "row " << row << std::hex << ": " << arrow;
    }
    auto saved = kit::decodeImageFile(pictures.path() + "/Saved Photos/IMG_0001.jpg");
    ASSERT_TRUE(saved) << saved.error().describe();
    EXPECT_EQ(saved.value()->size(), (kit::Size{1000, 750})) << "fitted into 1000 x 1000";
    EXPECT_TRUE(looksLike(saved.value()->rgbAt(500, 375), firstColour))
        << std::hex << saved.value()->rgbAt(500, 375);
}

// As the desktop opens photos with the application: their paths follow the options.
TEST_F(VelarinTouchTest, PhotosNamedOnTheCommandLineAreImportedIntoThePrimaryAlbum) {
    writeScript("wait 1.5\nshot " + shots.path() + "/opened.png\nquit\n");
    const std::string broken = pictures.path() + "/broken.jpg";
    const std::string text = "not a photo";
    ASSERT_TRUE(kit::writeFileAtomically(broken, kit::Bytes(text.begin(), text.end())));
    const std::string missing = pictures.path() + "/missing.png";

    auto run = runTouch("--headless", "",
                        " " + shellQuoted(pictures.path() + "/first.jpg") + " " + shellQuoted(broken) + " " +
                            shellQuoted(missing) + " -- " + shellQuoted(pictures.path() + "/second.jpg"));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("could not import " + broken), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("could not import " + missing), std::string::npos) << run.err;
    std::uint32_t shown = colourAt(readShot(shots.path() + "/opened.png"), 120, 192);
    EXPECT_TRUE(looksLike(shown, firstColour)) << std::hex << shown << ": the first opens in the edit screen";
    auto albums = testing_support::runProgram(VELARIN_CLI, "albums", environment());
    EXPECT_EQ(testing_support::linesOf(albums.out),
              std::vector<std::string>{"Main Album\tAlbum 0\tmain,primary\t2"})
        << albums.err;
    auto kept = kit::readFile(broken);
    ASSERT_TRUE(kept);
    EXPECT_EQ(std::string(kept.value().begin(), kept.value().end()), text)
        << "the bad file is left as it was";
}

TEST_F(VelarinTouchTest, TheWindowOpensWhereItWasLeftAndRemembersWhereItWent) {
    display_testing::XvfbServer server;
    if (!server.isRunning())
        GTEST_SKIP() << "Xvfb cannot start here: " << server.failure();
    writeScript("quit\n");
    auto frame = [](int x, int y, int width, int height) {
        return kit::PlistValue(
            kit::PlistDictionary{{"x", x}, {"y", y}, {"width", width}, {"height", height}});
    };
    // The server's screen is 1280 x 800; a window that has no place of its own opens centred.
    const struct {
        const char* name;
        kit::PlistValue left;
        kit::PlistValue reopened;
    } cases[] = {
        {"a first start", kit::PlistValue(), frame(160, 80, 960, 640)},
        {"left in another shape", frame(100, 60, 1000, 600), frame(100, 60, 969, 646)},
        {"left on a screen that is gone", frame(3000, 2000, 960, 640), frame(160, 80, 960, 640)},
        {"not a frame", kit::PlistValue("tall"), frame(160, 80, 960, 640)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(preferences().setValue("windowFrame", c.left));
        auto run = runTouch("", inWindowOn(server));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(preferences().valueForKey("windowFrame"), c.reopened);
    }
}

TEST_F(VelarinTouchTest, AScriptErrorNamesItsLineAndFails) {
    ASSERT_TRUE(
        kit::writeFileAtomically(shots.path() + "/script.txt", kit::Bytes{'w', 'a', 'i', 't', '\n', '\n'}));
    auto run = runTouch("--headless");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("line 1"), std::string::npos) << run.err;
}

TEST_F(VelarinTouchTest, ALibraryHeldByAnotherProgramIsLeftAlone) {
    auto held = kit::FileLock::acquire(home.path() + "/library.lock", "velarin import (process 77)",
                                       std::chrono::milliseconds(0));
    ASSERT_TRUE(held);
    auto run = runTouch("--headless");
    EXPECT_EQ(run.status, 75);
    EXPECT_NE(run.err.find("in use by velarin import (process 77)"), std::string::npos) << run.err;
    EXPECT_FALSE(kit::pathExists(home.path() + "/Documents/vltAlbum"));
}

TEST_F(VelarinTouchTest, TheCommandLineExplainsItself) {
    struct Case {
        const char* arguments;
        int status;
        const char* fragment;
    };
    const Case cases[] = {
        {"--headless", 64, "--headless needs --script FILE; see velarin-touch --help"},
        {"--frobnicate", 64, "unknown option '--frobnicate'; see velarin-touch --help"},
        {"--script", 64, "--script needs a value"},
        {"--help", 0, "Usage: velarin-touch"},
        {"--version", 0, "velarin-touch 0."},
    };
    for (const auto& c : cases) {
        auto run = testing_support::runProgram(VELARIN_TOUCH, c.arguments, environment());
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE((run.out + run.err).find(c.fragment), std::string::npos) << c.arguments << ": " << run.err;
    }
}

} // namespace
