/*
 * Exercises vltItem in four areas: importing photo files into a per-item folder under a temporary
 * home, making the preview, thumbnail and micro-thumbnail renditions, storing the record's
 * properties and presets, and keeping stored renditions in step with edits. Many tests use
 * coordinate photos, whose red and green grow with x and y, so xOf and yOf turn a read pixel back
 * into a source position to check crops and fits. Edits start background renders. Tests wait on
 * the main run loop until WatchedItem has counted the expected preview notifications, then check
 * the Ignore … File flags, which mark stored renditions stale until cleanup rewrites them. Further
 * tests cover missing or oversized files, failed writes and rendering at a screen scale of 2.
 */
#include "imaging/ImageAdditions.h"
#include "imaging/vlPreset.h"
#include "imaging/vltPipeline.h"
#include "kit/foundation/FileWriter.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using testing_support::LogCapture;
using testing_support::pixelAt;
using testing_support::TemporaryFolder;
using testing_support::TemporaryHome;

namespace {

// Reads a property-list file. A missing file, or one whose top level is not a dictionary, gives an
// empty dictionary, so count checks read zero.
kit::PlistDictionary stored(const std::string& path) {
    auto list = kit::readPropertyListFile(path);
    return list && list.value().asDictionary() ? *list.value().asDictionary() : kit::PlistDictionary();
}

// Imports a file, reporting the error on failure and returning nullptr, which callers assert on.
vltItemPtr importFile(const std::string& path) {
    auto item = vltItem::itemWithImageFile(path);
    EXPECT_TRUE(item.ok()) << (item ? "" : item.error().describe());
    return item ? item.value() : nullptr;
}

// Red grows with x and green with y in the coordinate photo; this reads a pixel back as a position.
double xOf(const testing_support::Rgb& pixel, int width) {
    // Maps red 0..255 back onto 0..width-1. For example, red 128 in a 640-wide photo reads as 128
    // / 255 * 639, about 320.7.
    return pixel.red / 255.0 * (width - 1);
}
double yOf(const testing_support::Rgb& pixel, int height) {
    return pixel.green / 255.0 * (height - 1);
}

// An item of the coordinate photo with its renditions stored, counting the previews shown for it.
class WatchedItem {
public:
    // Members are built in declaration order, so the item exists before the observer that compares
    // each notification's object with it.
    vltItemPtr item = vltItem::itemWithImage(testing_support::makeCoordinateImage(320, 240)).value();
    int shown = 0;

    // Runs after every member is built, so the stored rendition files exist before the test's
    // first step.
    WatchedItem() { item->savePreviewFiles(); }

private:
    kit::ScopedObserver m_observer{
        vltItem::previewChangedNotification,
        [this](const kit::Notification& shownItem) { shown += shownItem.object == item; }};
};

} // namespace

TEST(ItemImport, JpegIsStoredAsAByteCopyWithAllRenditions) {
    TemporaryHome home;
    TemporaryFolder source;
    kit::Bytes original = testing_support::writeJpeg(source.path() + "/photo.jpg",
                                                     testing_support::makeCoordinateImage(640, 480));
    auto item = importFile(source.path() + "/photo.jpg");
    ASSERT_TRUE(item);
    EXPECT_EQ(kit::readFile(item->imagePath()).value(), original);
    EXPECT_EQ(item->imageSize(), (kit::Size{640, 480}));

    struct Expected {
        const char* file;
        int width, height;
    };
    // 640 x 480 fitted into the preview box gives 240 x 180; the thumbnail and micro-thumbnail are
    // squares.
    for (auto [file, width, height] : {Expected{"preview.jpg", 240, 180}, Expected{"thumb.jpg", 75, 75},
                                       Expected{"microthumb.jpg", 44, 44}}) {
        auto decoded = kit::decodeImageFile(item->path() + "/" + file);
        ASSERT_TRUE(decoded) << file;
        EXPECT_EQ(decoded.value()->width(), width) << file;
        EXPECT_EQ(decoded.value()->height(), height) << file;
    }
    auto list = stored(item->path() + "/properties");
    EXPECT_EQ(*list["ID"].asString(), item->ID());
    EXPECT_TRUE(list["Presets"].asDictionary());
    // No stale mark, so the renditions written at import count as current.
    EXPECT_EQ(list.count("Ignore Preview File"), 0u);
}

TEST(ItemImport, PngIsEncodedAsJpeg) {
    TemporaryHome home;
    TemporaryFolder source;
    // Large enough that a decode for the preview alone would come out reduced.
    testing_support::writePng(source.path() + "/drawing.png",
                              testing_support::makeSolidImage(1000, 600, 0x20c040));
    auto item = importFile(source.path() + "/drawing.png");
    ASSERT_TRUE(item);
    auto bytes = kit::readFile(item->imagePath()).value();
    EXPECT_EQ(kit::sniffImageFormat(bytes.data(), bytes.size()), kit::ImageFormat::jpeg);
    auto info = kit::readImageInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info.value().width, 1000) << "the whole photo is stored";
    EXPECT_EQ(info.value().height, 600);
    auto pixel = pixelAt(*item->preview(), 10, 10);
    EXPECT_NEAR(pixel.green, 0xc0, 6);
}

