#include "imaging/vltFilterClasses.h"
#include "imaging/vltFocus.h"
#include "imaging/vltHighLowSplit.h"
#include "imaging/vltNoiseReduction.h"
#include "imaging/vltShadowsAndHighlights.h"
#include "tests/support/TestPhotos.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <random>

namespace {

constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

template <typename Filter> std::shared_ptr<Filter> makeFilter(const std::string& name) {
    auto filter = std::make_shared<Filter>();
    filter->setDictionary({{"name", name}});
    return filter;
}

vltFilterSettings settingsFor(const std::string& filterName,
                              std::initializer_list<std::pair<std::string, float>> values) {
    vltFilterSettings settings;
    settings.setDefault(filterName, false);
    for (const auto& [key, value] : values)
        settings.setValue(filterName, key, value);
    return settings;
}

/// A working buffer whose every word holds a value no filter writes, to show which words were written.
std::vector<std::uint16_t> untouchedWorking(std::size_t pixelCount) {
    return std::vector<std::uint16_t>(pixelCount * 4, 0xABCD);
}

kit::ImagePtr makeDarkPixelImage() {
    kit::Bytes pixels(9 * 9 * 4, 255);
    std::fill_n(pixels.begin() + (4 * 9 + 4) * 4, 3, 0);
    return kit::Image::create(9, 9, std::move(pixels));
}

kit::ImagePtr makeNoiseImage(int width, int height) {
    std::mt19937 random(42);
    kit::Bytes pixels(std::size_t(width) * height * 4);
    for (std::uint8_t& byte : pixels)
        byte = std::uint8_t(random());
    return kit::Image::create(width, height, std::move(pixels));
}

std::vector<std::int32_t> highPassOf(const vltHighLowSplit& split) {
    std::vector<std::int32_t> high(split.pixelCount() * 4);
    split.highPass(0, high.size(), high.data());
    return high;
}

std::vector<std::uint16_t> focused(const kit::ImagePtr& image, float focus) {
    const vltHighLowSplit split(image);
    std::vector<std::uint16_t> working = untouchedWorking(split.pixelCount());
    makeFilter<vltFocus>("Focus")->processData(working.data(), split.pixelCount(), highPassOf(split).data(),
                                               split.low(), settingsFor("Focus", {{"focus", focus}}));
    return working;
}

TEST(Focus, UniformGreyScalesTheHighPassOnTopOfTheLowPass) {
    struct Case {
        float focus;
        std::uint16_t level;
    };
    const Case cases[] = {{1, 32768}, {2, 34560}, {0, 30976}, {0.5f, 31872}};
    const kit::ImagePtr grey = testing_support::makeSolidImage(5, 4, 0x808080);
    for (const Case& c : cases) {
        const std::vector<std::uint16_t> working = focused(grey, c.focus);
        for (std::size_t word = 0; word < working.size(); ++word)
            EXPECT_EQ(working[word], word % 4 == 3 ? 65280 : c.level)
                << "focus " << c.focus << " word " << word;
    }
}

TEST(Focus, DarkPixelInWhiteStaysDarkAndResultsAreClamped) {
    struct Case {
        float focus;
        int x, y;
        std::uint16_t level;
    };
    const Case cases[] = {
        {0.5f, 4, 4, 28560},                                 // 57120 + 0.5 x -57120
        {1, 4, 4, 0},        {0, 4, 4, 57120}, {2, 4, 4, 0}, // -57120 clamped
        {2, 5, 4, 65280},                                    // 58650 + 2 x 6630 clamped
        {0.5f, 5, 4, 61965},                                 // 58650 + 3315
    };
    const kit::ImagePtr image = makeDarkPixelImage();
    for (const Case& c : cases) {
        const std::vector<std::uint16_t> working = focused(image, c.focus);
        const std::size_t pixel = std::size_t(c.y) * 9 + c.x;
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(working[pixel * 4 + channel], c.level)
                << "focus " << c.focus << " at " << c.x << "," << c.y;
    }
}

TEST(Focus, OneOrACorruptValueReproducesEverySourceLevel) {
    const kit::ImagePtr image = makeNoiseImage(17, 13);
    for (float focus : {1.0f, nan, infinity, -infinity}) {
        const std::vector<std::uint16_t> working = focused(image, focus);
        for (std::size_t word = 0; word < working.size(); ++word)
            ASSERT_EQ(working[word], word % 4 == 3 ? 65280 : image->pixels()[word] * 256)
                << "focus " << focus << " word " << word;
    }
}

TEST(NoiseReduction, ThresholdZeroOrCorruptLeavesTheWorkingBufferAsItIs) {
    const vltHighLowSplit split(makeNoiseImage(8, 6));
    std::vector<std::uint16_t> original(split.pixelCount() * 4);
    for (std::size_t word = 0; word < original.size(); ++word)
        original[word] = std::uint16_t(word * 97);
    for (float threshold : {0.0f, -0.0f, nan}) {
        std::vector<std::uint16_t> working = original;
        makeFilter<vltNoiseReduction>("Noise Reduction")
            ->processData(working.data(), split.pixelCount(), highPassOf(split).data(), split.low(),
                          settingsFor("Noise Reduction", {{"threshold", threshold}}));
        EXPECT_EQ(working, original) << "threshold " << threshold;
    }
}

TEST(NoiseReduction, WeakDetailMovesTowardsTheLowPassAndStrongDetailStays) {
    // Threshold 0.5 scales detail by 0.25 x 127 x 256 = 8128.
    struct Case {
        std::int32_t high;
        std::uint16_t work, low, expected;
    };
    const Case cases[] = {
        {8128, 40000, 20000, 40000},  {-16256, 40000, 20000, 40000}, {2032, 40000, 20000, 25000},
        {-4064, 40000, 20000, 30000}, {0, 40000, 20000, 20000},      {1016, 65280, 0, 8160},
    };
    // The cases are scattered at random over the channels of many pixels: a channel mixed up with another,
    // or a stretch of the buffer handled apart from the rest, shows.
    const std::size_t pixelCount = 401;
    std::mt19937 random(3);
    std::vector<std::size_t> caseOf(pixelCount * 3);
    for (std::size_t& index : caseOf)
        index = random() % std::size(cases);
    std::vector<std::uint16_t> working = untouchedWorking(pixelCount), low(pixelCount * 4, 1);
    std::vector<std::int32_t> high(pixelCount * 4, -236);
    const auto wordOf = [](std::size_t slot) { return (slot / 3) * 4 + slot % 3; };
    for (std::size_t slot = 0; slot < pixelCount * 3; ++slot) {
        const Case& c = cases[caseOf[slot]];
        working[wordOf(slot)] = c.work;
        low[wordOf(slot)] = c.low;
        high[wordOf(slot)] = c.high;
    }
    makeFilter<vltNoiseReduction>("Noise Reduction")
        ->processData(working.data(), pixelCount, high.data(), low.data(),
                      settingsFor("Noise Reduction", {{"threshold", 0.5f}}));
    for (std::size_t slot = 0; slot < pixelCount * 3; ++slot)
        ASSERT_EQ(working[wordOf(slot)], cases[caseOf[slot]].expected) << "slot " << slot;
    for (std::size_t pixel = 0; pixel < pixelCount; ++pixel)
        ASSERT_EQ(working[pixel * 4 + 3], 255) << pixel;
}

TEST(ShadowsAndHighlights, ExposureColumnFollowsTheSurroundingsAndStaysInRange) {
    struct Case {
        int surroundings;
        float shadows, highlights;
        int column;
    };
    const Case cases[] = {
        {0, 1, 0, 63},    // +2 stops on black surroundings
        {0, 0.5f, 1, 42}, // highlights do not reach below 64
        {63, 0, 1, 21},        {0, 0, 0, 21},
        {241, 0, 0, 21},       {200, 0, 1, 6}, // l = -137/192
        {200, 0, 0.5f, 13},                    // l = -0.5 x 137/192
        {200, 1, 0, 21},                       // shadows do not reach above 126
        {100, 1, 1, 25},                       // both: -37/192 + 2 x 27/127
        {241, 0, 1, 1},                        // l = -178/192
        {0, 5, 0, 63},         {241, 0, 10, 0},
        {0, -5, 0, 0},         {0, infinity, 0, 63},
        {200, 0, infinity, 0}, {100, infinity, infinity, 21}, // not a number inside: the identity column
        {0, nan, 0, 21},
    };
    for (const Case& c : cases)
        EXPECT_EQ(vltShadowsAndHighlights::exposureColumn(c.surroundings, c.shadows, c.highlights), c.column)
            << c.surroundings << " " << c.shadows << " " << c.highlights;
}

TEST(ShadowsAndHighlights, ExposureTableRunsFromMinusOneToPlusTwoStops) {
    const auto& table = vltShadowsAndHighlights::loadLookup();
    const auto entry = [&](int level, int column) { return table[level * 64 + column]; };
    for (int level = 0; level < 256; ++level) {
        EXPECT_EQ(entry(level, vltShadowsAndHighlights::identityColumn), level * 256) << level;
        for (int column = 1; column < 64; ++column)
            ASSERT_LE(entry(level, column - 1), entry(level, column)) << level << " " << column;
        for (int column = 0; column < 64 && level > 0; ++column)
            ASSERT_LE(entry(level - 1, column), entry(level, column)) << level << " " << column;
    }
    EXPECT_EQ(entry(0, 63), 0);
    EXPECT_EQ(entry(255, 63), 65280);
    // One stop down halves the linear light: (0.5)^0.555 of white.
    EXPECT_NEAR(entry(255, 0), std::pow(0.5, 0.55524707) * 65280, 2);
    EXPECT_NEAR(entry(64, 63), std::pow(std::pow(64 / 255.0, 1.801) * 4, 0.55524707) * 65280, 2);
}

TEST(ShadowsAndHighlights, EachPixelUsesTheColumnOfItsSurroundings) {
    struct Case {
        std::uint16_t low[3];
        std::uint16_t work[3];
        int column;
    };
    // Shadows 1, highlights 1.
    const Case cases[] = {
        {{0, 0, 0}, {16384, 0, 65535}, 63},
        {{0, 200 * 256 + 255, 5 * 256}, {40000, 30000, 255}, 6}, // the brightest channel, shifted right by 8
        {{100 * 256, 0, 0}, {30000, 20000, 10000}, 25},
        {{0, 0, 241 * 256}, {65280, 50000, 256}, 1},
    };
    const std::size_t pixelCount = std::size(cases);
    std::vector<std::uint16_t> working = untouchedWorking(pixelCount), low(pixelCount * 4, 1);
    std::vector<std::int32_t> high(pixelCount * 4, 0);
    for (std::size_t pixel = 0; pixel < pixelCount; ++pixel)
        for (int channel = 0; channel < 3; ++channel) {
            low[pixel * 4 + channel] = cases[pixel].low[channel];
            working[pixel * 4 + channel] = cases[pixel].work[channel];
        }
    makeFilter<vltShadowsAndHighlights>("Shadows & Highlights")
        ->processData(working.data(), pixelCount, high.data(), low.data(),
                      settingsFor("Shadows & Highlights", {{"shadows", 1}, {"highlights", 1}}));
    const auto& table = vltShadowsAndHighlights::loadLookup();
    for (std::size_t pixel = 0; pixel < pixelCount; ++pixel) {
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(working[pixel * 4 + channel],
                      table[(cases[pixel].work[channel] >> 8) * 64 + cases[pixel].column])
                << "pixel " << pixel << " channel " << channel;
        EXPECT_EQ(working[pixel * 4 + 3], 255);
    }
    EXPECT_GT(working[0], 16384); // black surroundings lift level 64
    EXPECT_EQ(working[2], 65280);
    EXPECT_LT(working[4], 40000); // bright surroundings lower it
}

TEST(ShadowsAndHighlights, NeutralOrCorruptValuesLeaveEveryLevelAsItIs) {
    const std::size_t pixelCount = 256;
    std::vector<std::uint16_t> low(pixelCount * 4);
    std::vector<std::int32_t> high(pixelCount * 4, 0);
    for (std::size_t word = 0; word < low.size(); ++word)
        low[word] = std::uint16_t(word * 241);
    const std::pair<float, float> values[] = {{0, 0}, {nan, 0}, {0, nan}, {nan, nan}};
    for (const auto& [shadows, highlights] : values) {
        std::vector<std::uint16_t> working(pixelCount * 4);
        for (std::size_t pixel = 0; pixel < pixelCount; ++pixel)
            std::fill_n(working.begin() + pixel * 4, 3, std::uint16_t(pixel * 256 + pixel % 256));
        makeFilter<vltShadowsAndHighlights>("Shadows & Highlights")
            ->processData(
                working.data(), pixelCount, high.data(), low.data(),
                settingsFor("Shadows & Highlights", {{"shadows", shadows}, {"highlights", highlights}}));
        for (std::size_t pixel = 0; pixel < pixelCount; ++pixel)
            for (int channel = 0; channel < 3; ++channel)
                ASSERT_EQ(working[pixel * 4 + channel], pixel * 256)
                    << shadows << " " << highlights << " " << pixel;
    }
}

TEST(HiLoFilters, EachAnswersItsClassAndIsHiLo) {
    const std::shared_ptr<vltHiLoFilter> filters[] = {std::make_shared<vltFocus>(),
                                                      std::make_shared<vltNoiseReduction>(),
                                                      std::make_shared<vltShadowsAndHighlights>()};
    const char* names[] = {"vltFocus", "vltNoiseReduction", "vltShadowsAndHighlights"};
    registerImagingClasses();
    for (std::size_t i = 0; i < std::size(filters); ++i) {
        EXPECT_EQ(filters[i]->className(), names[i]);
        EXPECT_TRUE(filters[i]->HiLo());
        EXPECT_FALSE(filters[i]->RGB());
        EXPECT_EQ(kit::makeObject<vltHiLoFilter>(names[i])->className(), names[i]);
    }
}

} // namespace
