// cmake --install from the build tree into a scratch prefix: every file lands where the desktop looks
// for it, and the installed programs run on what was installed beside them.

#include "kit/foundation/Files.h"
#include "tests/desktop/InstalledCopy.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using testing_support::shellQuoted;

class Install : public testing::Test {
protected:
    void SetUp() override {
        auto installed =
            testing_support::runProgram(CMAKE_COMMAND, "--install " + shellQuoted(VELARIN_BINARY_DIR) +
                                                           " --prefix " + shellQuoted(prefix()));
        ASSERT_EQ(installed.status, 0) << installed.out << installed.err;
    }

    std::string prefix() const { return m_prefix.path() + "/usr"; }

    /// The files of a folder and its subfolders, relative to it.
    static std::vector<std::string> filesUnder(const std::string& folder, const std::string& relative = "") {
        std::vector<std::string> files;
        for (const auto& name : kit::listDirectory(folder + relative).valueOr({})) {
            std::string path = relative + "/" + name;
            if (kit::isDirectory(folder + path)) {
                auto inner = filesUnder(folder, path);
                files.insert(files.end(), inner.begin(), inner.end());
            } else {
                files.push_back(path);
            }
        }
        return files;
    }

private:
    testing_support::TemporaryFolder m_prefix;
};

TEST_F(Install, PutsEveryFileWhereTheDesktopLooksForIt) {
    const std::string id = VELARIN_APP_ID;
    std::vector<std::string> expected = {
        "/bin/velarin", "/bin/velarin-touch", "/share/applications/" + id + ".desktop",
        "/share/metainfo/" + id + ".metainfo.xml", "/share/icons/hicolor/scalable/apps/" + id + ".svg"};
    for (const char* size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
        expected.push_back(std::string("/share/icons/hicolor/") + size + "/apps/" + id + ".png");
    const std::vector<std::string> resources = filesUnder(std::string(VELARIN_BINARY_DIR) + "/resources");
    ASSERT_GT(resources.size(), 40u);
    for (const auto& resource : resources) {
        bool read = resource.ends_with(".plist") || resource.ends_with(".png") || resource.ends_with(".jpg");
        EXPECT_TRUE(read) << resource
                          << " is none of the filter definitions, interface images and demo photos";
        expected.push_back("/share/velarin-touch" + resource);
    }
    for (const auto& file : expected)
        EXPECT_TRUE(kit::pathExists(prefix() + file)) << file;
    EXPECT_EQ(filesUnder(prefix()).size(), expected.size()) << "nothing else is installed";
}

TEST_F(Install, TheInstalledProgramsRunOnTheResourcesInstalledBesideThem) {
    desktop_testing::InstalledCopy copy(prefix() + "/bin");
    copy.expectTheProgramsWork();

    // Taking a filter away from the installed copy takes it away from its programs, which shows that
    // they read their own prefix and not the build tree.
    ASSERT_TRUE(kit::removeTree(prefix() + "/share/velarin-touch/filters/focus.plist"));
    auto filters = copy.run("velarin", "filters");
    EXPECT_EQ(filters.status, 0) << filters.err;
    EXPECT_EQ(filters.out.find("vltFocus"), std::string::npos) << filters.out;
    EXPECT_NE(filters.out.find("vltContrast"), std::string::npos) << filters.out;
}

} // namespace
