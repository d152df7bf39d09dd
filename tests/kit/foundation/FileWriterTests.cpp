#include "kit/foundation/FileWriter.h"

#include "tests/support/TemporaryHome.h"

#include <atomic>
#include <cstdlib>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing_support::LogCapture;
using testing_support::TemporaryFolder;

kit::Bytes bytesOf(const std::string& text) {
    return kit::Bytes(text.begin(), text.end());
}

std::string textOf(const std::string& path) {
    auto bytes = kit::readFile(path);
    return bytes ? std::string(bytes.value().begin(), bytes.value().end()) : "<unreadable>";
}

kit::FileWriter::Contents contentsOf(const std::string& text) {
    return [text] { return kit::Result<kit::Bytes>(bytesOf(text)); };
}

/// Holds the writer inside the contents of a first write until released, so that later writes queue.
class HeldWriter {
public:
    explicit HeldWriter(kit::FileWriter& writer, const std::string& path) {
        auto started = std::make_shared<std::promise<void>>();
        writer.write(path, [started, released = m_release.get_future().share()] {
            started->set_value();
            released.wait();
            return kit::Result<kit::Bytes>(bytesOf("first"));
        });
        started->get_future().wait();
    }
    void release() { m_release.set_value(); }

private:
    std::promise<void> m_release;
};

TEST(FileWriterTests, OnlyTheLatestQueuedContentsOfAPathAreMadeAndWrittenInTheOrderAsked) {
    TemporaryFolder folder;
    const std::string record = folder.path() + "/record", picture = folder.path() + "/picture";
    std::atomic<int> made = 0;
    kit::FileWriter writer;
    HeldWriter held(writer, folder.path() + "/busy");
    for (int version = 1; version <= 50; ++version) {
        writer.write(picture, [&made, version] {
            ++made;
            return kit::Result<kit::Bytes>(bytesOf("picture " + std::to_string(version)));
        });
        // The record is asked for after its picture; it must never land before it.
        writer.write(record, [&made, picture, version] {
            ++made;
            EXPECT_EQ(textOf(picture), "picture " + std::to_string(version));
            return kit::Result<kit::Bytes>(bytesOf("record " + std::to_string(version)));
        });
    }
    held.release();
    writer.flush();
    EXPECT_EQ(textOf(picture), "picture 50");
    EXPECT_EQ(textOf(record), "record 50");
    EXPECT_EQ(made, 2) << "superseded writes are never made";
}

TEST(FileWriterTests, WriteAndWaitAnswersTheResultAndOvertakesNothingQueuedBefore) {
    TemporaryFolder folder;
    const std::string path = folder.path() + "/record";
    kit::FileWriter writer;
    HeldWriter held(writer, folder.path() + "/busy");
    writer.write(path, contentsOf("older"));
    auto waited =
        std::async(std::launch::async, [&] { return writer.writeAndWait(path, contentsOf("newer")); });
    held.release();
    ASSERT_TRUE(waited.get());
    EXPECT_EQ(textOf(path), "newer");
    EXPECT_EQ(textOf(folder.path() + "/busy"), "first");

    LogCapture log;
    auto failed = writer.writeAndWait(folder.path() + "/missing/record", contentsOf("x"));
    EXPECT_FALSE(failed);
    EXPECT_TRUE(log.lines().empty()) << "the caller reports its own failure";
}

TEST(FileWriterTests, AFailedWriteIsLoggedAndLeavesTheStoredFileAsItWas) {
    TemporaryFolder folder;
    const std::string path = folder.path() + "/record";
    ASSERT_TRUE(kit::writeFileAtomically(path, bytesOf("stored")));
    LogCapture log;
    kit::FileWriter writer;

    // Contents that cannot be made, then a folder that takes no new files.
    writer.write(path, [] { return kit::Result<kit::Bytes>(kit::makeError("plist", "cannot encode")); });
    writer.flush();
    ASSERT_EQ(::chmod(folder.path().c_str(), 0500), 0);
    writer.write(path, contentsOf("lost"));
    writer.flush();
    ASSERT_EQ(::chmod(folder.path().c_str(), 0700), 0);

    if (::geteuid() != 0) {
        EXPECT_TRUE(log.contains("ERROR: cannot write '" + path + "'"));
        EXPECT_EQ(log.lines().size(), 2u);
    }
    EXPECT_TRUE(log.contains("cannot encode"));
    EXPECT_EQ(textOf(path), geteuid() != 0 ? "stored" : "lost");
}

TEST(FileWriterTests, QueuedWritesReachTheDiskWhenTheWriterGoes) {
    TemporaryFolder folder;
    {
        kit::FileWriter writer;
        HeldWriter held(writer, folder.path() + "/busy");
        for (int i = 0; i < 20; ++i)
            writer.write(folder.path() + "/file " + std::to_string(i), contentsOf(std::to_string(i)));
        held.release();
    }
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(textOf(folder.path() + "/file " + std::to_string(i)), std::to_string(i));
}

TEST(FileWriterDeathTest, TheSharedWriterIsDrainedWhenTheProcessExits) {
    TemporaryFolder folder;
    const std::string path = folder.path() + "/record";
    EXPECT_EXIT(
        {
            kit::FileWriter::shared().write(path, [] {
                ::usleep(200000);
                return kit::Result<kit::Bytes>(bytesOf("written at exit"));
            });
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
    EXPECT_EQ(textOf(path), "written at exit");
}

} // namespace
