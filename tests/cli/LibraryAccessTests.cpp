/*
 * Tests of how commands share and touch the library on disk. A half-written item record is skipped
 * when reading but kept in its album. Read-only commands leave every file byte for byte as it was.
 * A writer that finds the library lock held waits, then gives up and names the holder. check
 * reports and mends unfinished item folders and unlisted photos.
 */
#include "kit/foundation/FileLock.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/PropertyList.h"
#include "library/vltLibrary.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <thread>

using testing_support::linesOf;
using testing_support::runVelarin;
using testing_support::shellQuoted;
using testing_support::TemporaryFolder;
using testing_support::TemporaryHome;
using namespace std::chrono_literals;

namespace {

// Every file under a folder with its bytes: equal snapshots mean nothing was written.
std::map<std::string, kit::Bytes> snapshot(const std::string& folder) {
    std::map<std::string, kit::Bytes> files;
    // Keys are full paths, so a file added, removed or changed anywhere below the folder shows up
    // as a difference.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[entry.path().string()] = kit::readFile(entry.path().string()).value();
    return files;
}

std::vector<std::string> photos(const TemporaryFolder& folder, int count) {
    std::vector<std::string> paths;
    for (int n = 0; n < count; ++n) {
        paths.push_back(folder.path() + "/photo" + std::to_string(n) + ".jpg");
        // Each photo is a solid colour stepped by 0x101010 from the one before, so no two photos
        // are identical.
        testing_support::writeJpeg(paths.back(),
                                   testing_support::makeSolidImage(64, 48, 0x203040 + n * 0x101010));
    }
    return paths;
}

std::string importCommand(const std::vector<std::string>& paths) {
    std::string command = "import";
    // Each path is shell-quoted on its own, because runVelarin takes a single command line.
    for (const auto& path : paths)
        command += " " + shellQuoted(path);
    return command;
}

} // namespace

TEST(LibraryAccess, AnUnreadableRecordNeverCostsTheAlbumItsPhoto) {
    TemporaryHome home;
    TemporaryFolder source;
    auto files = photos(source, 4);
    ASSERT_EQ(runVelarin(importCommand({files[0], files[1], files[2]})).status, 0);
    std::string record = home.documents() + "/vltItem/Item 1/properties";
    kit::Bytes whole = kit::readFile(record).value();
    // Only the first half of the record is written back, so it no longer reads as a whole.
    ASSERT_TRUE(
        kit::writeFileAtomically(record, kit::Bytes(whole.begin(), whole.begin() + whole.size() / 2)));

    auto listed = runVelarin("items 'Main Album'");
    EXPECT_EQ(listed.status, 0);
    // The unreadable Item 1 is left out of the listing with a warning, yet the command still
    // succeeds.
    EXPECT_EQ(linesOf(listed.out), (std::vector<std::string>{"Item 0\t64x48\t-", "Item 2\t64x48\t-"}));
    EXPECT_NE(listed.err.find("'Item 1' of album 'Album 0' cannot be read; kept"), std::string::npos)
        << listed.err;

    // A writing command keeps it listed in its place.
    ASSERT_EQ(runVelarin(importCommand({files[3]})).status, 0);
    // Once the record is restored, Item 1 shows up second again, which proves the import's write
    // kept it in its place.
    ASSERT_TRUE(kit::writeFileAtomically(record, whole));
    auto mended = runVelarin("items 'Main Album'");
    EXPECT_EQ(mended.err, "");
    EXPECT_EQ(linesOf(mended.out).size(), 4u);
    EXPECT_EQ(linesOf(mended.out).at(1), "Item 1\t64x48\t-");
}

