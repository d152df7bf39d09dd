#include "kit/foundation/AtomicFile.h"
#include "kit/foundation/Files.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kit::Bytes;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

std::vector<std::string> entries(const std::string& folder) {
    auto names = kit::listDirectory(folder);
    return names ? names.value() : std::vector<std::string>{"<cannot list>"};
}

bool mentions(const kit::Error& error, const std::string& fragment) {
    return error.message.find(fragment) != std::string::npos;
}

TEST(Files, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/note.txt";
    ASSERT_TRUE(kit::writeFileAtomically(path, bytesOf("the old and longer content")));
    ASSERT_TRUE(kit::writeFileAtomically(path, bytesOf("new"), 0640));

    EXPECT_EQ(kit::readFile(path).value(), bytesOf("new"));
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"note.txt"});
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(Files, WritesEmptyFiles) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/empty";
    ASSERT_TRUE(kit::writeFileAtomically(path, Bytes{}));
    auto read = kit::readFile(path);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read.value().empty());
}

TEST(Files, WriteIntoAMissingFolderFailsAndLeavesNothing) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/missing/note.txt";
    auto written = kit::writeFileAtomically(path, bytesOf("text"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().domain, "file");
    EXPECT_TRUE(mentions(written.error(), path)) << written.error().describe();
    EXPECT_TRUE(entries(folder.path()).empty());
}

TEST(Files, FailedRenameRemovesTheTemporaryFileAndKeepsTheTarget) {
    // A folder cannot be replaced by a file, even by root.
    testing_support::TemporaryFolder folder;
    std::string target = folder.path() + "/target";
    ASSERT_TRUE(kit::createDirectory(target));
    ASSERT_TRUE(kit::writeFileAtomically(target + "/inside", bytesOf("kept")));

    auto written = kit::writeFileAtomically(target, bytesOf("text"));
    ASSERT_FALSE(written);
    EXPECT_TRUE(mentions(written.error(), target)) << written.error().describe();
    EXPECT_EQ(entries(folder.path()), std::vector<std::string>{"target"});
    EXPECT_EQ(kit::readFile(target + "/inside").value(), bytesOf("kept"));
}

TEST(Files, ReadingWhatIsNotAFileFailsNamingThePath) {
    testing_support::TemporaryFolder folder;
    struct Case {
        const char* name;
        std::string path;
    };
    const Case cases[] = {
        {"missing file", folder.path() + "/missing"},
        {"folder", folder.path()},
        {"file under a missing folder", folder.path() + "/no/such/file"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto read = kit::readFile(entry.path);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().domain, "file");
        EXPECT_TRUE(mentions(read.error(), entry.path)) << read.error().describe();
    }
}

TEST(Files, RefusesFilesLargerThanTheLimit) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/hundred";
    ASSERT_TRUE(kit::writeFileAtomically(path, Bytes(100, 'x')));

    auto refused = kit::readFile(path, 99);
    ASSERT_FALSE(refused);
    EXPECT_TRUE(mentions(refused.error(), "too large")) << refused.error().describe();
    auto accepted = kit::readFile(path, 100);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted.value().size(), 100u);
}

TEST(Files, CopiesFiles) {
    testing_support::TemporaryFolder folder;
    Bytes content = {0, 1, 2, 0xFF, '\n'};
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() + "/from", content));
    ASSERT_TRUE(kit::copyFileAtomically(folder.path() + "/from", folder.path() + "/to"));
    EXPECT_EQ(kit::readFile(folder.path() + "/to").value(), content);

    auto missing = kit::copyFileAtomically(folder.path() + "/absent", folder.path() + "/other");
    ASSERT_FALSE(missing);
    EXPECT_FALSE(kit::pathExists(folder.path() + "/other"));
}

TEST(Files, CreatesFolders) {
    testing_support::TemporaryFolder folder;
    auto orphan = kit::createDirectory(folder.path() + "/a/b");
    ASSERT_FALSE(orphan);
    EXPECT_TRUE(mentions(orphan.error(), folder.path() + "/a/b"));
    EXPECT_FALSE(kit::pathExists(folder.path() + "/a"));

    ASSERT_TRUE(kit::createDirectory(folder.path() + "/a"));
    EXPECT_TRUE(kit::isDirectory(folder.path() + "/a"));
    EXPECT_FALSE(kit::createDirectory(folder.path() + "/a"));

    ASSERT_TRUE(kit::createDirectories(folder.path() + "/x/y/z"));
    EXPECT_TRUE(kit::isDirectory(folder.path() + "/x/y/z"));
    EXPECT_TRUE(kit::createDirectories(folder.path() + "/x/y/z")) << "an existing folder is fine";
    EXPECT_TRUE(kit::createDirectories(folder.path() + "/t/u/"));
    EXPECT_TRUE(kit::isDirectory(folder.path() + "/t/u"));
}

