#include "imaging/ImageAdditions.h"

#include "imaging/vlContext.h"
#include "imaging/vltContextImage.h"
#include "tests/support/TestPhotos.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using kit::Color;
using kit::Rect;
using kit::Size;

kit::ImagePtr solid(int width, int height) {
    return testing_support::makeImage(width, height, [](int, int) { return 0x808080u; });
}

/// The colour as the 8-bit bytes it is stored as, packed into 0xRRGGBB.
std::uint32_t rgbOf(const Color& color) {
    auto byte = [](double component) { return std::uint32_t(std::lround(component * 255)); };
    return byte(color.red) << 16 | byte(color.green) << 8 | byte(color.blue);
}

bool isContextImage(const kit::ImagePtr& image) {
    return dynamic_cast<const vltContextImage*>(image.get()) != nullptr;
}

TEST(ImageAdditions, ResizingKeepingTheAspectGivesTheScaledOrTargetSize) {
    struct Case {
        int width, height;
        Size target;
        bool fill, letterbox;
        Size expected;
    };
    const Case cases[] = {
        {640, 480, {240, 256}, false, false, {240, 180}}, {480, 640, {240, 256}, false, false, {192, 256}},
        {480, 512, {240, 256}, false, false, {240, 256}}, {300, 200, {100, 100}, false, false, {100, 67}},
        {200, 300, {100, 100}, false, false, {67, 100}},  {640, 480, {240, 256}, true, false, {240, 256}},
        {640, 480, {240, 256}, false, true, {240, 256}},  {640, 480, {75, 75}, true, false, {75, 75}},
        {100, 50, {40, 40}, true, true, {40, 40}},
    };
    for (const auto& c : cases) {
        auto result =
            imageResizedMaintainingAspectToSize(solid(c.width, c.height), c.target, c.fill, c.letterbox);
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(result->size(), c.expected)
            << c.width << "x" << c.height << " fill " << c.fill << " letterbox " << c.letterbox;
        EXPECT_TRUE(isContextImage(result));
        EXPECT_EQ(result->rgbAt(result->width() / 2, result->height() / 2), 0x808080u);
    }
}

// Four bands of columns: the outer 95 on each side are red, the middle 450 blue then green.
std::uint32_t bandAt(int x, int) {
    if (x < 95 || x >= 545)
        return 0xFF0000u;
    return x < 320 ? 0x0000FFu : 0x00FF00u;
}

TEST(ImageAdditions, FillShowsTheCentreOfTheSourceCroppedEquallyOnBothSides) {
    auto result = imageResizedMaintainingAspectToSize(testing_support::makeImage(640, 480, bandAt),
                                                      {240, 256}, true, false);
    ASSERT_EQ(result->size(), (Size{240, 256}));
    for (int y : {0, 128, 255}) {
        EXPECT_EQ(result->rgbAt(2, y), 0x0000FFu) << y;
        EXPECT_EQ(result->rgbAt(117, y), 0x0000FFu) << y;
        EXPECT_EQ(result->rgbAt(122, y), 0x00FF00u) << y;
        EXPECT_EQ(result->rgbAt(237, y), 0x00FF00u) << y;
        // The outermost columns may blend in a little of the cropped red, never much.
        EXPECT_LT(result->rgbAt(0, y) >> 16, 64u) << y;
        EXPECT_LT(result->rgbAt(239, y) >> 16, 64u) << y;
    }
}

TEST(ImageAdditions, LetterboxCentresTheFittedImageOnBlackBands) {
    auto result = imageResizedMaintainingAspectToSize(testing_support::makeImage(640, 480, bandAt),
                                                      {240, 256}, false, true);
    ASSERT_EQ(result->size(), (Size{240, 256}));
    // Fitted to 240 x 180, so 38 rows of band above and below.
    for (int x : {0, 60, 200, 239}) {
        EXPECT_EQ(result->rgbAt(x, 0), 0u) << x;
        EXPECT_EQ(result->rgbAt(x, 36), 0u) << x;
        EXPECT_EQ(result->rgbAt(x, 219), 0u) << x;
        EXPECT_EQ(result->rgbAt(x, 255), 0u) << x;
    }
    EXPECT_EQ(result->rgbAt(10, 40), 0xFF0000u);
    EXPECT_EQ(result->rgbAt(60, 128), 0x0000FFu);
    EXPECT_EQ(result->rgbAt(180, 215), 0x00FF00u);
}