TEST(ItemImport, BadFilesAreRefusedAndLeaveNothingBehind) {
    TemporaryHome home;
    TemporaryFolder source;
    kit::Bytes jpeg = testing_support::writeJpeg(source.path() + "/good.jpg",
                                                 testing_support::makeCoordinateImage(320, 240));
    struct Case {
        const char* name;
        kit::Bytes bytes;
    };
    // Each is refused for a different reason: half a JPEG, no bytes, plain text, a GIF header and
    // a PNG signature with nothing after it.
    std::vector<Case> cases = {
        {"truncated.jpg", kit::Bytes(jpeg.begin(), jpeg.begin() + std::ptrdiff_t(jpeg.size() / 2))},
        {"empty.jpg", {}},
        {"text.jpg", {'j', 'u', 's', 't', ' ', 't', 'e', 'x', 't'}},
        {"image.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}},
        {"header-only.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'}},
    };
    auto album = vltAlbumController::controller().primaryAlbum();
    for (const auto& c : cases) {
        ASSERT_TRUE(kit::writeFileAtomically(source.path() + "/" + c.name, c.bytes));
        auto item = vltItem::itemWithImageFile(source.path() + "/" + c.name);
        ASSERT_FALSE(item.ok()) << c.name;
        // The refusal message must name the refused file.
        EXPECT_NE(item.error().message.find(c.name), std::string::npos) << item.error().message;
    }
    EXPECT_FALSE(vltItem::itemWithImageFile(source.path() + "/missing.jpg").ok());
    EXPECT_TRUE(album->items().empty());
    auto folders = kit::listDirectory(home.documents() + "/vltItem");
    // listDirectory fails when no item folder was ever made, which also counts as nothing left.
    EXPECT_TRUE(!folders || folders.value().empty()) << "a refused photo left a folder";
}

TEST(ItemImport, HugePhotoIsRefusedBeforeDecoding) {
    TemporaryHome home;
    TemporaryFolder source;
    kit::Bytes jpeg =
        testing_support::writeJpeg(source.path() + "/small.jpg", testing_support::makeSolidImage(16, 16, 0));
    // Patch the frame header to claim 30000 x 30000 pixels.
    for (std::size_t i = 0; i + 8 < jpeg.size(); ++i) {
        // Matches SOF0 and SOF2 frame markers. In that header the height sits at offsets 5 and 6
        // and the width at 7 and 8, high byte first.
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2)) {
            // 30000 >> 8 is 117 and 30000 & 0xFF is 48, and 117 * 256 + 48 = 30000.
            jpeg[i + 5] = 30000 >> 8;
            jpeg[i + 6] = 30000 & 0xFF;
            jpeg[i + 7] = 30000 >> 8;
            jpeg[i + 8] = 30000 & 0xFF;
            // Only the first frame header is patched.
            break;
        }
    }
    ASSERT_TRUE(kit::writeFileAtomically(source.path() + "/huge.jpg", jpeg));
    auto item = vltItem::itemWithImageFile(source.path() + "/huge.jpg");
    ASSERT_FALSE(item.ok());
    EXPECT_NE(item.error().message.find("too large"), std::string::npos) << item.error().message;
}

TEST(ItemRenditions, UncroppedPreviewIsTheImageFittedAndThumbIsItsCentre) {
    TemporaryHome home;
    auto item = vltItem::itemWithImage(testing_support::makeCoordinateImage(640, 480)).value();
    auto preview = item->preview();
    ASSERT_TRUE(preview);
    // 640 x 480 scaled by 240 / 640 = 0.375.
    EXPECT_EQ(preview->size(), (kit::Size{240, 180}));
    auto thumb = item->thumb();
    EXPECT_EQ(thumb->size(), (kit::Size{75, 75}));
    // The thumbnail covers the preview's centre square: x from 30 to 210 of 240.
    EXPECT_NEAR(xOf(pixelAt(*thumb, 0, 37), 640), 30.0 / 240 * 640, 20);
    EXPECT_NEAR(xOf(pixelAt(*thumb, 74, 37), 640), 210.0 / 240 * 640, 20);
    // The thumbnail's top row is the preview's top row, as the square is cut from the width only.
    EXPECT_NEAR(yOf(pixelAt(*thumb, 37, 0), 480), 0, 20);
    auto micro = item->microthumb();
    EXPECT_EQ(micro->size(), (kit::Size{44, 44}));
}

