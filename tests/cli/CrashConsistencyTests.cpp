/*
 * Tests that killing the command-line program at random moments never loses a listed photo and
 * never leaves the library unreadable. Each round spawns a random import, set, trash, restore or
 * move command. It kills that command after a random delay scaled to how long that kind of command
 * was measured to take. It then runs check and a Python reader that reports broken records,
 * duplicate or missing listings and missing renditions. Every ID ever listed must still be listed.
 * The random seed can be chosen with VELARIN_CRASH_SEED, so a failing run can be repeated.
 */
#include "kit/foundation/Files.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

using testing_support::TemporaryFolder;
using testing_support::TemporaryHome;

namespace {

// Reads the library as another program would and prints "listed ID" for every listed item and
// "fault ..." for anything broken.
const char* const libraryChecker = R"(
import os, plistlib, sys
documents = sys.argv[1]
def load(path):
    try:
        with open(path, "rb") as f:
            value = plistlib.load(f)
        if not isinstance(value, dict):
            print("fault", path, "is not a dictionary")
        return value
    except Exception as error:
        print("fault", path, "does not read:", error)
        return {}
lists = []
for kind in ("vltAlbum", "vltTrash"):
    folder = os.path.join(documents, kind)
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        path = os.path.join(folder, name, "properties")
        if os.path.exists(path):
            lists.append((name, load(path).get("Items", [])))
listed = {}
for album, items in lists:
    for item in items:
        if item in listed:
            print("fault", item, "is listed by", listed[item], "and", album)
        listed[item] = album
        if not os.path.exists(os.path.join(documents, "vltItem", item, "properties")):
            print("fault", album, "lists the missing item", item)
items = os.path.join(documents, "vltItem")
for name in sorted(os.listdir(items)) if os.path.isdir(items) else []:
    folder = os.path.join(items, name)
    record = os.path.join(folder, "properties")
    if not os.path.exists(record):
        print("fault", name, "has no record after a fresh start")
        continue
    values = load(record)
    if os.path.exists(os.path.join(folder, "image.jpg")) and name not in listed:
        print("fault", name, "is complete and listed by no album")
    for key, file in (("Ignore Preview File", "preview.jpg"), ("Ignore Thumb File", "thumb.jpg"),
                      ("Ignore Microthumb File", "microthumb.jpg")):
        if not values.get(key) and not os.path.exists(os.path.join(folder, file)):
            print("fault", name, "calls", file, "current but it is missing")
for item in listed:
    print("listed", item)
)";

// Collects the command's whole standard output. If popen fails the result is empty, and the test
// then sees no item listed.
std::string capture(const std::string& command) {
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, got);
        ::pclose(pipe);
    }
    return output;
}

pid_t spawnVelarin(const std::vector<std::string>& arguments) {
    // The program's path is also passed as argv[0]. argv points into the strings held by words, so
    // words must outlive the spawn.
    std::vector<std::string> words{VELARIN_CLI};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both output streams go to /dev/null, so nothing the child prints reaches the test's output.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    int spawned = posix_spawn(&pid, VELARIN_CLI, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    EXPECT_EQ(spawned, 0);
    return pid;
}

/// Runs the command and kills it after the delay; answers whether it finished successfully first.
bool runAndKill(const std::vector<std::string>& arguments, std::chrono::microseconds delay) {
    pid_t pid = spawnVelarin(arguments);
    std::this_thread::sleep_for(delay);
    ::kill(pid, SIGKILL);
    // SIGKILL gives the child no chance to clean up. If the child had already exited, waitpid
    // still collects its status, and only a zero exit counts as finished.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::chrono::microseconds timeOf(const std::vector<std::string>& arguments) {
    auto start = std::chrono::steady_clock::now();
    pid_t pid = spawnVelarin(arguments);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The measured time includes spawning the process.
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

} // namespace

