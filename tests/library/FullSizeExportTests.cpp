/*
 * Checks that exporting a photo in bands of rows gives exactly the JPEG bytes of rendering its
 * whole full-size crop at once, and that a damaged source fails cleanly. Each test imports a
 * generated photo into a temporary home and sets filter values and a crop. It then compares
 * bandedExport, which drives vltFullSizeExport with small bands, against wholeImageRender, which
 * hands the whole crop to one pipeline through WholeImageItem. Both encode at the same quality, so
 * equal bytes mean equal pixels. The damage test rewrites the stored photo after import and checks
 * that the output path keeps its old bytes and that no extra file remains.
 */
#include "imaging/vlPreset.h"
#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vltPipeline.h"
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltFullSizeExport.h"
#include "library/vltItem.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"

#include <gtest/gtest.h>

using testing_support::TemporaryFolder;
using testing_support::TemporaryHome;

namespace {

// Shared by both encoders, so equal pixels give equal bytes.
constexpr double quality = 0.75;
// Bands of 37 rows of a 1200-pixel photo: many bands, and a halo that straddles band edges.
constexpr int smallBandPixels = 1200 * 37;

// Writes the photo as a JPEG into the folder and imports it. On failure it reports the import
// error and returns nullptr, so callers assert on the result.
vltItemPtr importPhoto(const TemporaryFolder& folder, const kit::ImagePtr& photo) {
    testing_support::writeJpeg(folder.path() + "/photo.jpg", photo);
    auto item = vltItem::itemWithImageFile(folder.path() + "/photo.jpg");
    EXPECT_TRUE(item) << (item ? "" : item.error().describe());
    return item ? item.value() : nullptr;
}

// Moves one number on each of six filters away from its default, sets a second Shadows &
// Highlights number and bends the curve, so every filter takes part in the render.
void setEveryFilter(vltItem& item) {
    const std::pair<const char*, const char*> numbers[] = {
        {"Focus", "focus"},       {"Noise Reduction", "threshold"}, {"Shadows & Highlights", "shadows"},
        {"Contrast", "contrast"}, {"White Balance", "temperature"}, {"Color Balance", "red"}};
    // Paired by index with numbers above; both arrays hold six entries.
    const float values[] = {1.8f, 0.3f, 0.6f, 1.3f, 0.2f, 0.15f};
    for (std::size_t i = 0; i < std::size(numbers); ++i)
        item.presetForFilter(numbers[i].first)->setValueForKey(values[i], numbers[i].second);
    // The table holds one key per filter, so the second Shadows & Highlights key is set on its
    // own.
    item.presetForFilter("Shadows & Highlights")->setValueForKey(0.4f, "highlights");
    auto curves = item.presetForFilter("Curves");
    // The curve is a structured value reached by casting the preset's value; a failed cast stops
    // the helper before the value is used.
    auto value = std::dynamic_pointer_cast<vlPresetCurvesValue>(curves->presetValueForKey("curves"));
    ASSERT_TRUE(value);
    // Three points map 0, 0.4 and 1 to 0.05, 0.55 and 0.95: blacks lifted, whites lowered and the
    // middle brightened.
    kit::PlistDictionary bent{{"In Values", kit::PlistArray{0.0, 0.4, 1.0}},
                              {"Out Values", kit::PlistArray{0.05, 0.55, 0.95}}};
    value->setPropertyList(&bent);
    // The value object was changed directly, so the preset is told of the change afterwards.
    curves->didChange();
}

// The item's full-size crop rendered whole by the pipeline, as an editable item that hands the pipeline
// that image and the item's presets.
class WholeImageItem : public vltEditableItem {
public:
    explicit WholeImageItem(vltItemPtr item) : m_item(std::move(item)) {}
    std::shared_ptr<vlPreset> presetForFilter(const std::string& name) override {
        return m_item->presetForFilter(name);
    }
    // Nothing to refresh: every call reads the wrapped item.
    void update() override {}
    kit::ImagePtr croppedImage() override { return m_item->fullSizeCroppedImage(); }
    // The requested size is ignored, so the pipeline always gets the full-size crop rather than a
    // fitted preview.
    kit::ImagePtr imageCroppedToSize(kit::Size) override { return m_item->fullSizeCroppedImage(); }

private:
    vltItemPtr m_item;
};

// Renders the full-size crop with the item's presets in one forced pipeline pass and encodes it.
// An empty result marks a failed render or encode.
kit::Bytes wholeImageRender(const vltItemPtr& item) {
    auto whole = std::make_shared<WholeImageItem>(item);
    auto pipeline = vltPipeline::pipeline();
    // The size given here has no effect on which image WholeImageItem hands back.
    pipeline->setItem(whole, kit::Size{});
    auto image = pipeline->forcedProcessedImage();
    EXPECT_TRUE(image);
    return image ? kit::encodeJpeg(*image, quality).valueOr({}) : kit::Bytes();
}

// Exports through vltFullSizeExport in bands of smallBandPixels and returns the bytes written to
// path. If the file can't be read, the bytes are empty.
kit::Bytes bandedExport(const vltItemPtr& item, const std::string& path) {
    vltFullSizeExport exporter(item, quality);
    exporter.setBandPixels(smallBandPixels);
    auto written = exporter.writeTo(path);
    EXPECT_TRUE(written) << (written ? "" : written.error().describe());
    return kit::readFile(path).valueOr({});
}

} // namespace