TEST(ItemRenditions, CropSelectsThePixelsInside) {
    TemporaryHome home;
    TemporaryFolder source;
    testing_support::writeJpeg(source.path() + "/wide.jpg", testing_support::makeCoordinateImage(1600, 1200));
    auto item = importFile(source.path() + "/wide.jpg");
    ASSERT_TRUE(item);
    // The rect is origin then size, in fractions. Here x and y run from 0.25 to 0.75, which is
    // pixels 400 to 1200 across and 300 to 900 down of 1600 x 1200.
    item->setCrop(kit::Rect(0.25, 0.25, 0.5, 0.5));
    item->setHasCrop(true);
    auto cropped = item->croppedImage();
    ASSERT_TRUE(cropped);
    // The 800 x 600 crop fitted into the preview box.
    EXPECT_EQ(cropped->size(), (kit::Size{240, 180}));
    EXPECT_NEAR(xOf(pixelAt(*cropped, 0, 90), 1600), 400, 12);
    EXPECT_NEAR(xOf(pixelAt(*cropped, 239, 90), 1600), 1200, 12);
    EXPECT_NEAR(yOf(pixelAt(*cropped, 120, 0), 1200), 300, 12);
    EXPECT_NEAR(yOf(pixelAt(*cropped, 120, 179), 1200), 900, 12);

    // Stores the crop in the record, which is read back next, and makes the preview follow it.
    item->cropChanged();
    auto list = stored(item->path() + "/properties");
    EXPECT_EQ(*list["Crop"].asString(), "{{0.25, 0.25}, {0.5, 0.5}}");
    EXPECT_EQ(item->preview()->size(), (kit::Size{240, 180}));
    EXPECT_NEAR(xOf(pixelAt(*item->preview(), 0, 90), 1600), 400, 12);
    // 960 x 720 is larger than the 800 x 600 crop, so the jumbo image is scaled up to its box.
    EXPECT_EQ(item->jumboCroppedImage()->size(), (kit::Size{960, 720}));
}

TEST(ItemRenditions, TallCropFitsTheHeight) {
    TemporaryHome home;
    auto item = vltItem::itemWithImage(testing_support::makeCoordinateImage(800, 600)).value();
    item->setCrop(kit::Rect(0.5, 0, 0.25, 1));
    item->setHasCrop(true);
    auto cropped = item->imageCroppedToSize(vltItem::previewBox);
    // 200 x 600 pixels of crop: aspect 1/3, so 85.33 x 256.
    EXPECT_EQ(cropped->height(), 256);
    // 85.33 becomes 85.
    EXPECT_EQ(cropped->width(), 85);
    EXPECT_NEAR(xOf(pixelAt(*cropped, 0, 128), 800), 400, 12);
}

TEST(ItemRenditions, UpdateMarksFilesStaleAndCleanupRewritesThem) {
    TemporaryHome home;
    auto item = vltItem::itemWithImage(testing_support::makeCoordinateImage(640, 480)).value();
    item->savePreviewFiles();
    auto inMemory = item->preview();

    // Marks all three renditions stale; save writes the marks into the record.
    item->update();
    ASSERT_TRUE(item->save());
    auto list = stored(item->path() + "/properties");
    EXPECT_EQ(list["Ignore Preview File"].asBool(), true);
    EXPECT_EQ(list["Ignore Thumb File"].asBool(), true);
    EXPECT_EQ(list["Ignore Microthumb File"].asBool(), true);

    // The stale file is not read: the preview in memory is answered.
    ASSERT_TRUE(kit::writeFileAtomically(item->previewPath(), kit::Bytes{'x'}));
    EXPECT_EQ(item->preview(), inMemory);

    // Remakes and writes each stale rendition, clears the flags and drops their keys from the
    // record.
    item->cleanup();
    EXPECT_FALSE(item->ignorePreviewFile() || item->ignoreThumbFile() || item->ignoreMicrothumbFile());
    auto rewritten = kit::decodeImageFile(item->previewPath());
    ASSERT_TRUE(rewritten);
    EXPECT_EQ(rewritten.value()->size(), (kit::Size{240, 180}));
    EXPECT_EQ(stored(item->path() + "/properties").count("Ignore Preview File"), 0u);
}

TEST(ItemRenditions, StoredStaleFlagsAreHonouredAfterAReload) {
    TemporaryHome home;
    // A hand-built record for folder Item 20 with every stale flag set and no presets.
    kit::PlistDictionary list{{"ID", "Item 20"},
                              {"Ignore Preview File", true},
                              {"Ignore Thumb File", true},
                              {"Ignore Microthumb File", true},
                              {"Presets", kit::PlistDictionary{}}};
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltItem/Item 20"));
    ASSERT_TRUE(kit::writePropertyListFile(home.documents() + "/vltItem/Item 20/properties", list,
                                           kit::PlistFormat::binary));
    testing_support::writeJpeg(home.documents() + "/vltItem/Item 20/image.jpg",
                               testing_support::makeSolidImage(300, 300, 0x00ff00));
    // Stale renditions of another photo must not be shown.
    testing_support::writeJpeg(home.documents() + "/vltItem/Item 20/preview.jpg",
                               testing_support::makeSolidImage(240, 240, 0xff0000));
    testing_support::writeJpeg(home.documents() + "/vltItem/Item 20/thumb.jpg",
                               testing_support::makeSolidImage(75, 75, 0xff0000));
    // Loading honours the stored flags, so the renditions come from the green image.jpg, not the
    // red rendition files.
    auto item = vltItem::recordForID("Item 20");
    EXPECT_GT(pixelAt(*item->preview(), 5, 5).green, 200);
    EXPECT_GT(pixelAt(*item->thumb(), 5, 5).green, 200);
}

