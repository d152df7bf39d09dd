#include "kit/foundation/Files.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <cstdio>
#include <gtest/gtest.h>

using testing_support::TemporaryHome;

namespace {

// Runs a Python program and answers what it printed; the test fails when Python does.
std::string runPython(const std::string& program, const std::string& argument) {
    std::string scriptPath = argument + "/check.py";
    EXPECT_TRUE(kit::writeFileAtomically(scriptPath, kit::Bytes(program.begin(), program.end())));
    std::string command = "python3 '" + scriptPath + "' '" + argument + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    std::string output;
    char buffer[512];
    while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    EXPECT_EQ(::pclose(pipe), 0) << output;
    return output;
}

} // namespace

TEST(PlistlibInterop, PythonReadsWhatTheLibraryWrites) {
    TemporaryHome home;
    vltAlbumController::controller();
    auto album = vltAlbum::album();
    album->setName("Zoë's trip");
    vltAlbumController::controller().addAlbum(album);
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(60, 40, 0x406080)).value();
    album->addItem(item);
    item->setCrop(kit::Rect(0, 0.5, 1, 0.5));
    item->setHasCrop(true);
    item->cropChanged();
    album->icon();

    std::string output = runPython(R"(
import plistlib, sys
documents = sys.argv[1]
with open(documents + "/vltAlbum/Album 1/properties", "rb") as f:
    album = plistlib.load(f)
with open(documents + "/vltItem/Item 0/properties", "rb") as f:
    item = plistlib.load(f)
assert album["Primary"] is False, album
print(album["Name"], album["ID"], ",".join(album["Items"]), len(album["Icon"]) > 0)
print(item["ID"], item["Album"], item["Crop"], item["Presets"])
)",
                                   home.documents());
    EXPECT_EQ(output, "Zoë's trip Album 1 Item 0 True\nItem 0 Album 1 {{0, 0.5}, {1, 0.5}} {}\n");
}

TEST(PlistlibInterop, LibraryLoadsWhatPythonWrites) {
    TemporaryHome home;
    testing_support::writeJpeg(home.path() + "/photo.jpg",
                               testing_support::makeSolidImage(120, 90, 0xa0a0a0));
    runPython(R"(
import os, plistlib, shutil, sys
documents = sys.argv[1] + "/Documents"
def store(folder, value, fmt):
    os.makedirs(folder, exist_ok=True)
    with open(folder + "/properties", "wb") as f:
        plistlib.dump(value, f, fmt=fmt)
store(documents + "/vltAlbum/Album 3", {"ID": "Album 3", "Name": "From Python", "Primary": True, "Main": True,
      "Items": ["Item 9"]}, plistlib.FMT_XML)
store(documents + "/vltItem/Item 9", {"ID": "Item 9", "Album": "Album 3", "Crop": "{{0.5, 0}, {0.5, 1}}",
      "Presets": {}}, plistlib.FMT_BINARY)
shutil.copy(sys.argv[1] + "/photo.jpg", documents + "/vltItem/Item 9/image.jpg")
)",
              home.path());

    auto& controller = vltAlbumController::controller();
    ASSERT_EQ(controller.albums().size(), 1u);
    auto album = controller.mainAlbum();
    EXPECT_EQ(album->name(), "From Python");
    EXPECT_EQ(controller.primaryAlbum(), album);
    ASSERT_EQ(album->items().size(), 1u);
    auto item = album->items()[0];
    EXPECT_EQ(item->ID(), "Item 9");
    EXPECT_EQ(item->album(), album);
    EXPECT_EQ(item->crop(), kit::Rect(0.5, 0, 0.5, 1));
    // The right half of a 120 x 90 photo, fitted into 240 x 256.
    EXPECT_EQ(item->preview()->size(), (kit::Size{170, 256}));
    EXPECT_EQ(item->imageSize(), (kit::Size{120, 90}));
}
