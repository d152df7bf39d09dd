/*
 * Checks that pictures keep correct pixels and sizes: PNGs written with Cairo into a temporary
 * folder, picture data read from memory, RGBX images, and pictures drawn through a Cairo callback.
 * Pixels are compared in premultiplied ARGB. The tests also cover choosing an @2x file by scale
 * and refusing damaged, oversized or zero-scale input with an error message. Each Picture factory
 * returns a result that tests false on failure, with value() giving the picture and error() the
 * reason.
 */
#include "kit/graphics/Picture.h"

#include "tests/kit/compositing/LayerTestSupport.h"
#include "tests/support/SurfacePixels.h"
#include "tests/support/TemporaryHome.h"

#include <cairo.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using kit::Picture;
using layer_testing::Argb;

/// The premultiplied pixel at (x, y) of a picture.
Argb pixelOf(const Picture& picture, int x, int y) {
    return testing_support::surfaceArgb(picture.surface(), x, y);
}

/// Writes a PNG with Cairo: the left half half-transparent red, the right half opaque blue.
void writeTestPng(const std::string& path, int width, int height) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cairo = cairo_create(surface);
    cairo_set_source_rgba(cairo, 1, 0, 0, 0.5);
    cairo_rectangle(cairo, 0, 0, width / 2, height);
    cairo_fill(cairo);
    cairo_set_source_rgba(cairo, 0, 0, 1, 1);
    // The right half takes width − width / 2 columns, so an odd width still covers every column.
    cairo_rectangle(cairo, width / 2, 0, width - width / 2, height);
    cairo_fill(cairo);
    cairo_destroy(cairo);
    ASSERT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

// The bitwise reflected CRC-32 that PNG chunks end with. Starting from all ones, each byte is
// folded in LSB first, and the result is inverted.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

// PNG stores integers most significant byte first.
void putBigEndian(std::uint8_t* at, std::uint32_t value) {
    at[0] = std::uint8_t(value >> 24);
    at[1] = std::uint8_t(value >> 16);
    at[2] = std::uint8_t(value >> 8);
    at[3] = std::uint8_t(value);
}

TEST(Picture, PngKeepsItsAlphaPremultipliedInCairoOrder) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/halves.png";
    writeTestPng(path, 8, 4);
    auto picture = Picture::fromPngFile(path);
    ASSERT_TRUE(picture) << picture.error().describe();
    EXPECT_EQ(picture.value()->pixelWidth(), 8);
    EXPECT_EQ(picture.value()->size(), (kit::Size{8, 4}));
    Argb halfRed = pixelOf(*picture.value(), 1, 1);
    // Alpha 0.5 becomes 128 (127.5 rounded), and premultiplied red equals the alpha, so both allow
    // ±1.
    EXPECT_NEAR(halfRed.alpha, 128, 1);
    EXPECT_NEAR(halfRed.red, 128, 1) << "premultiplied";
    EXPECT_EQ(halfRed.blue, 0);
    // Column 6 lies in the right, opaque blue half of the 8-column picture.
    EXPECT_EQ(pixelOf(*picture.value(), 6, 2), layer_testing::opaqueBlue);
}

TEST(Picture, DoubleScaleFileIsPreferredAtScaleTwoAndMeasuresTheSameInPoints) {
    testing_support::TemporaryFolder folder;
    writeTestPng(folder.path() + "/camera.png", 10, 6);
    writeTestPng(folder.path() + "/camera@2x.png", 20, 12);
    writeTestPng(folder.path() + "/gallery.png", 10, 6);
    struct Case {
        const char* file;
        double scale;
        int pixelWidth;
        double pictureScale;
    };
    // At scale 2, camera.png resolves to the 20 × 12 @2x file with picture scale 2, which is still
    // 10 × 6 in points. At scale 1 the plain file is used.
    const Case cases[] = {
        {"camera.png", 2, 20, 2},
        {"camera.png", 1, 10, 1},
        {"gallery.png", 2, 10, 1}, // no double-scale file: the single one serves
    };
    for (const auto& c : cases) {
        auto picture = Picture::fromPngFileForScale(folder.path() + "/" + c.file, c.scale);
        ASSERT_TRUE(picture) << c.file << ": " << picture.error().describe();
        EXPECT_EQ(picture.value()->pixelWidth(), c.pixelWidth) << c.file << " at " << c.scale;
        EXPECT_EQ(picture.value()->scale(), c.pictureScale) << c.file << " at " << c.scale;
        EXPECT_EQ(picture.value()->size(), (kit::Size{10, 6})) << c.file << " at " << c.scale;
    }
}