TEST(ItemRenditions, UnreadableRenditionFileIsMadeAnew) {
    TemporaryHome home;
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(100, 100, 0x0000ff)).value();
    item->savePreviewFiles();
    std::string ID = item->ID();
    // Three bytes that open a JPEG but hold no image.
    ASSERT_TRUE(kit::writeFileAtomically(item->thumbPath(), kit::Bytes{0xFF, 0xD8, 0xFF}));
    // Drops the renditions in memory, so cleanup has to turn to the files and the photo.
    item->clearPreviews();
    item->cleanup();
    auto thumb = kit::decodeImageFile(item->thumbPath());
    ASSERT_TRUE(thumb);
    // Blue, as in the 0x0000ff photo the thumbnail is remade from.
    EXPECT_GT(pixelAt(*thumb.value(), 30, 30).blue, 200);
}

TEST(ItemRecord, PropertiesRoundTripThroughTheFile) {
    TemporaryHome home;
    auto album = vltAlbumController::controller().primaryAlbum();
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(50, 50, 0x808080)).value();
    // Adding the item records the album's ID in the item's properties.
    album->addItem(item);
    item->setCrop(kit::Rect(0.1, 0.2, 0.3, 0.4));
    item->setHasCrop(true);
    // The record is read straight after this call, so by then the properties file holds the album
    // and crop.
    item->setNeedsToSave();

    auto list = stored(item->path() + "/properties");
    EXPECT_EQ(*list["Album"].asString(), album->ID());
    EXPECT_EQ(*list["Crop"].asString(), "{{0.1, 0.2}, {0.3, 0.4}}");
    // The item had no earlier album, so the key is left out.
    EXPECT_EQ(list.count("Previous Album"), 0u);

    // Another item built from the same file reads the same values.
    auto copy = vltItem::itemWithPropertyList(&list);
    // An item built from the stored dictionary gives back the live item's properties.
    EXPECT_EQ(copy->propertyList(), item->propertyList());
}

TEST(ItemEdits, ChangedPresetsAreStoredAndUntouchedOnesAreNot) {
    TemporaryHome home;
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(40, 40, 0x808080)).value();
    EXPECT_FALSE(item->hasEdits());
    item->presetForFilter("Contrast")->setValueForKey(1.5f, "contrast");
    auto focus = item->presetForFilter("Focus");
    // Moved away and back to 1, its default going by the check below, so nothing of Focus is
    // stored.
    focus->setValueForKey(2, "focus");
    focus->setValueForKey(1, "focus");
    // Only asked for, never changed.
    item->presetForFilter("Curves");
    EXPECT_TRUE(item->hasEdits());
    ASSERT_TRUE(item->save());

    auto presets = *stored(item->path() + "/properties")["Presets"].asDictionary();
    EXPECT_EQ(presets.count("Focus"), 0u) << "back at its defaults with nothing to redo";
    EXPECT_EQ(presets.count("Curves"), 0u) << "never touched";
    ASSERT_EQ(presets.count("Contrast"), 1u);
    // Stored presets keep each number under values, then its key, then value.
    const kit::PlistValue* contrast = presets["Contrast"].find("values")->find("contrast");
    EXPECT_EQ(contrast->find("value")->asReal(), 1.5);

    // Reset with redo available is still written, so the user's values survive a restart.
    item->presetForFilter("Contrast")->setCanRedo(true);
    EXPECT_FALSE(item->hasEdits());
    ASSERT_TRUE(item->save());
    presets = *stored(item->path() + "/properties")["Presets"].asDictionary();
    EXPECT_EQ(presets["Contrast"].find("Can Redo")->asBool(), true);
}

TEST(ItemEdits, StoredPresetsLoadAndUnknownFiltersAreSkipped) {
    TemporaryHome home;
    kit::PlistDictionary contrast{
        {"values",
         kit::PlistDictionary{{"contrast", kit::PlistDictionary{{"key", "contrast"}, {"value", 0.25}}}}}};
    kit::PlistDictionary list{
        {"ID", "Item 30"}, {"Presets", kit::PlistDictionary{{"Contrast", contrast}, {"Sparkle", contrast}}}};
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltItem/Item 30"));
    ASSERT_TRUE(kit::writePropertyListFile(home.documents() + "/vltItem/Item 30/properties", list,
                                           kit::PlistFormat::binary));
    LogCapture log;
    auto item = vltItem::recordForID("Item 30");
    EXPECT_TRUE(log.contains("ERROR: No filter named 'Sparkle' found. Filters: ("));
    EXPECT_EQ(item->presets().count("Sparkle"), 0u);
    EXPECT_EQ(item->presetForFilter("Contrast")->valueForKey("contrast"), 0.25f);
    // A loaded non-default value counts as an edit.
    EXPECT_TRUE(item->hasEdits());
}

