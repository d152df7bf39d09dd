/*
 * Tests of the command-line editing commands, run against a temporary home. They cover listing
 * filter definitions, setting, showing and resetting filter values, and refusing bad assignments
 * without writing anything. They also cover exporting the edited photo at several sizes, showing
 * progress only on a terminal, and leaving no file behind when the stored photo is damaged. Each
 * test builds its library by running the program, so the tests check outputs, exit statuses and
 * files on disk.
 */
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>

using testing_support::linesOf;
using testing_support::runVelarin;
using testing_support::shellQuoted;
using testing_support::TemporaryFolder;
using testing_support::TemporaryHome;

namespace {

// A library holding one photo, "Item 0", of 1600 x 1200.
void importOnePhoto(const TemporaryFolder& photos) {
    testing_support::writeJpeg(photos.path() + "/photo.jpg",
                               testing_support::makeCoordinateImage(1600, 1200));
    ASSERT_EQ(runVelarin("import " + shellQuoted(photos.path() + "/photo.jpg")).status, 0);
}

std::string propertiesOf(const TemporaryHome& home) {
    // Reads Item 0's raw record; a missing file gives an empty string, which differs from any
    // stored record.
    auto bytes = kit::readFile(home.documents() + "/vltItem/Item 0/properties");
    return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : std::string();
}

} // namespace

TEST(EditCommands, FiltersListEveryValueOfEveryDefinition) {
    TemporaryHome home;
    auto listed = runVelarin("filters");
    EXPECT_EQ(listed.status, 0) << listed.err;
    auto lines = linesOf(listed.out);
    // The list has twelve lines and starts with Focus. Fields are tab-separated, and a curve value
    // shows "-" where a number value shows its figures.
    EXPECT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines.front().substr(0, 15), "Focus\tvltFocus\t");
    EXPECT_NE(listed.out.find("Contrast\tvltContrast\t50\tcontrast\t1\t0\t2\n"), std::string::npos)
        << listed.out;
    EXPECT_NE(listed.out.find("Curves\tvltCurves\t70\tcurves\t-\t-\t-"), std::string::npos) << listed.out;
}

TEST(EditCommands, SetShowResetRoundTrip) {
    TemporaryHome home;
    TemporaryFolder photos;
    importOnePhoto(photos);

    auto set = runVelarin("set 'Item 0' Contrast.contrast=1.1 Curves.curves=0:0,0.5:0.75,1:1 Focus.focus=2");
    EXPECT_EQ(set.status, 0) << set.err;
    auto shown = runVelarin("show 'Item 0'");
    // show lists values in filter order, Focus then Contrast then Curves, not in the order they
    // were set.
    EXPECT_EQ(linesOf(shown.out), (std::vector<std::string>{"Focus.focus\t2", "Contrast.contrast\t1.1",
                                                            "Curves.curves\t0:0,0.5:0.75,1:1"}));

    // Resetting one filter removes only its value, which leaves two. Resetting with no filter
    // named clears the rest, and show then prints nothing.
    EXPECT_EQ(runVelarin("reset 'Item 0' Focus").status, 0);
    EXPECT_EQ(linesOf(runVelarin("show 'Item 0'").out).size(), 2u);
    EXPECT_EQ(runVelarin("reset 'Item 0'").status, 0);
    EXPECT_EQ(runVelarin("show 'Item 0'").out, "");
}

TEST(EditCommands, BadAssignmentsChangeNothing) {
    TemporaryHome home;
    TemporaryFolder photos;
    importOnePhoto(photos);
    // A prior value makes the record non-empty, so an unchanged record shows that no later set
    // wrote anything.
    ASSERT_EQ(runVelarin("set 'Item 0' Contrast.brightness=0.1").status, 0);
    std::string before = propertiesOf(home);

    struct Case {
        const char* arguments;
        const char* fragment;
    };
    const Case cases[] = {
        {"Sparkle.level=1", "no filter named 'Sparkle'"}, {"Contrast.shine=1", "has no value 'shine'"},
        {"Contrast.contrast=lots", "is not a number"},    {"Contrast.contrast=nan", "is not a number"},
        {"Contrast.contrast=", "is not a number"},        {"Curves.curves=0:0", "is not a curve"},
        {"Curves.curves=0:0,1", "is not a curve"},        {"contrast", "is not FILTER.KEY=VALUE"},
    };
    for (const auto& c : cases) {
        // A valid assignment first: nothing may be applied when a later one is wrong.
        auto run = runVelarin(std::string("set 'Item 0' Contrast.contrast=0.5 '") + c.arguments + "'");
        // Every case exits with status 64 and the whole command is refused, including the valid
        // assignment before the bad one.
        EXPECT_EQ(run.status, 64) << c.arguments;
        EXPECT_NE(run.err.find(c.fragment), std::string::npos) << c.arguments << ": " << run.err;
    }
    EXPECT_EQ(propertiesOf(home), before);
    // An unknown item gives status 1, not a usage error.
    EXPECT_EQ(runVelarin("set 'Item 9' Contrast.contrast=1").status, 1);
    EXPECT_EQ(runVelarin("show 'Item 9'").status, 1);
}