TEST(ImageAdditions, BufferImageOfTheTargetSizeIsReturnedAsItIs) {
    auto context = vlContext::contextWithSize({240, 256});
    context->push();
    kit::currentCanvas()->fillRect(Rect(0, 0, 240, 256), Color{0, 1, 0, 1});
    context->pop();
    kit::ImagePtr bufferImage = context->image();

    EXPECT_EQ(imageResizedToSize(bufferImage, {240, 256}), bufferImage);
    EXPECT_EQ(imageResizedMaintainingAspectToSize(bufferImage, {240, 256}, false, false), bufferImage);
    EXPECT_EQ(imageResizedMaintainingAspectToSize(bufferImage, {240, 256}, true, true), bufferImage);

    auto plain = testing_support::makeImage(
        240, 256, [](int x, int y) { return std::uint32_t(x) << 16 | std::uint32_t(y) << 8; });
    for (const auto& redrawn : {imageResizedToSize(plain, {240, 256}),
                                imageResizedMaintainingAspectToSize(plain, {240, 256}, true, false)}) {
        EXPECT_NE(redrawn, plain);
        EXPECT_TRUE(isContextImage(redrawn));
        EXPECT_EQ(redrawn->rgbAt(0, 0), plain->rgbAt(0, 0));
        EXPECT_EQ(redrawn->rgbAt(239, 255), plain->rgbAt(239, 255));
        EXPECT_EQ(redrawn->rgbAt(17, 200), plain->rgbAt(17, 200));
    }
}

TEST(ImageAdditions, ResizingToASizeStretchesIgnoringTheAspect) {
    auto halves = testing_support::makeImage(2, 1, [](int x, int) { return x == 0 ? 0xFF0000u : 0x0000FFu; });
    auto result = imageResizedToSize(halves, {6, 9});
    ASSERT_EQ(result->size(), (Size{6, 9}));
    EXPECT_EQ(result->rgbAt(0, 0), 0xFF0000u);
    EXPECT_EQ(result->rgbAt(0, 8), 0xFF0000u);
    EXPECT_EQ(result->rgbAt(5, 0), 0x0000FFu);
    EXPECT_EQ(result->rgbAt(5, 8), 0x0000FFu);
    EXPECT_EQ(imageResizedToSize(nullptr, {6, 9}), nullptr);
}