TEST(ItemEdits, PreviewFollowsTheEditsAndCleanupStoresIt) {
    TemporaryHome home;
    WatchedItem watched;
    const vltItemPtr& item = watched.item;
    const int& shown = watched.shown;

    // Contrast 0 turns the render into flat grey 0x808080 and marks the stored preview stale at
    // once.
    item->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    EXPECT_TRUE(item->ignorePreviewFile());
    // Runs the main loop until one preview notification for this item arrives, with a limit of 30.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return shown == 1; }, 30));
    EXPECT_EQ(item->preview()->rgbAt(10, 10), 0x808080u);

    item->cleanup();
    // Cleanup writes the small renditions made from the finished render and clears their stale
    // flags.
    EXPECT_FALSE(item->ignoreThumbFile() || item->ignoreMicrothumbFile());
    auto thumb = kit::decodeImageFile(item->thumbPath());
    ASSERT_TRUE(thumb);
    // 128 is 0x80, the grey of zero contrast.
    EXPECT_NEAR(pixelAt(*thumb.value(), 37, 37).red, 128, 3);
}

TEST(ItemEdits, OldPipelinesAreIgnored) {
    TemporaryHome home;
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(60, 60, 0x204060)).value();
    auto before = item->preview();
    // A pipeline the item did not make; its finished render must not replace the preview.
    auto stranger = vltPipeline::pipeline();
    stranger->setItem(item);
    stranger->forcedProcessedImage();
    item->pipelineFinishedRendering(*stranger);
    EXPECT_EQ(item->preview(), before);
}

TEST(ItemEdits, UnknownFilterGivesNoPreset) {
    TemporaryHome home;
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(8, 8, 0)).value();
    LogCapture log;
    EXPECT_EQ(item->presetForFilter("Nope"), nullptr);
    EXPECT_TRUE(log.contains("ERROR: No filter named 'Nope' found. Filters: ("));
    EXPECT_TRUE(item->presets().empty());
}

TEST(ItemRecord, IDsSkipFoldersOfStoredItems) {
    TemporaryHome home;
    // An existing folder named Item 0 makes the next new item take Item 1.
    ASSERT_TRUE(kit::createDirectories(home.documents() + "/vltItem/Item 0"));
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(8, 8, 0)).value();
    EXPECT_EQ(item->ID(), "Item 1");
    // Looking the ID up gives back the live item.
    EXPECT_EQ(vltItem::recordForID("Item 1"), item);
}

TEST(ItemRecord, MissingPhotoGivesNoImagesAndNoCrash) {
    TemporaryHome home;
    // Nothing is stored under Item 77, yet a record comes back and each image accessor answers
    // nullptr.
    auto item = vltItem::recordForID("Item 77");
    EXPECT_EQ(item->image(), nullptr);
    EXPECT_EQ(item->scaledImage(), nullptr);
    EXPECT_EQ(item->preview(), nullptr);
    EXPECT_EQ(item->thumb(), nullptr);
}

TEST(ItemRecord, FakeItemsHaveImagesOfAtMost200Pixels) {
    TemporaryHome home;
    // A fixed seed makes the random sizes repeat from run to run.
    std::srand(7);
    int made = 0;
    for (int round = 0; round < 5; ++round) {
        for (auto item : {vltItem::fakeSwatchItem(), vltItem::fakeGradientItem()}) {
            if (!item)
                continue; // a zero width or height was drawn
            ++made;
            auto image = item->image();
            ASSERT_TRUE(image);
            EXPECT_LT(image->width(), 200);
            EXPECT_LT(image->height(), 200);
            EXPECT_TRUE(kit::pathExists(item->imagePath()));
        }
    }
    // At least half of the ten attempts must give an item.
    EXPECT_GE(made, 5);
}

