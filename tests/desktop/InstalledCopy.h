#pragma once

#include "kit/foundation/Files.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>

namespace desktop_testing {

using testing_support::shellQuoted;

/// The programs of an installed copy, run as a user would: with a library and pictures folder of their
/// own and nothing in the environment that points back into the build tree.
class InstalledCopy {
public:
    /// bin is the folder the programs were installed into.
    explicit InstalledCopy(std::string bin) : m_bin(std::move(bin)) {}

    testing_support::ProgramOutcome run(const std::string& program, const std::string& arguments) const {
        const std::string environment =
            "env -u VELARIN_RESOURCES VELARIN_HOME=" + shellQuoted(m_home.path()) +
            " XDG_CONFIG_HOME=" + shellQuoted(m_home.path()) +
            " XDG_PICTURES_DIR=" + shellQuoted(m_home.path());
        return testing_support::runProgram(m_bin + "/" + program, arguments, environment);
    }

    /// Runs the application without a window on a script of lines; answers how it went.
    testing_support::ProgramOutcome runTouch(const std::string& script,
                                             const std::string& photos = "") const {
        const std::string path = m_scratch.path() + "/script.txt";
        EXPECT_TRUE(kit::writeFileAtomically(path, kit::Bytes(script.begin(), script.end())));
        return run("velarin-touch", "--headless --script " + shellQuoted(path) + " " + photos);
    }

    /// What a user first does: asks the version, lists the adjustable values, and opens a photo with the
    /// application, which takes a screenshot and keeps the photo in its library.
    void expectTheProgramsWork() const {
        auto version = run("velarin", "--version");
        EXPECT_EQ(version.status, 0) << version.err;
        EXPECT_EQ(version.out, std::string("velarin ") + VELARIN_VERSION + "\n");

        auto filters = run("velarin", "filters");
        EXPECT_EQ(filters.status, 0) << filters.err;
        EXPECT_NE(filters.out.find("Contrast\tvltContrast"), std::string::npos) << filters.out << filters.err;

        const std::string photo = m_scratch.path() + "/photo.jpg";
        testing_support::writeJpeg(photo, testing_support::makeSolidImage(300, 200, 0x3070c0));
        const std::string shot = m_scratch.path() + "/shot.png";
        auto touch = runTouch("wait 0.5\nshot " + shot + "\nquit\n", shellQuoted(photo));
        EXPECT_EQ(touch.status, 0) << touch.err;
        cairo_surface_t* picture = cairo_image_surface_create_from_png(shot.c_str());
        EXPECT_EQ(cairo_surface_status(picture), CAIRO_STATUS_SUCCESS) << "no screenshot at " << shot;
        EXPECT_EQ(cairo_image_surface_get_width(picture), 960);
        EXPECT_EQ(cairo_image_surface_get_height(picture), 640);
        cairo_surface_destroy(picture);

        auto albums = run("velarin", "albums");
        EXPECT_EQ(albums.out, "Main Album\tAlbum 0\tmain,primary\t1\n") << albums.err;
    }

private:
    std::string m_bin;
    testing_support::TemporaryFolder m_home;
    testing_support::TemporaryFolder m_scratch;
};

} // namespace desktop_testing
