#include "kit/graphics/Canvas.h"
#include "tests/support/TestPhotos.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using kit::Canvas;
using kit::Color;
using kit::Rect;

/// Memory for a canvas, with its pixels readable as 0xRRGGBB.
struct Pixels {
    Pixels(int width, int height, std::uint8_t fill = 0)
        : width(width), height(height), bytes(std::size_t(width) * height * 4, fill) {}
    std::uint32_t rgbAt(int x, int y) const {
        const std::uint8_t* pixel = &bytes[(std::size_t(y) * width + x) * 4];
        return std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2];
    }
    int width;
    int height;
    std::vector<std::uint8_t> bytes;
};

TEST(Canvas, FillsWithColoursInRedGreenBlueByteOrder) {
    struct Case {
        Color color;
        std::uint8_t red, green, blue;
    };
    const Case cases[] = {
        {{1, 0, 0, 1}, 255, 0, 0},
        {{0, 1, 0, 1}, 0, 255, 0},
        {{0, 0, 1, 1}, 0, 0, 255},
        {{0.2, 0.4, 0.6, 1}, 51, 102, 153},
    };
    for (const auto& c : cases) {
        Pixels pixels(3, 2);
        Canvas canvas(pixels.bytes.data(), 3, 2);
        canvas.fillRect(Rect(0, 0, 3, 2), c.color);
        canvas.flush();
        for (int offset = 0; offset < 3 * 2 * 4; offset += 4) {
            EXPECT_EQ(pixels.bytes[offset], c.red);
            EXPECT_EQ(pixels.bytes[offset + 1], c.green);
            EXPECT_EQ(pixels.bytes[offset + 2], c.blue);
        }
    }
}

TEST(Canvas, OriginIsTopLeftWithYGrowingDown) {
    Pixels pixels(5, 4);
    Canvas canvas(pixels.bytes.data(), 5, 4);
    canvas.fillRect(Rect(3, 1, 1, 2), Color{1, 1, 1, 1});
    canvas.flush();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(pixels.rgbAt(x, y), x == 3 && (y == 1 || y == 2) ? 0xFFFFFFu : 0u) << x << "," << y;
}

TEST(Canvas, SourceColourAndGradientStopsAreSwappedForCairo) {
    Pixels pixels(64, 1);
    Canvas canvas(pixels.bytes.data(), 64, 1);
    canvas.setSourceColor(Color{1, 0.5, 0, 1});
    cairo_paint(canvas.cairo());
    canvas.flush();
    EXPECT_EQ(pixels.rgbAt(10, 0), 0xFF8000u);

    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 64, 0);
    Canvas::addColorStop(gradient, 0, Color{1, 0, 0, 1});
    Canvas::addColorStop(gradient, 1, Color{0, 0, 1, 1});
    cairo_set_source(canvas.cairo(), gradient);
    cairo_paint(canvas.cairo());
    cairo_pattern_destroy(gradient);
    canvas.flush();
    std::uint32_t left = pixels.rgbAt(0, 0), right = pixels.rgbAt(63, 0);
    EXPECT_GT(left >> 16, 240u);
    EXPECT_LT(left & 0xFF, 16u);
    EXPECT_GT(right & 0xFF, 240u);
    EXPECT_LT(right >> 16, 16u);
}

TEST(Canvas, DrawsAnImageOneToOneExactly) {
    auto image = testing_support::makeImage(
        7, 5, [](int x, int y) { return std::uint32_t(x * 30) << 16 | std::uint32_t(y * 50) << 8 | 7; });
    Pixels pixels(7, 5);
    Canvas canvas(pixels.bytes.data(), 7, 5);
    canvas.drawImage(*image, Rect(0, 0, 7, 5));
    canvas.flush();
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            EXPECT_EQ(pixels.rgbAt(x, y), image->rgbAt(x, y)) << x << "," << y;
}

TEST(Canvas, DrawsIntoTheDestinationOnly) {
    auto image =
        testing_support::makeImage(2, 2, [](int x, int y) { return y == 0 ? 0xFF0000u : 0x0000FFu; });
    Pixels pixels(6, 4);
    Canvas canvas(pixels.bytes.data(), 6, 4);
    canvas.drawImage(*image, Rect(2, 0, 2, 4));
    canvas.flush();
    for (int y = 0; y < 4; ++y) {
        EXPECT_EQ(pixels.rgbAt(1, y), 0u);
        EXPECT_EQ(pixels.rgbAt(4, y), 0u);
    }
    EXPECT_EQ(pixels.rgbAt(2, 0), 0xFF0000u);
    EXPECT_EQ(pixels.rgbAt(3, 3), 0x0000FFu);
}