TEST(ItemRenditions, ARenderOfOlderValuesIsShownButNeverStoredAsCurrent) {
    TemporaryHome home;
    WatchedItem watched;
    const vltItemPtr& item = watched.item;
    const int& shown = watched.shown;
    // The thumbnail bytes as stored before the edit, to show they stay unwritten.
    kit::Bytes storedThumb = kit::readFile(item->thumbPath()).value();

    auto contrast = item->presetForFilter("Contrast");
    contrast->setValueForKey(0, "contrast");
    // Asked before any render of the new value is in: made from the old preview, so not stored.
    ASSERT_TRUE(item->thumb());
    EXPECT_TRUE(item->ignoreThumbFile());
    // The stored thumbnail file is not touched.
    EXPECT_EQ(kit::readFile(item->thumbPath()).value(), storedThumb);

    // The first pass finishes after the value changed again: shown, still stale.
    contrast->setValueForKey(0.5f, "contrast");
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return shown == 1; }, 30));
    // The finished pass rendered contrast 0, so it shows flat grey even though the value is now
    // 0.5.
    EXPECT_EQ(item->preview()->rgbAt(10, 10), 0x808080u);
    // Still stale, as the shown render is of older values.
    EXPECT_TRUE(item->ignorePreviewFile());
    item->microthumb();
    // Made from the older render, so the micro-thumbnail is marked stale too.
    EXPECT_TRUE(item->ignoreMicrothumbFile());

    // The pass of the latest values is current: the small renditions made from it are stored, and the
    // preview when the edit screen leaves the item.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return shown == 2; }, 30));
    EXPECT_TRUE(item->ignorePreviewFile());
    item->thumb();
    // Made from the current render, so it is stored and no longer stale.
    EXPECT_FALSE(item->ignoreThumbFile());
    // Not asked for since the current render, so it keeps its stale mark.
    EXPECT_TRUE(item->ignoreMicrothumbFile());
    item->cleanup();
    EXPECT_FALSE(item->ignorePreviewFile() || item->ignoreMicrothumbFile());
    auto preview = kit::decodeImageFile(item->previewPath());
    ASSERT_TRUE(preview);
    // Half contrast moves this pixel more than 20 away from mid-grey 128, telling it apart from
    // the zero-contrast render.
    EXPECT_GT(std::abs(pixelAt(*preview.value(), 10, 10).red - 128), 20) << "the half-contrast preview";
}

TEST(ItemRenditions, CleanupDuringARenderStoresTheCurrentValues) {
    TemporaryHome home;
    WatchedItem watched;
    const vltItemPtr& item = watched.item;
    const int& shown = watched.shown;

    item->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    // Cleanup runs before the started render finishes; it renders the current values itself and
    // writes every rendition.
    item->cleanup();
    EXPECT_FALSE(item->ignorePreviewFile() || item->ignoreThumbFile() || item->ignoreMicrothumbFile());
    auto list = stored(item->path() + "/properties");
    EXPECT_EQ(list.count("Ignore Preview File") + list.count("Ignore Thumb File"), 0u);
    for (const std::string& path : {item->previewPath(), item->thumbPath(), item->microthumbPath()}) {
        auto decoded = kit::decodeImageFile(path);
        ASSERT_TRUE(decoded) << path;
        EXPECT_NEAR(pixelAt(*decoded.value(), 5, 5).red, 128, 3) << path << " shows the zero contrast";
    }
    // The pass that was on its way belongs to a dropped pipeline and changes nothing.
    kit::Bytes preview = kit::readFile(item->previewPath()).value();
    // Gives the earlier pass a short chance to arrive, bounded by a limit of 1.
    kit::RunLoop::main().runUntil([&] { return shown > 0; }, 1);
    EXPECT_EQ(shown, 0);
    EXPECT_EQ(kit::readFile(item->previewPath()).value(), preview);
}

TEST(ItemRenditions, AMissingPhotoIsReportedOnceAndNothingIsWritten) {
    TemporaryHome home;
    auto album = vltAlbum::album();
    album->setName("Holes");
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(40, 30, 0x336699)).value();
    album->addItem(item);
    // No renditions in memory and a saved record, so every later request has to go to disk.
    item->clearPreviews();
    ASSERT_TRUE(item->save());
    ASSERT_TRUE(kit::removeTree(item->imagePath()));
    std::string folder = item->path();
    auto before = kit::listDirectory(folder).value();
    kit::Bytes record = kit::readFile(folder + "/properties").value();
    // A fresh process: nothing is in memory.
    vltRecord::dictionaryForRecordClass("vltItem").erase(item->ID());
    vltRecord::dictionaryForRecordClass("vltAlbum").erase(album->ID());
    auto reloaded = vltAlbum::recordForID(album->ID());

    LogCapture log;
    // Three rounds of every accessor and cleanup must still leave a single log line.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(reloaded->icon(), nullptr);
        auto photo = reloaded->items().at(0);
        EXPECT_EQ(photo->preview(), nullptr);
        EXPECT_EQ(photo->thumb(), nullptr);
        EXPECT_EQ(photo->microthumb(), nullptr);
        photo->cleanup();
    }
    EXPECT_EQ(log.lines().size(), 1u) << (log.lines().empty() ? "" : log.lines().back());
    EXPECT_TRUE(log.contains("ERROR: the photo of " + item->ID() + " is missing"));
    // The folder listing and the record's bytes are unchanged, so nothing was written.
    EXPECT_EQ(kit::listDirectory(folder).value(), before);
    EXPECT_EQ(kit::readFile(folder + "/properties").value(), record);
}

