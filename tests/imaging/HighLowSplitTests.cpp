#include "imaging/vltHighLowSplit.h"

#include "imaging/vltGaussianKernel.h"
#include "tests/support/TestPhotos.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>

namespace {

kit::ImagePtr makeNoiseImage(int width, int height, unsigned seed) {
    std::mt19937 random(seed);
    kit::Bytes pixels(std::size_t(width) * height * 4);
    for (std::uint8_t& byte : pixels)
        byte = std::uint8_t(random());
    return kit::Image::create(width, height, std::move(pixels));
}

/// White everywhere but one black pixel.
kit::ImagePtr makeDarkPixelImage(int width, int height, int darkX, int darkY) {
    kit::Bytes pixels(std::size_t(width) * height * 4, 255);
    std::fill_n(pixels.begin() + (std::size_t(darkY) * width + darkX) * 4, 3, 0);
    return kit::Image::create(width, height, std::move(pixels));
}

/// The decomposition straight from its definition: every tap of the kernel, coordinates clamped to the
/// image, 16-bit sums.
struct ReferenceSplit {
    explicit ReferenceSplit(const kit::Image& image) {
        const vltGaussianKernel kernel = vltCreateGaussianKernelWithRadius(2.0f);
        const int width = image.width(), height = image.height();
        const auto level = [&](int x, int y, int c) {
            x = std::clamp(x, 0, width - 1);
            y = std::clamp(y, 0, height - 1);
            return int(image.pixels()[(std::size_t(y) * width + x) * 4 + c]);
        };
        std::vector<std::uint16_t> horizontal(std::size_t(width) * height * 4);
        const auto across = [&](int x, int y, int c) -> int {
            return horizontal[(std::size_t(std::clamp(y, 0, height - 1)) * width + x) * 4 + c];
        };
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 3; ++c) {
                    int sum = kernel.fixed16[0] * level(x, y, c);
                    for (int i = 1; i < kernel.count; ++i)
                        sum += kernel.fixed16[i] * (level(x - i, y, c) + level(x + i, y, c));
                    horizontal[(std::size_t(y) * width + x) * 4 + c] = std::uint16_t(sum);
                }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                for (int c = 0; c < 4; ++c) {
                    int low = 1, high = -236;
                    if (c < 3) {
                        int sum = kernel.fixed16[0] * across(x, y, c);
                        for (int i = 1; i < kernel.count; ++i)
                            sum += kernel.fixed16[i] * (across(x, y - i, c) + across(x, y + i, c));
                        low = std::uint16_t(std::uint16_t(sum) * 2);
                        high = level(x, y, c) * 256 - low;
                    }
                    lows.push_back(std::uint16_t(low));
                    highs.push_back(high);
                }
    }

    std::vector<std::uint16_t> lows;
    std::vector<std::int32_t> highs;
};

/// The whole high pass, asked for in uneven blocks that start at every position within a pixel.
std::vector<std::int32_t> highPassOf(const vltHighLowSplit& split) {
    std::vector<std::int32_t> high(split.pixelCount() * 4);
    for (std::size_t start = 0, block = 1; start < high.size(); start += block, block = block % 7 + 1)
        split.highPass(start, std::min(block, high.size() - start), high.data() + start);
    return high;
}

TEST(HighLowSplit, UniformLevelsAreElevenTimesElevenEverywhereIncludingTheEdges) {
    struct Case {
        std::uint32_t rgb;
        int width, height;
        std::uint16_t low[3];
        std::int32_t high[3];
    };
    const Case cases[] = {
        {0x808080, 5, 4, {30976, 30976, 30976}, {1792, 1792, 1792}},
        {0x808080, 1, 1, {30976, 30976, 30976}, {1792, 1792, 1792}},
        {0x000000, 3, 7, {0, 0, 0}, {0, 0, 0}},
        {0xFF0001, 6, 2, {61710, 0, 242}, {3570, 0, 14}},
    };
    for (const Case& c : cases) {
        const vltHighLowSplit split(testing_support::makeSolidImage(c.width, c.height, c.rgb));
        const std::vector<std::int32_t> high = highPassOf(split);
        ASSERT_EQ(split.pixelCount(), std::size_t(c.width * c.height));
        for (std::size_t pixel = 0; pixel < split.pixelCount(); ++pixel) {
            for (int channel = 0; channel < 3; ++channel) {
                EXPECT_EQ(split.low()[pixel * 4 + channel], c.low[channel])
                    << std::hex << c.rgb << " " << pixel;
                EXPECT_EQ(high[pixel * 4 + channel], c.high[channel]) << std::hex << c.rgb << " " << pixel;
            }
            EXPECT_EQ(split.low()[pixel * 4 + 3], 1);
            EXPECT_EQ(high[pixel * 4 + 3], -236);
        }
    }
}