TEST(Files, CreatingFoldersUnderAFileFails) {
    testing_support::TemporaryFolder folder;
    std::string file = folder.path() + "/file";
    ASSERT_TRUE(kit::writeFileAtomically(file, bytesOf("x")));
    for (const auto& path : {file, file + "/below", file + "/below/deeper"}) {
        SCOPED_TRACE(path);
        auto made = kit::createDirectories(path);
        ASSERT_FALSE(made);
        EXPECT_TRUE(mentions(made.error(), path)) << made.error().describe();
    }
    EXPECT_FALSE(kit::isDirectory(file));
}

TEST(Files, RemovesTrees) {
    testing_support::TemporaryFolder folder;
    EXPECT_TRUE(kit::removeTree(folder.path() + "/never-existed"));

    ASSERT_TRUE(kit::createDirectories(folder.path() + "/tree/branch"));
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() + "/tree/branch/leaf", bytesOf("x")));
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() + "/single", bytesOf("x")));
    EXPECT_TRUE(kit::removeTree(folder.path() + "/tree"));
    EXPECT_TRUE(kit::removeTree(folder.path() + "/single"));
    EXPECT_TRUE(entries(folder.path()).empty());
}

TEST(Files, ListsFoldersSortedWithoutDots) {
    testing_support::TemporaryFolder folder;
    for (const char* name : {"b", "a.txt", "C", "a", ".hidden"})
        ASSERT_TRUE(kit::writeFileAtomically(folder.path() + "/" + name, bytesOf(name)));
    ASSERT_TRUE(kit::createDirectory(folder.path() + "/B"));

    auto names = kit::listDirectory(folder.path());
    ASSERT_TRUE(names);
    EXPECT_EQ(names.value(), (std::vector<std::string>{".hidden", "B", "C", "a", "a.txt", "b"}));

    auto missing = kit::listDirectory(folder.path() + "/missing");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(mentions(missing.error(), folder.path() + "/missing"));
}

TEST(Files, StandardizesPaths) {
    struct Case {
        const char* path;
        const char* standard;
    };
    const Case cases[] = {
        {"", ""},
        {"/", "/"},
        {"/a/b", "/a/b"},
        {"/a/b/", "/a/b"},
        {"/a/b///", "/a/b"},
        {"a//b", "a/b"},
        {"/a/./b/../c", "/a/c"},
        {"/a/b/..", "/a"},
        {"/..", "/"},
        {"/../a", "/a"},
        {"./a", "a"},
        {"a/..", "."},
        {"../a/", "../a"},
        {"Zoë/./photo.jpg", "Zoë/photo.jpg"},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(kit::standardizePath(entry.path), entry.standard) << "path \"" << entry.path << "\"";
}

TEST(Files, ReportsPathsThatExist) {
    testing_support::TemporaryFolder folder;
    std::string file = folder.path() + "/file";
    ASSERT_TRUE(kit::writeFileAtomically(file, bytesOf("x")));
    std::string dangling = folder.path() + "/dangling";
    ASSERT_EQ(::symlink("/nonexistent/target", dangling.c_str()), 0);

    EXPECT_TRUE(kit::pathExists(file));
    EXPECT_FALSE(kit::isDirectory(file));
    EXPECT_TRUE(kit::isDirectory(folder.path()));
    EXPECT_TRUE(kit::pathExists(dangling)) << "a link exists even when its target does not";
    EXPECT_FALSE(kit::pathExists(folder.path() + "/missing"));
}

} // namespace

TEST(AtomicFile, replacesThePathOnlyWhenCommitted) {
    testing_support::TemporaryFolder folder;
    const std::string path = folder.path() + "/file";
    ASSERT_TRUE(kit::writeFileAtomically(path, kit::Bytes{'o', 'l', 'd'}));
    {
        auto file = kit::AtomicFile::create(path).value();
        std::fputs("abandoned", file->stream());
        std::fflush(file->stream());
        EXPECT_EQ(kit::listDirectory(folder.path()).value().size(), 2u) << "the temporary file is beside it";
    }
    EXPECT_EQ(kit::readFile(path).value(), (kit::Bytes{'o', 'l', 'd'}));
    EXPECT_EQ(kit::listDirectory(folder.path()).value(), std::vector<std::string>{"file"});

    auto file = kit::AtomicFile::create(path).value();
    std::fputs("new", file->stream());
    ASSERT_TRUE(file->commit());
    EXPECT_EQ(kit::readFile(path).value(), (kit::Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(kit::listDirectory(folder.path()).value(), std::vector<std::string>{"file"});
    EXPECT_FALSE(kit::AtomicFile::create(folder.path() + "/missing/file"));
}