TEST(LibraryAccess, CommandsThatOnlyReadWriteNothing) {
    TemporaryHome home;
    TemporaryFolder source, out;
    // An empty home folder first: reading it stores nothing, not even the main album.
    for (const char* command : {"albums", "items 'Main Album'", "filters"}) {
        EXPECT_EQ(runVelarin(command).status, 0) << command;
        EXPECT_TRUE(snapshot(home.path()).empty()) << command;
    }

    auto files = photos(source, 2);
    ASSERT_EQ(runVelarin(importCommand(files)).status, 0);
    ASSERT_EQ(runVelarin("set 'Item 0' Contrast.contrast=1.4").status, 0);
    // Stale renditions, an album icon never stored, an unreadable record and preferences: all
    // things a reader could be tempted to mend.
    std::string item1 = home.documents() + "/vltItem/Item 1/";
    // Two bytes that cannot be a whole record.
    ASSERT_TRUE(kit::writeFileAtomically(item1 + "properties", kit::Bytes{'b', 'p'}));
    ASSERT_TRUE(kit::removeTree(home.documents() + "/vltItem/Item 0/preview.jpg"));
    auto before = snapshot(home.path());

    const char* const readers[] = {"albums",
                                   "items 'Main Album'",
                                   "items Trash",
                                   "show 'Item 0'",
                                   "filters",
                                   "export 'Item 0' OUT/a.jpg",
                                   "export 'Item 0' OUT/b.jpg --size 64x64"};
    for (std::string command : readers) {
        // OUT is replaced by the output folder, so exports write outside the home and only the
        // home's files are compared.
        if (auto at = command.find("OUT"); at != std::string::npos)
            command.replace(at, 3, out.path());
        auto run = runVelarin(command);
        EXPECT_EQ(run.status, 0) << command << ": " << run.err;
        EXPECT_EQ(snapshot(home.path()), before) << command;
    }
}

TEST(LibraryAccess, ASecondWriterWaitsThenGivesUpNamingTheHolder) {
    TemporaryHome home;
    TemporaryFolder source;
    auto files = photos(source, 1);
    ASSERT_TRUE(kit::createDirectories(home.path()));
    // The lock is taken in this process with no wait, under the holder name that the refused
    // command must repeat.
    auto held = kit::FileLock::acquire(vltLibrary::lockPath(), "velarin-touch (process 4242)", 0ms);
    ASSERT_TRUE(held);

    auto refused = runVelarin(importCommand(files));
    // Status 75 once the writer's wait runs out, and no item folder was made.
    EXPECT_EQ(refused.status, 75);
    EXPECT_NE(refused.err.find("in use by velarin-touch (process 4242)"), std::string::npos) << refused.err;
    EXPECT_FALSE(kit::pathExists(home.documents() + "/vltItem"));

    // Readers run alongside the writer.
    EXPECT_EQ(runVelarin("albums").status, 0);

    // A writer that finds the library let go within its wait goes ahead.
    std::thread letGo([&] {
        // The lock is freed 300 ms after the second import starts, while that import is still
        // waiting for it.
        std::this_thread::sleep_for(300ms);
        held.value().reset();
    });
    auto waited = runVelarin(importCommand(files));
    letGo.join();
    EXPECT_EQ(waited.status, 0) << waited.err;
    EXPECT_EQ(linesOf(runVelarin("items 'Main Album'").out).size(), 1u);
}

TEST(LibraryAccess, CheckTellsWhatItMended) {
    TemporaryHome home;
    TemporaryFolder source;
    auto files = photos(source, 1);
    ASSERT_EQ(runVelarin(importCommand(files)).status, 0);
    // An item folder with no record, which check removes as unfinished.
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltItem/Item 9"));
    // Listed nowhere: an import killed after the photo's record was written.
    std::string album = home.documents() + "/vltAlbum/Album 0/properties";
    auto list = kit::readPropertyListFile(album).value();
    (*list.asDictionary())["Items"] = kit::PlistArray{};
    ASSERT_TRUE(kit::writePropertyListFile(album, list, kit::PlistFormat::binary));

    auto checked = runVelarin("check");
    EXPECT_EQ(checked.status, 0) << checked.err;
    // The message is singular for one and plural for zero; a second check finds nothing left to
    // mend.
    EXPECT_EQ(checked.out, "Removed 1 unfinished item folder; put back 1 photo that no album listed.\n");
    EXPECT_EQ(linesOf(runVelarin("items 'Main Album'").out).size(), 1u);
    EXPECT_EQ(runVelarin("check").out,
              "Removed 0 unfinished item folders; put back 0 photos that no album listed.\n");
}