TEST(ItemRenditions, RenditionFilesLargerThanTheirBoxAreRemade) {
    TemporaryHome home;
    auto item = vltItem::itemWithImage(testing_support::makeSolidImage(120, 90, 0x336699)).value();
    item->savePreviewFiles();
    // Forgets the live item, so the reload below reads the thumbnail file from disk.
    vltRecord::dictionaryForRecordClass("vltItem").erase(item->ID());
    // A JPEG that claims 14000 x 14000 in a few hundred bytes, where a 75 x 75 thumbnail belongs: a
    // full decode would take most of a gigabyte before it fails.
    kit::Bytes hostile = testing_support::jpegClaimingSize(14000, 14000);
    ASSERT_TRUE(kit::writeFileAtomically(item->thumbPath(), hostile));

    LogCapture log;
    auto reloaded = vltItem::recordForID(item->ID());
    // The oversized file is refused from its header, logged and replaced by a thumbnail of the
    // right size, which is then also on disk.
    auto thumb = reloaded->thumb();
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->size(), vltItem::thumbSize);
    EXPECT_TRUE(log.contains("14000 x 14000 is too large for a rendition"))
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(kit::decodeImageFile(item->thumbPath()).value()->size(), vltItem::thumbSize);
}

namespace {

/// The edit screen's renders at a screen scale, for the length of a test.
class ScreenScale {
public:
    explicit ScreenScale(double scale) { vltItem::setScreenScale(scale); }
    // Puts scale 1 back on destruction, so later tests render at the default.
    ~ScreenScale() { vltItem::setScreenScale(1); }
};

/// Waves a few pixels long at the preview's size, which the neighbourhood filters change visibly.
kit::ImagePtr makeWavyImage(int width, int height) {
    return testing_support::makeImage(width, height, [](int x, int y) {
        // 127.5 + 100 * sin(t) spans 27.5 to 227.5, which becomes 27 to 227.
        auto wave = [](double t) { return std::uint32_t(127.5 + 100 * std::sin(t)); };
        // Packed as 0xRRGGBB. Red repeats about every 39 pixels across (2π / 0.16), green about
        // every 63 down and blue about every 90 along the diagonal.
        return wave(x * 0.16) << 16 | wave(y * 0.1) << 8 | wave((x + y) * 0.07);
    });
}

/// The mean difference of the channels over a grid of probes away from the edges.
double meanDifference(const kit::Image& a, const kit::Image& b) {
    // Probes every third pixel, starting 8 in from each edge of a; b must be at least as large.
    // The summed channel differences are divided by the number of channels probed.
    double sum = 0;
    int count = 0;
    for (int y = 8; y < a.height() - 8; y += 3)
        for (int x = 8; x < a.width() - 8; x += 3) {
            auto p = pixelAt(a, x, y), q = pixelAt(b, x, y);
            sum += std::abs(p.red - q.red) + std::abs(p.green - q.green) + std::abs(p.blue - q.blue);
            count += 3;
        }
    return sum / count;
}

} // namespace

TEST(ItemOnAFineScreen, TheEditScreenRendersAtTheScreensScaleAndTheStoredRenditionsKeepTheirSizes) {
    TemporaryHome home;
    ScreenScale fine(2);
    WatchedItem watched;
    const vltItemPtr& item = watched.item;
    const int& shown = watched.shown;
    kit::Bytes storedPreview = kit::readFile(item->previewPath()).value();

    // Opened in the edit screen: rendered sharp at once, the stored preview untouched.
    item->setup();
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return shown == 1; }, 30));
    // Scale 2 doubles the 240 x 180 preview to 480 x 360, while the stored-size preview stays 240
    // x 180.
    EXPECT_EQ(item->displayPreview()->size(), (kit::Size{480, 360}));
    EXPECT_EQ(item->displayPreviewScale(), 2);
    EXPECT_EQ(item->preview()->size(), (kit::Size{240, 180}));
    EXPECT_FALSE(item->ignorePreviewFile());

    // A slider move: the record with the value reaches the disk in the background; the files wait.
    item->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return shown == 2; }, 30));
    EXPECT_EQ(item->displayPreview()->size(), (kit::Size{480, 360}));
    EXPECT_EQ(item->displayPreview()->rgbAt(100, 100), 0x808080u);
    // Waits for the background writer, so the record on disk can be read.
    kit::FileWriter::shared().flush();
    auto list = stored(item->path() + "/properties");
    ASSERT_TRUE(list["Presets"].asDictionary());
    EXPECT_EQ(list["Presets"].asDictionary()->count("Contrast"), 1u);
    // The record carries the stale mark while the preview file keeps its old bytes.
    EXPECT_EQ(list["Ignore Preview File"].asBool(), true);
    EXPECT_EQ(kit::readFile(item->previewPath()).value(), storedPreview);

    // Leaving it stores every rendition at its own size, made from the render.
    item->cleanup();
    struct Expected {
        std::string path;
        kit::Size size;
    };
    for (const auto& [path, size] :
         {Expected{item->previewPath(), {240, 180}}, Expected{item->thumbPath(), {75, 75}},
          Expected{item->microthumbPath(), {44, 44}}}) {
        auto decoded = kit::decodeImageFile(path);
        ASSERT_TRUE(decoded) << path;
        EXPECT_EQ(decoded.value()->size(), size) << path;
        EXPECT_NEAR(pixelAt(*decoded.value(), 20, 20).red, 128, 3) << path << " shows the zero contrast";
    }
    EXPECT_EQ(stored(item->path() + "/properties").count("Ignore Preview File"), 0u);
}