TEST(EditCommands, ExportRendersAtTheAskedSize) {
    TemporaryHome home;
    TemporaryFolder photos;
    importOnePhoto(photos);
    ASSERT_EQ(runVelarin("set 'Item 0' Contrast.contrast=0").status, 0);

    struct Case {
        const char* size;
        int width, height;
    };
    // The default export fits within 1000 x 1000 and keeps the aspect ratio. For example, 1600 x
    // 1200 is scaled by 0.625 to 1000 x 750, and 400x400 gives 400 x 300. full keeps the stored
    // size.
    const Case cases[] = {{"", 1000, 750}, {"--size 400x400", 400, 300}, {"--size full", 1600, 1200}};
    for (const auto& c : cases) {
        std::string out = photos.path() + "/out.jpg";
        auto run = runVelarin("export 'Item 0' " + shellQuoted(out) + " " + c.size);
        ASSERT_EQ(run.status, 0) << c.size << run.err;
        auto image = kit::decodeImageFile(out);
        ASSERT_TRUE(image) << c.size;
        EXPECT_EQ(image.value()->width(), c.width) << c.size;
        EXPECT_EQ(image.value()->height(), c.height) << c.size;
        // Contrast 0 makes every pixel mid-grey.
        EXPECT_NEAR(testing_support::pixelAt(*image.value(), c.width / 3, c.height / 3).red, 128, 3);
    }
    // A zero dimension is a usage error (64); a destination in a folder that does not exist is a
    // run failure (1).
    EXPECT_EQ(runVelarin("export 'Item 0' " + shellQuoted(photos.path() + "/x.jpg") + " --size 0x5").status,
              64);
    EXPECT_EQ(runVelarin("export 'Item 0' /nonexistent/folder/x.jpg").status, 1);
}

TEST(EditCommands, FullSizeExportShowsItsBandsOnATerminalOnly) {
    TemporaryHome home;
    TemporaryFolder photos;
    importOnePhoto(photos);
    ASSERT_EQ(runVelarin("set 'Item 0' Focus.focus=1.5").status, 0);
    const std::string out = photos.path() + "/out.jpg";

    auto plain = runVelarin("export 'Item 0' " + shellQuoted(out) + " --size full");
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    // script(1) runs the export with a terminal for its output.
    std::string command =
        std::string("'") + VELARIN_CLI + "' export 'Item 0' " + shellQuoted(out) + " --size full";
    auto shown = testing_support::runProgram("script", "-qec \"" + command + "\" /dev/null");
    ASSERT_EQ(shown.status, 0) << shown.out;
    // Each band rewrites the same line after a carriage return; the plain run, with no terminal,
    // wrote nothing to standard error.
    EXPECT_EQ(shown.out, "\rExporting Item 0: band 1 of 2\rExporting Item 0: band 2 of 2\r\n");
    auto image = kit::decodeImageFile(out);
    ASSERT_TRUE(image);
    EXPECT_EQ(image.value()->width(), 1600);
}

TEST(EditCommands, FullSizeExportOfDamagedPhotoDataLeavesNoFile) {
    TemporaryHome home;
    TemporaryFolder photos;
    importOnePhoto(photos);
    const std::string stored = home.documents() + "/vltItem/Item 0/image.jpg";
    kit::Bytes bytes = kit::readFile(stored).value();
    // Cutting the stored JPEG to two thirds of its bytes leaves it truncated.
    bytes.resize(bytes.size() * 2 / 3);
    ASSERT_TRUE(kit::writeFileAtomically(stored, bytes));

    auto run = runVelarin("export 'Item 0' " + shellQuoted(photos.path() + "/out.jpg") + " --size full");
    // Status 65 with the decoder's message. The folder must hold only the source photo, so no
    // partial out.jpg may remain.
    EXPECT_EQ(run.status, 65);
    EXPECT_NE(run.err.find("truncated or corrupt JPEG data"), std::string::npos) << run.err;
    EXPECT_EQ(kit::listDirectory(photos.path()).value(), std::vector<std::string>{"photo.jpg"});
}
