// cpack -G DEB from the build tree: a Debian package that names the packages it needs and whose
// programs run where dpkg unpacks them.

#include "kit/foundation/Files.h"
#include "tests/desktop/InstalledCopy.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::runProgram;
using testing_support::shellQuoted;

TEST(DebianPackage, NamesWhatItNeedsAndItsProgramsRunUnpacked) {
    testing_support::TemporaryFolder scratch;
    auto packed =
        runProgram(CPACK_COMMAND, "-G DEB --config " + shellQuoted(VELARIN_BINARY_DIR "/CPackConfig.cmake") +
                                      " -B " + shellQuoted(scratch.path() + "/out"));
    ASSERT_EQ(packed.status, 0) << packed.out << packed.err;
    const std::string package =
        scratch.path() + "/out/velarin-touch_" + VELARIN_VERSION + "_" + DEBIAN_ARCHITECTURE + ".deb";
    ASSERT_TRUE(kit::pathExists(package)) << packed.out;

    auto fields =
        runProgram("dpkg-deb", "--field " + shellQuoted(package) + " Package Version Section Depends");
    ASSERT_EQ(fields.status, 0) << fields.err;
    for (const std::string expected :
         {"Package: velarin-touch\n", "Version: " VELARIN_VERSION "\n", "Section: graphics\n"})
        EXPECT_NE(fields.out.find(expected), std::string::npos) << fields.out;
    // Found by dpkg-shlibdeps from what the programs link, and the font they draw with.
    for (const char* dependency :
         {"libsdl2-2.0-0", "libcairo2", "libplist3", "libcurl4", "fonts-dejavu-core"})
        EXPECT_NE(fields.out.find(dependency), std::string::npos) << dependency << " in " << fields.out;

    const std::string root = scratch.path() + "/root";
    auto unpacked = runProgram("dpkg", "-x " + shellQuoted(package) + " " + shellQuoted(root));
    ASSERT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_TRUE(kit::pathExists(root + "/usr/share/applications/" VELARIN_APP_ID ".desktop"));
    desktop_testing::InstalledCopy(root + "/usr/bin").expectTheProgramsWork();
}

} // namespace