TEST(ImageAdditions, ScaledRectInRectIsCentredWithTheAspect) {
    struct Case {
        Rect rect;
        double aspect;
        Rect expected;
    };
    const Case cases[] = {
        {Rect(0, 0, 100, 100), 2, Rect(0, 25, 100, 50)},
        {Rect(0, 0, 100, 100), 0.5, Rect(25, 0, 50, 100)},
        {Rect(0, 0, 100, 100), 1, Rect(0, 0, 100, 100)},
        {Rect(10, 20, 200, 100), 1, Rect(60, 20, 100, 100)},
        {Rect(10, 20, 100, 200), 4.0 / 3, Rect(10, 82.5, 100, 75)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(scaledRectInRect(c.rect, c.aspect), c.expected)
            << kit::stringFromRect(c.rect) << " " << c.aspect;
}

TEST(ImageAdditions, AspectRatioIsWidthOverHeight) {
    EXPECT_DOUBLE_EQ(aspectRatio(*solid(640, 480)), 4.0 / 3);
    EXPECT_DOUBLE_EQ(aspectRatio(*solid(480, 640)), 0.75);
}

TEST(ImageAdditions, RandomColoursFollowTheThreeDraws) {
    std::srand(11);
    double draws[3];
    for (double& draw : draws)
        draw = float(std::rand()) * 0x1p-31f;

    std::srand(11);
    double hue, saturation, brightness;
    getRandomHue(hue, saturation, brightness);
    EXPECT_FLOAT_EQ(hue, draws[0]);
    EXPECT_FLOAT_EQ(saturation, 1 - (1 - draws[1]) * (1 - draws[1]));
    EXPECT_FLOAT_EQ(brightness, 0.5 + 0.5 * draws[2]);

    std::srand(11);
    EXPECT_EQ(randomColor(), Color::fromHSB(hue, saturation, brightness));

    for (int i = 0; i < 1000; ++i) {
        getRandomHue(hue, saturation, brightness);
        EXPECT_TRUE(hue >= 0 && hue <= 1 && saturation >= 0 && saturation <= 1);
        EXPECT_TRUE(brightness >= 0.5 && brightness <= 1);
    }
}

TEST(ImageAdditions, TwoByTwoTakesItsColoursCounterClockwiseFromTheBottomLeft) {
    std::srand(5);
    Color colors[4];
    for (Color& color : colors)
        color = randomColor();
    std::srand(5);
    auto image = twoByTwoImageWithRandomColors();
    ASSERT_EQ(image->size(), (Size{2, 2}));
    EXPECT_EQ(image->rgbAt(0, 1), rgbOf(colors[0]));
    EXPECT_EQ(image->rgbAt(1, 1), rgbOf(colors[1]));
    EXPECT_EQ(image->rgbAt(1, 0), rgbOf(colors[2]));
    EXPECT_EQ(image->rgbAt(0, 0), rgbOf(colors[3]));
}

TEST(ImageAdditions, ImageWithColorFillsTheTruncatedSize) {
    auto image = imageWithColor(Color{0.2, 0.4, 0.6, 1}, {3.9, 2.2});
    ASSERT_EQ(image->size(), (Size{3, 2}));
    EXPECT_FALSE(isContextImage(image));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image->rgbAt(x, y), 0x336699u);
    // Without alpha in the pixels, a translucent colour is what it looks like on black.
    EXPECT_EQ(imageWithColor(Color{1, 1, 1, 0.5}, {1, 1})->rgbAt(0, 0), 0x808080u);
    EXPECT_EQ(imageWithColor(Color{1, 1, 1, 1}, {0.5, 4})->size(), (Size{0, 4}));
}

TEST(ImageAdditions, GradientPutsTheFourDrawsAtTheCornersAndBlendsInHSB) {
    struct HSB {
        double hue, saturation, brightness;
    };
    std::srand(3);
    HSB c[4];
    for (HSB& draw : c)
        getRandomHue(draw.hue, draw.saturation, draw.brightness);
    auto rgb = [](const HSB& color) {
        return rgbOf(Color::fromHSB(color.hue, color.saturation, color.brightness));
    };

    std::srand(3);
    auto image = gradientImageWithSize({5.5, 4});
    ASSERT_EQ(image->size(), (Size{5, 4}));
    EXPECT_EQ(image->rgbAt(0, 3), rgb(c[3]));
    EXPECT_EQ(image->rgbAt(4, 3), rgb(c[2]));
    EXPECT_EQ(image->rgbAt(0, 0), rgb(c[1]));
    EXPECT_EQ(image->rgbAt(4, 0), rgb(c[0]));
    // Halfway along the bottom edge lies the mean of the two bottom corners' hue, saturation and brightness.
    HSB middle{(c[2].hue + c[3].hue) / 2, (c[2].saturation + c[3].saturation) / 2,
               (c[2].brightness + c[3].brightness) / 2};
    EXPECT_EQ(image->rgbAt(2, 3), rgb(middle));
}

TEST(ImageAdditions, DegenerateSizesGiveEmptyOrSinglePixelImages) {
    EXPECT_EQ(gradientImageWithSize({1, 1})->size(), (Size{1, 1}));
    EXPECT_EQ(gradientImageWithSize({0, 3})->size(), (Size{0, 3}));
    EXPECT_EQ(imageResizedMaintainingAspectToSize(solid(10, 10), {0, 5}, true, false)->size(), (Size{0, 5}));
    auto empty = kit::Image::create(0, 0, {});
    EXPECT_EQ(imageResizedMaintainingAspectToSize(empty, {4, 4}, false, false)->size(), (Size{4, 4}));
}

} // namespace
