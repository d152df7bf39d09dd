/*
 * Tests that each image picker source type keeps its own optional folder and reports it back
 * exactly as set. A source counts as available only when its folder is set and names an existing
 * directory. A later setFolder call for the same source replaces the earlier one, and std::nullopt
 * clears it.
 */
#include "kit/interface/ImageSourceFolders.h"

#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using kit::ImagePickerSourceType;

TEST(ImageSourceFolders, ASourceIsAvailableOnlyWithAFolderThatExists) {
    testing_support::TemporaryFolder photos;
    // A real JPEG gives the "a file, not a folder" case a path that exists but is not a directory.
    testing_support::writeJpeg(photos.path() + "/file.jpg", testing_support::makeSolidImage(8, 8, 0xFF0000));
    struct Case {
        const char* name;
        std::optional<std::string> folder;
        bool available;
    };
    for (const Case& test : {
             Case{"no folder", std::nullopt, false},
             Case{"missing folder", photos.path() + "/missing", false},
             Case{"a file, not a folder", photos.path() + "/file.jpg", false},
             Case{"folder", photos.path(), true},
         }) {
        SCOPED_TRACE(test.name);
        // A fresh object for each case, so no folder set by an earlier case can leak into the
        // next.
        kit::ImageSourceFolders folders;
        folders.setFolder(ImagePickerSourceType::camera, test.folder);
        // The path is returned as given even when it does not exist; the existence check belongs
        // to isAvailable alone.
        EXPECT_EQ(folders.folder(ImagePickerSourceType::camera), test.folder);
        EXPECT_EQ(folders.isAvailable(ImagePickerSourceType::camera), test.available);
        // Only the camera was set, so every other source stays unset and unavailable whatever the
        // camera case is.
        EXPECT_FALSE(folders.isAvailable(ImagePickerSourceType::savedPhotosAlbum))
            << "each source has its own folder";
        EXPECT_EQ(folders.folder(ImagePickerSourceType::photoLibrary), std::nullopt);
    }
}

TEST(ImageSourceFolders, ALaterFolderReplacesTheFirstAndNoneClearsIt) {
    testing_support::TemporaryFolder first, second;
    kit::ImageSourceFolders folders;
    folders.setFolder(ImagePickerSourceType::photoLibrary, first.path());
    folders.setFolder(ImagePickerSourceType::photoLibrary, second.path());
    EXPECT_EQ(folders.folder(ImagePickerSourceType::photoLibrary), second.path());
    // std::nullopt removes the folder outright rather than leaving the earlier path behind.
    folders.setFolder(ImagePickerSourceType::photoLibrary, std::nullopt);
    EXPECT_FALSE(folders.isAvailable(ImagePickerSourceType::photoLibrary));
}

} // namespace