TEST(Picture, DamagedHugeOrMissingPngIsRefusedWithAnError) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/good.png";
    writeTestPng(path, 16, 16);
    auto good = kit::readFile(path);
    ASSERT_TRUE(good);
    const kit::Bytes& png = good.value();

    // Keeps only the first half of the bytes.
    kit::Bytes truncated(png.begin(), png.begin() + std::ptrdiff_t(png.size() / 2));
    kit::Bytes garbage(200, 0x5A);
    kit::Bytes corruptData = png;
    // Flips every byte from offset 60 up to the last 20, leaving the start and end intact, so
    // decoding fails inside the file rather than at its signature.
    for (std::size_t i = 60; i < corruptData.size() - 20; ++i)
        corruptData[i] ^= 0xA5;
    // A well-formed header that claims 60000 x 60000 pixels.
    kit::Bytes huge = png;
    // Width is at offset 16 and height at 20 in the IHDR data.
    putBigEndian(&huge[16], 60000);
    putBigEndian(&huge[20], 60000);
    // The CRC is recomputed over the 4-byte chunk type at offset 12 plus the 13 data bytes and
    // stored at offset 29, so the header stays well formed and only its size is refused.
    putBigEndian(&huge[29], crc32(&huge[12], 17));

    struct Case {
        const char* label;
        const kit::Bytes* data;
        const char* message;
    };
    // An empty expected message matches any text, because find("") returns 0. Those cases
    // therefore check only that some message is given.
    const Case cases[] = {
        {"truncated", &truncated, ""},
        {"not a PNG", &garbage, ""},
        {"damaged pixel data", &corruptData, ""},
        {"huge", &huge, "too large"},
    };
    for (const auto& c : cases) {
        auto picture = Picture::fromPngData(*c.data);
        ASSERT_FALSE(picture) << c.label;
        EXPECT_FALSE(picture.error().message.empty()) << c.label;
        EXPECT_NE(picture.error().message.find(c.message), std::string::npos)
            << c.label << ": " << picture.error().describe();
    }
    EXPECT_FALSE(Picture::fromPngFile(folder.path() + "/missing.png"));
    EXPECT_FALSE(Picture::fromPngData(png, 0)) << "a picture needs a positive scale";
}

TEST(Picture, PhotoColoursSurviveTheChannelSwap) {
    // R, G, B, X bytes: red, green, blue and a mixed colour.
    kit::Bytes rgbx = {255, 0, 0, 0, 0, 255, 0, 0, 0, 0, 255, 0, 10, 20, 30, 0};
    auto image = kit::Image::create(4, 1, rgbx);
    auto picture = Picture::fromImage(*image);
    ASSERT_TRUE(picture);
    EXPECT_EQ(pixelOf(*picture.value(), 0, 0), layer_testing::opaqueRed);
    EXPECT_EQ(pixelOf(*picture.value(), 1, 0), layer_testing::opaqueGreen);
    EXPECT_EQ(pixelOf(*picture.value(), 2, 0), layer_testing::opaqueBlue);
    // Argb lists alpha first, then red, green and blue. The mixed colour keeps its order through
    // the swap.
    EXPECT_EQ(pixelOf(*picture.value(), 3, 0), (Argb{255, 10, 20, 30}));

    // And as a layer shows it.
    auto layer = std::make_shared<kit::Layer>();
    layer->setFrame(kit::Rect(0, 0, 4, 1));
    layer->setContents(picture.value());
    layer_testing::Target target(4, 1);
    target.render(*layer, 1);
    EXPECT_EQ(target.at(0, 0), layer_testing::opaqueRed);
    EXPECT_EQ(target.at(2, 0), layer_testing::opaqueBlue);
}

TEST(Picture, DrawnPictureHasPixelsForItsScaleAndIsDrawnInPoints) {
    auto picture = Picture::draw(kit::Size{10, 5}, 2, [](cairo_t* cairo) {
        cairo_set_source_rgb(cairo, 0, 1, 0);
        cairo_rectangle(cairo, 5, 0, 5, 5); // the right half, in points
        cairo_fill(cairo);
    });
    ASSERT_TRUE(picture);
    // 10 × 5 points at scale 2 gives 20 × 10 pixels.
    EXPECT_EQ(picture.value()->pixelWidth(), 20);
    EXPECT_EQ(picture.value()->pixelHeight(), 10);
    EXPECT_EQ(picture.value()->size(), (kit::Size{10, 5}));
    // The rectangle starts at x 5 points, which is pixel 10, so pixel 9 stays transparent and
    // pixel 10 is green.
    EXPECT_EQ(pixelOf(*picture.value(), 9, 5), layer_testing::transparent);
    EXPECT_EQ(pixelOf(*picture.value(), 10, 5), layer_testing::opaqueGreen);
    // A zero-width size and a huge size are both refused, rather than giving a picture.
    EXPECT_FALSE(Picture::draw(kit::Size{0, 5}, 2, [](cairo_t*) {}));
    EXPECT_FALSE(Picture::draw(kit::Size{1e6, 1e6}, 2, [](cairo_t*) {}));
}

} // namespace