TEST(FullSizeExport, BandsWriteTheBytesOfTheWholeImageRender) {
    struct Case {
        const char* name;
        bool everyFilter;
        std::optional<kit::Rect> crop;
        int width, height;
    };
    // Expected sizes follow from the 1200 x 900 photo: 0.61 x 1200 = 732 and 0.52 x 900 = 468. The
    // third crop starts halfway down with height 0.5, so it ends on the photo's last row at 600 x
    // 450.
    const Case cases[] = {
        {"every filter, cropped", true, kit::Rect(0.113, 0.271, 0.61, 0.52), 732, 468},
        {"every filter, whole photo", true, std::nullopt, 1200, 900},
        {"tone filters only, cropped to the bottom edge", false, kit::Rect(0, 0.5, 0.5, 0.5), 600, 450},
    };
    TemporaryHome home;
    for (const auto& c : cases) {
        TemporaryFolder folder;
        auto item = importPhoto(folder, testing_support::makeDetailedImage(1200, 900));
        ASSERT_TRUE(item);
        // The other branch touches only Contrast and White Balance.
        if (c.everyFilter) {
            setEveryFilter(*item);
        } else {
            item->presetForFilter("Contrast")->setValueForKey(1.4f, "contrast");
            item->presetForFilter("White Balance")->setValueForKey(-0.3f, "tint");
        }
        // Without a crop, hasCrop is false and the rect is an empty Rect, so the whole 1200 x 900
        // photo is exported.
        item->setHasCrop(c.crop.has_value());
        item->setCrop(c.crop.value_or(kit::Rect()));

        kit::Bytes banded = bandedExport(item, folder.path() + "/out.jpg");
        kit::Bytes whole = wholeImageRender(item);
        ASSERT_FALSE(whole.empty()) << c.name;
        // Compares the whole encoded files; the two sizes are printed to help when they differ.
        EXPECT_TRUE(banded == whole) << c.name << ": " << banded.size() << " bytes against " << whole.size();
        auto image = kit::decodeImage(banded);
        ASSERT_TRUE(image) << c.name;
        EXPECT_EQ(image.value()->width(), c.width) << c.name;
        EXPECT_EQ(image.value()->height(), c.height) << c.name;
        // The filters did work: the export is not the unedited crop.
        EXPECT_NE(kit::encodeJpeg(*item->fullSizeCroppedImage(), quality).valueOr({}), banded) << c.name;
    }
}