TEST(HighLowSplit, DarkPixelInWhiteKeepsItsFullNegativeHighPass) {
    const vltHighLowSplit split(makeDarkPixelImage(9, 9, 4, 4));
    const std::vector<std::int32_t> high = highPassOf(split);
    const std::size_t centre = (4 * 9 + 4) * 4;
    for (int channel = 0; channel < 3; ++channel) {
        EXPECT_EQ(split.low()[centre + channel], 57120);
        EXPECT_EQ(high[centre + channel], -57120);
    }
    // The right-hand neighbour: horizontal sums 2295 and 2805, doubled vertical sum 58650.
    EXPECT_EQ(split.low()[centre + 4], 58650);
    EXPECT_EQ(high[centre + 4], 6630);
}

TEST(HighLowSplit, MatchesTheDirectDefinitionAtEverySizeAndEdge) {
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 9}, {9, 1}, {2, 3}, {4, 4}, {7, 5}, {8, 8}, {31, 17}};
    unsigned seed = 1;
    for (const auto& [width, height] : sizes) {
        const kit::ImagePtr image = makeNoiseImage(width, height, seed++);
        const vltHighLowSplit split(image);
        const ReferenceSplit reference(*image);
        ASSERT_EQ(split.width(), width);
        ASSERT_EQ(split.height(), height);
        const std::size_t words = std::size_t(width) * height * 4;
        EXPECT_TRUE(std::equal(split.low(), split.low() + words, reference.lows.begin()))
            << width << " x " << height;
        EXPECT_EQ(highPassOf(split), reference.highs) << width << " x " << height;
    }
}

/// Every pixel of the image as a square of factor x factor pixels.
kit::ImagePtr enlarged(const kit::Image& image, int factor) {
    const int width = image.width() * factor, height = image.height() * factor;
    kit::Bytes pixels(std::size_t(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            std::copy_n(image.pixels() + (std::size_t(y / factor) * image.width() + x / factor) * 4, 4,
                        pixels.begin() + std::ptrdiff_t((std::size_t(y) * width + x) * 4));
    return kit::Image::create(width, height, std::move(pixels));
}

TEST(HighLowSplit, SpreadTapsSplitAPhotoAtTwiceItsScaleAsAtItsOwn) {
    // Taps two pixels apart on every pixel doubled read exactly what the plain split reads, edges too;
    // taps one pixel apart would reach half as far and give another split.
    const kit::ImagePtr image = makeNoiseImage(13, 9, 7);
    const vltHighLowSplit plain(image);
    const vltHighLowSplit spread(enlarged(*image, 2), 2);
    const vltHighLowSplit unspread(enlarged(*image, 2));
    const std::vector<std::int32_t> plainHigh = highPassOf(plain), spreadHigh = highPassOf(spread);
    int mismatches = 0, unspreadMismatches = 0;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            for (int c = 0; c < 4; ++c) {
                const std::size_t at = (std::size_t(y) * 13 + x) * 4 + c;
                const std::size_t doubled = (std::size_t(2 * y) * 26 + 2 * x) * 4 + c;
                mismatches +=
                    spread.low()[doubled] != plain.low()[at] || spreadHigh[doubled] != plainHigh[at];
                unspreadMismatches += unspread.low()[doubled] != plain.low()[at];
            }
    EXPECT_EQ(mismatches, 0);
    EXPECT_GT(unspreadMismatches, 100);
    EXPECT_EQ(vltHighLowSplit::haloRows(2), 2 * vltHighLowSplit::haloRows());
}

TEST(HighLowSplit, EmptyImageHasAnEmptySplit) {
    const vltHighLowSplit split(kit::Image::create(0, 5, {}));
    EXPECT_EQ(split.pixelCount(), 0u);
}

} // namespace
