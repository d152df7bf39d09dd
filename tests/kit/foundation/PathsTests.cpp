#include "kit/foundation/Paths.h"

#include "kit/foundation/Files.h"
#include "tests/support/TemporaryHome.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The paths are kept for the life of the process; each test runs in its own process.

namespace {

TEST(Paths, HonoursVelarinHomeAndCreatesItsFolders) {
    testing_support::TemporaryHome home;
    EXPECT_EQ(kit::homeDirectory(), home.path());
    EXPECT_EQ(kit::documentsDirectory(), home.documents());
    EXPECT_EQ(kit::libraryDirectory(), home.library());
    EXPECT_TRUE(kit::isDirectory(home.documents()));
    EXPECT_TRUE(kit::isDirectory(home.library()));
}

TEST(Paths, KeepsOneStringForTheLifeOfTheProcess) {
    testing_support::TemporaryHome home;
    EXPECT_EQ(&kit::homeDirectory(), &kit::homeDirectory());
    EXPECT_EQ(&kit::documentsDirectory(), &kit::documentsDirectory());
    EXPECT_EQ(&kit::libraryDirectory(), &kit::libraryDirectory());
    EXPECT_EQ(&kit::resourceDirectory(), &kit::resourceDirectory());

    ::setenv("VELARIN_HOME", "/somewhere/else", 1);
    EXPECT_EQ(kit::homeDirectory(), home.path());
}

TEST(Paths, StandardizesTheHomeFolderAndCreatesItWithItsParents) {
    testing_support::TemporaryFolder folder;
    ::setenv("VELARIN_HOME", (folder.path() + "/new/./home/").c_str(), 1);
    EXPECT_EQ(kit::homeDirectory(), folder.path() + "/new/home");
    EXPECT_TRUE(kit::isDirectory(folder.path() + "/new/home"));
    EXPECT_EQ(kit::libraryDirectory(), folder.path() + "/new/home/Library");
}

TEST(Paths, VelarinHomeWinsOverTheCommandLineFolder) {
    testing_support::TemporaryHome home;
    testing_support::TemporaryFolder other;
    kit::setHomeDirectoryOverride(other.path());
    EXPECT_EQ(kit::homeDirectory(), home.path());
}

TEST(Paths, UsesTheCommandLineFolderWithoutVelarinHome) {
    testing_support::TemporaryFolder folder;
    ::unsetenv("VELARIN_HOME");
    kit::setHomeDirectoryOverride(folder.path());
    EXPECT_EQ(kit::homeDirectory(), folder.path());
    EXPECT_EQ(kit::documentsDirectory(), folder.path() + "/Documents");
    EXPECT_TRUE(kit::isDirectory(folder.path() + "/Documents"));
}

TEST(Paths, FallsBackToTheDataFolder) {
    testing_support::TemporaryFolder folder;
    ::unsetenv("VELARIN_HOME");
    ::setenv("XDG_DATA_HOME", folder.path().c_str(), 1);
    EXPECT_EQ(kit::homeDirectory(), folder.path() + "/velarin-touch");
    EXPECT_TRUE(kit::isDirectory(folder.path() + "/velarin-touch"));
}

TEST(Paths, FindsThePicturesFolder) {
    ::setenv("XDG_PICTURES_DIR", "/data/photos", 1);
    EXPECT_EQ(kit::picturesDirectory(), "/data/photos");
    ::unsetenv("XDG_PICTURES_DIR");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(kit::picturesDirectory(), "/home/someone/Pictures");
}

TEST(Paths, FindsResourcesNamedInTheEnvironment) {
    ::setenv("VELARIN_RESOURCES", "/opt/velarin/resources", 1);
    EXPECT_EQ(kit::resourceDirectory(), "/opt/velarin/resources");
}

} // namespace