TEST(ItemOnAFineScreen, FocusAndNoiseReductionLookTheSameAtTwiceTheScale) {
    struct Case {
        const char* filter;
        const char* key;
        float value;
    };
    TemporaryHome home;
    for (const auto& [filter, key, value] : {Case{"Focus", "focus", 2.0f}, Case{"Focus", "focus", 0.0f},
                                             Case{"Noise Reduction", "threshold", 1.0f}}) {
        SCOPED_TRACE(std::string(filter) + " " + std::to_string(value));
        // Each call makes a fresh item at the given screen scale; ScreenScale puts scale 1 back
        // when the lambda returns.
        auto render = [&](double scale, bool edited) {
            ScreenScale screen(scale);
            auto item = vltItem::itemWithImage(makeWavyImage(960, 720)).value();
            if (edited)
                item->presetForFilter(filter)->setValueForKey(value, key);
            return item->pipeline()->forcedProcessedImage();
        };
        auto plain = render(1, false);
        auto atOne = render(1, true);
        auto atTwo = render(2, true);
        // The 960 x 720 photo fitted at scale 2 gives 480 x 360.
        ASSERT_EQ(atTwo->size(), (kit::Size{480, 360}));
        // Brought down to the scale-one render's size so the two can be probed pixel by pixel.
        auto downscaled = imageResizedToSize(atTwo, atOne->size());
        double change = meanDifference(*atOne, *plain);
        double mismatch = meanDifference(*downscaled, *atOne);
        EXPECT_GT(change, 4) << "the filter changes the photo";
        // The mismatch must stay under a quarter of the filter's own effect.
        EXPECT_LT(mismatch, change / 4) << "the twice-scale render, scaled down, looks like the plain one";
    }
}

TEST(ItemOnAFineScreen, AFailedWriteIsLoggedAndLosesNothingStored) {
    enum class Breakage { fileForFolder, readOnlyFolder };
    for (Breakage breakage : {Breakage::fileForFolder, Breakage::readOnlyFolder}) {
        if (breakage == Breakage::readOnlyFolder && ::geteuid() == 0)
            continue; // the superuser writes into read-only folders
        SCOPED_TRACE(breakage == Breakage::fileForFolder ? "a file where the folder was"
                                                         : "a read-only folder");
        TemporaryHome home;
        ScreenScale fine(2);
        WatchedItem watched;
        const vltItemPtr& item = watched.item;
        auto contrast = item->presetForFilter("Contrast");
        contrast->setValueForKey(0.5f, "contrast");
        item->cleanup();
        const std::string folder = item->path();
        kit::Bytes storedProperties = kit::readFile(folder + "/properties").value();
        kit::Bytes storedPreview = kit::readFile(item->previewPath()).value();

        if (breakage == Breakage::fileForFolder) {
            ASSERT_TRUE(kit::removeTree(folder));
            // A plain file at the folder's path makes every write into the folder fail.
            ASSERT_TRUE(kit::writeFileAtomically(folder, kit::Bytes{'x'}));
        } else {
            // 0500 lets the owner read and enter the folder but not write in it.
            ASSERT_EQ(::chmod(folder.c_str(), 0500), 0);
        }
        LogCapture log;
        contrast->setValueForKey(0, "contrast");
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return watched.shown == 1; }, 30));
        item->cleanup();
        EXPECT_TRUE(log.contains("ERROR: ")) << "the failure is told";
        EXPECT_TRUE(item->ignorePreviewFile()) << "a file not written is never trusted";
        EXPECT_EQ(contrast->valueForKey("contrast"), 0) << "the edit stays";

        if (breakage == Breakage::fileForFolder) {
            EXPECT_EQ(kit::readFile(folder).value(), kit::Bytes{'x'});
            // The folder is gone, so there is nothing more to compare.
            continue;
        }
        EXPECT_EQ(kit::readFile(folder + "/properties").value(), storedProperties);
        EXPECT_EQ(kit::readFile(item->previewPath()).value(), storedPreview);
        // Once the folder takes files again, the edit reaches them.
        ASSERT_EQ(::chmod(folder.c_str(), 0700), 0);
        // The retry writes the preview of the zero-contrast edit kept in memory.
        item->cleanup();
        auto preview = kit::decodeImageFile(item->previewPath());
        ASSERT_TRUE(preview);
        EXPECT_NEAR(pixelAt(*preview.value(), 20, 20).red, 128, 3);
    }
}