TEST(FullSizeExport, APhotoStoredRotatedRendersUprightLikeTheWholeImageRender) {
    TemporaryHome home;
    TemporaryFolder folder;
    kit::Bytes stored = testing_support::writeJpeg(folder.path() + "/photo.jpg",
                                                   testing_support::makeDetailedImage(1200, 900));
    // EXIF orientation 6 (turned a quarter clockwise to be upright) after the start-of-image marker.
    const std::uint8_t exif[] = {0xFF, 0xE1, 0x00, 0x22, 'E', 'x', 'i', 'f', 0,    0,    'M', 'M',
                                 0,    42,   0,    0,    0,   8,   0,   1,   0x01, 0x12, 0,   3,
                                 0,    0,    0,    1,    0,   6,   0,   0,   0,    0,    0,   0};
    // Inserting at offset 2 keeps the first two bytes in front and shifts the rest of the stored
    // JPEG unchanged.
    stored.insert(stored.begin() + 2, std::begin(exif), std::end(exif));
    ASSERT_TRUE(kit::writeFileAtomically(folder.path() + "/photo.jpg", stored));
    auto item = vltItem::itemWithImageFile(folder.path() + "/photo.jpg").value();
    setEveryFilter(*item);
    item->setHasCrop(true);
    item->setCrop(kit::Rect(0.2, 0.1, 0.5, 0.6));

    kit::Bytes banded = bandedExport(item, folder.path() + "/out.jpg");
    EXPECT_TRUE(banded == wholeImageRender(item));
    auto image = kit::decodeImage(banded);
    ASSERT_TRUE(image);
    // Upright, the photo is 900 x 1200, so the crop's 0.5 width and 0.6 height give 450 x 720.
    EXPECT_EQ(image.value()->width(), 450);
    EXPECT_EQ(image.value()->height(), 720);
}

TEST(FullSizeExport, DamagedPhotoDataFailsAndLeavesNoFile) {
    TemporaryHome home;
    TemporaryFolder folder;
    auto item = importPhoto(folder, testing_support::makeDetailedImage(1200, 900));
    ASSERT_TRUE(item);
    setEveryFilter(*item);
    const std::string out = folder.path() + "/out.jpg";
    // A file already at the output path; its three bytes must survive each failed export.
    ASSERT_TRUE(kit::writeFileAtomically(out, kit::Bytes{'o', 'l', 'd'}));
    kit::Bytes stored = kit::readFile(item->imagePath()).value();

    struct Case {
        const char* name;
        std::function<void(kit::Bytes&)> damage;
    };
    const Case cases[] = {
        {"cut off two thirds in", [](kit::Bytes& bytes) { bytes.resize(bytes.size() * 2 / 3); }},
        {"scrambled two thirds in",
         [](kit::Bytes& bytes) {
             // Overwrites 4000 bytes starting two thirds in with the low byte of i * 151, keeping
             // the file's length.
             for (std::size_t i = bytes.size() * 2 / 3; i < bytes.size() * 2 / 3 + 4000; ++i)
                 bytes[i] = std::uint8_t(i * 151);
         }},
    };
    for (const auto& c : cases) {
        kit::Bytes damaged = stored;
        c.damage(damaged);
        // The stored photo is replaced after import, so the export reads damaged data while the
        // item's record stays as it was.
        ASSERT_TRUE(kit::writeFileAtomically(item->imagePath(), damaged));
        vltFullSizeExport exporter(item, quality);
        exporter.setBandPixels(smallBandPixels);
        int bandsWritten = 0;
        // The callback's first argument is the number of bands done so far; the last value seen
        // shows how far the export got before failing.
        auto written = exporter.writeTo(out, [&](int done, int) { bandsWritten = done; });
        ASSERT_FALSE(written) << c.name;
        EXPECT_EQ(written.error().domain, "jpeg") << c.name << ": " << written.error().describe();
        EXPECT_GT(bandsWritten, 3) << c.name << ": the damage lies after the first bands";
        EXPECT_EQ(kit::readFile(out).valueOr({}), (kit::Bytes{'o', 'l', 'd'})) << c.name;
        // Only the old output and the photo remain, so the export's partial output is gone.
        EXPECT_EQ(kit::listDirectory(folder.path()).valueOr({}),
                  (std::vector<std::string>{"out.jpg", "photo.jpg"}))
            << c.name << ": a temporary file was left behind";
    }
}
