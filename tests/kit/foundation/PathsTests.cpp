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
    testing_support::TemporaryFolder noConfiguration;
    ::setenv("XDG_CONFIG_HOME", noConfiguration.path().c_str(), 1);
    ::setenv("XDG_PICTURES_DIR", "/data/photos", 1);
    EXPECT_EQ(kit::picturesDirectory(), "/data/photos");
    ::unsetenv("XDG_PICTURES_DIR");
    ::setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(kit::picturesDirectory(), "/home/someone/Pictures");
}

TEST(Paths, ThePicturesFolderIsTheOneTheDesktopNames) {
    testing_support::TemporaryFolder config;
    ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
    ::setenv("HOME", "/home/jörg", 1);
    ::setenv("XDG_PICTURES_DIR", "/from/the/environment", 1);
    struct Case {
        const char* file;
        const char* expected;
    };
    const Case cases[] = {
        {"# written by "
         "xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n",
         "/home/jörg/Bilder"},
        {"  XDG_PICTURES_DIR=\"/srv/photos/My \\\"best\\\"\"  \r\n", "/srv/photos/My \"best\""},
        {"XDG_PICTURES_DIR=\"$HOME/Old\"\nXDG_PICTURES_DIR=\"$HOME/New\"\n", "/home/jörg/New"},
        {"XDG_PICTURES_DIR=\"$HOME\"\n", "/home/jörg"},
        // Nothing usable: the environment decides.
        {"XDG_PICTURES_DIR=relative/path\n", "/from/the/environment"},
        {"XDG_PICTURES_DIR=\"relative\"\n", "/from/the/environment"},
        {"#XDG_PICTURES_DIR=\"$HOME/Commented\"\n", "/from/the/environment"},
        {"XDG_PICTURES_DIRECTORY=\"/elsewhere\"\n", "/from/the/environment"},
        {"", "/from/the/environment"},
    };
    for (const auto& c : cases) {
        std::string file = c.file;
        ASSERT_TRUE(kit::writeFileAtomically(config.path() + "/user-dirs.dirs",
                                             kit::Bytes(file.begin(), file.end())));
        EXPECT_EQ(kit::picturesDirectory(), c.expected) << c.file;
    }
    ::unsetenv("XDG_PICTURES_DIR");
    ASSERT_TRUE(kit::removeTree(config.path() + "/user-dirs.dirs"));
    EXPECT_EQ(kit::picturesDirectory(), "/home/jörg/Pictures");
}

TEST(Paths, FindsResourcesNamedInTheEnvironment) {
    ::setenv("VELARIN_RESOURCES", "/opt/velarin/resources", 1);
    EXPECT_EQ(kit::resourceDirectory(), "/opt/velarin/resources");
}

} // namespace