TEST(Canvas, ScaledSolidImageStaysExactUpToItsEdges) {
    struct Case {
        int sourceWidth, sourceHeight, width, height;
    };
    const Case cases[] = {
        {750, 500, 240, 160}, {750, 500, 75, 75}, {3, 2, 240, 256}, {240, 256, 241, 255}, {4000, 60, 75, 75},
    };
    for (const auto& c : cases) {
        auto image =
            testing_support::makeImage(c.sourceWidth, c.sourceHeight, [](int, int) { return 0xC86432u; });
        Pixels pixels(c.width, c.height);
        Canvas canvas(pixels.bytes.data(), c.width, c.height);
        canvas.drawImage(*image, Rect(0, 0, c.width, c.height));
        canvas.flush();
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                wrong += pixels.rgbAt(x, y) != 0xC86432u;
        EXPECT_EQ(wrong, 0) << c.sourceWidth << "x" << c.sourceHeight << " -> " << c.width << "x" << c.height;
    }
}

TEST(Canvas, LargeReductionsAverageEveryPixelWithoutAliasing) {
    // One white column in 37: a filter that skips columns shows stripes instead of an even grey of 255 / 37.
    auto image =
        testing_support::makeImage(3700, 100, [](int x, int) { return x % 37 == 0 ? 0xFFFFFFu : 0u; });
    Pixels pixels(75, 10);
    Canvas canvas(pixels.bytes.data(), 75, 10);
    canvas.drawImage(*image, Rect(0, 0, 75, 10));
    canvas.flush();
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 75; ++x) {
            int red = int(pixels.rgbAt(x, y) >> 16);
            EXPECT_NEAR(red, 255.0 / 37, 5) << x << "," << y;
        }
}

TEST(Canvas, ReductionIsMeasuredInDevicePixelsUnderATransform) {
    // Drawn into 750 user units scaled down to 25 pixels: only averaging all columns gives an even grey.
    auto image =
        testing_support::makeImage(3700, 10, [](int x, int) { return x % 37 == 0 ? 0xFFFFFFu : 0u; });
    Pixels pixels(25, 10);
    Canvas canvas(pixels.bytes.data(), 25, 10);
    cairo_scale(canvas.cairo(), 1.0 / 30, 1);
    canvas.drawImage(*image, Rect(0, 0, 750, 10));
    canvas.flush();
    for (int x = 0; x < 25; ++x)
        EXPECT_NEAR(int(pixels.rgbAt(x, 5) >> 16), 255.0 / 37, 5) << x;
}

TEST(Canvas, DrawsImagesLongerThanCairoCanWrap) {
    auto wide =
        testing_support::makeImage(40000, 2, [](int x, int) { return x < 20000 ? 0xFF0000u : 0x0000FFu; });
    Pixels pixels(10, 2);
    Canvas canvas(pixels.bytes.data(), 10, 2);
    canvas.drawImage(*wide, Rect(0, 0, 3000, 2));
    canvas.fillRect(Rect(9, 0, 1, 2), Color{0, 1, 0, 1});
    canvas.flush();
    for (int x = 0; x < 9; ++x)
        EXPECT_EQ(pixels.rgbAt(x, 1), 0xFF0000u) << x;
    EXPECT_EQ(pixels.rgbAt(9, 1), 0x00FF00u);
}

TEST(Canvas, EmptyImagesAndDestinationsDrawNothing) {
    auto image = testing_support::makeImage(2, 2, [](int, int) { return 0xFFFFFFu; });
    auto empty = kit::Image::create(0, 0, {});
    Pixels pixels(4, 4);
    Canvas canvas(pixels.bytes.data(), 4, 4);
    canvas.drawImage(*empty, Rect(0, 0, 4, 4));
    canvas.drawImage(*image, Rect(0, 0, 0, 4));
    canvas.drawImage(*image, Rect(4, 4, -4, -4));
    canvas.flush();
    EXPECT_EQ(pixels.bytes, std::vector<std::uint8_t>(4 * 4 * 4, 0));

    Canvas nothing(nullptr, 0, 0);
    nothing.fillRect(Rect(0, 0, 10, 10), Color{1, 1, 1, 1});
    nothing.drawImage(*image, Rect(0, 0, 10, 10));
    nothing.flush();
}

TEST(Canvas, CurrentCanvasIsAPerThreadStack) {
    Pixels first(1, 1), second(1, 1);
    Canvas a(first.bytes.data(), 1, 1), b(second.bytes.data(), 1, 1);
    auto white = testing_support::makeImage(1, 1, [](int, int) { return 0xFFFFFFu; });

    EXPECT_EQ(kit::currentCanvas(), nullptr);
    kit::drawImageInRect(*white, Rect(0, 0, 1, 1));

    kit::pushCanvas(&a);
    kit::pushCanvas(&b);
    EXPECT_EQ(kit::currentCanvas(), &b);
    Canvas* seenByOtherThread = &a;
    std::thread([&] { seenByOtherThread = kit::currentCanvas(); }).join();
    EXPECT_EQ(seenByOtherThread, nullptr);
    kit::drawImageInRect(*white, Rect(0, 0, 1, 1));
    kit::popCanvas();
    EXPECT_EQ(kit::currentCanvas(), &a);
    kit::popCanvas();
    EXPECT_EQ(kit::currentCanvas(), nullptr);

    b.flush();
    EXPECT_EQ(first.rgbAt(0, 0), 0u);
    EXPECT_EQ(second.rgbAt(0, 0), 0xFFFFFFu);
}

} // namespace