TEST(CrashConsistency, KilledCommandsNeverLoseOrBreakAPhoto) {
    TemporaryHome home;
    TemporaryFolder source;
    std::vector<std::string> photos;
    for (int n = 0; n < 3; ++n) {
        photos.push_back(source.path() + "/photo" + std::to_string(n) + ".jpg");
        testing_support::writeJpeg(photos.back(), testing_support::makeCoordinateImage(900 + 100 * n, 600));
    }
    ASSERT_TRUE(
        kit::writeFileAtomically(source.path() + "/check.py",
                                 kit::Bytes(libraryChecker, libraryChecker + std::strlen(libraryChecker))));
    // A fixed default seed keeps runs repeatable, and the trace names the seed of a failing run.
    unsigned seed = 20261213;
    if (const char* chosen = std::getenv("VELARIN_CRASH_SEED"))
        seed = unsigned(std::stoul(chosen));
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);

    // How long each kind of command takes here, so that kills land anywhere inside it.
    auto importTime = timeOf({"import", photos[0]});
    auto setTime = timeOf({"set", "Item 0", "Contrast.contrast=1.2"});
    // Imports the second photo into the Trips album, which gives move a second album to target;
    // trashing Item 1 is then timed as the organizing command.
    ASSERT_EQ(testing_support::runVelarin("import --album Trips '" + photos[1] + "'").status, 0);
    auto organizeTime = timeOf({"trash", "Item 1"});
    // IDs seen listed at any point. Nothing ever leaves this set, so later rounds may act on items
    // that are trashed or moved.
    std::set<std::string> everListed{"Item 0", "Item 1"};
    int finished = 0;
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::vector<std::string> command;
        std::chrono::microseconds typical = organizeTime;
        auto known = std::vector<std::string>(everListed.begin(), everListed.end());
        // The chosen item may not suit the command, for example restoring an item that is not in
        // the trash.
        std::string someItem = known[random() % known.size()];
        // Imports take two of the six cases, so about a third of the rounds add a photo.
        switch (random() % 6) {
        case 0:
        case 1:
            command = {"import", photos[random() % 3]};
            if (random() % 2)
                command.insert(command.begin() + 1, {"--album", "Trips"});
            typical = importTime;
            break;
        case 2:
            // Contrast falls between 0.5 and 1.49, and the curve's middle point between 0.3 and
            // 0.69. For example, draws of 20 and 10 give 0.7 and 0.4.
            command = {"set", someItem, "Contrast.contrast=" + std::to_string(0.5 + (random() % 100) / 100.0),
                       "Curves.curves=0:0,0.5:" + std::to_string(0.3 + (random() % 40) / 100.0) + ",1:1"};
            typical = setTime;
            break;
        case 3:
            command = {"trash", someItem};
            break;
        case 4:
            command = {"restore", someItem};
            break;
        default:
            command = {"move", random() % 2 ? "Main Album" : "Trips", someItem};
            break;
        }
        // The delay is drawn below 1.2 times the typical run time, so some kills come after the
        // command has ended. An import measured at 50000 microseconds gives delays from 0 to
        // 59999. max keeps the modulus at least 1.
        auto delay = std::chrono::microseconds(random() % std::max<long>(1, long(typical.count() * 1.2)));
        finished += runAndKill(command, delay);

        // A fresh start mends what the kill left; then the library must read back whole.
        ASSERT_EQ(testing_support::runVelarin("check").status, 0);
        std::string report =
            capture("python3 '" + source.path() + "/check.py' '" + home.documents() + "' 2>&1");
        std::set<std::string> listed;
        std::size_t start = 0;
        // Splits the report into lines and keeps a last line that has no newline. Any line not
        // starting with "listed " is a fault, including Python errors, because stderr is merged
        // into the output.
        while (start < report.size()) {
            std::size_t end = report.find('\n', start);
            std::string line = report.substr(start, end - start);
            start = end == std::string::npos ? report.size() : end + 1;
            if (line.rfind("listed ", 0) == 0)
                listed.insert(line.substr(7));
            else
                ADD_FAILURE() << line;
        }
        // Our commands never delete a photo: what was listed once stays listed.
        for (const auto& ID : everListed)
            EXPECT_TRUE(listed.count(ID)) << ID << " was lost";
        // Newly listed IDs join the set, so from then on they must survive too.
        everListed.insert(listed.begin(), listed.end());
    }
    // Some kills came too late and some too early: both ends of a command were exercised.
    EXPECT_GT(finished, 0);
    EXPECT_LT(finished, 30);
}
