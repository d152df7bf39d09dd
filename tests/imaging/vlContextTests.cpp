#include "imaging/vlContext.h"

#include "imaging/vltContextImage.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <utility>

namespace {

using kit::Color;
using kit::Rect;

const Color red{1, 0, 0, 1};
const Color blue{0, 0, 1, 1};

void fill(vlContext& context, const Rect& rect, const Color& color) {
    context.push();
    kit::currentCanvas()->fillRect(rect, color);
    context.pop();
}

TEST(vlContext, SizeIsRoundedDownAndSetOnce) {
    struct Case {
        kit::Size size;
        int width, height;
    };
    const Case cases[] = {
        {{240, 256}, 240, 256},    {{240.9, 255.5}, 240, 255},
        {{0.99, 10}, 0, 10},       {{-5, 10}, 0, 10},
        {{std::nan(""), 3}, 0, 3}, {{std::numeric_limits<double>::infinity(), 1}, 32767, 1},
    };
    for (const auto& c : cases) {
        auto context = vlContext::contextWithSize(c.size);
        EXPECT_EQ(context->width(), c.width);
        EXPECT_EQ(context->height(), c.height);
    }
    auto context = vlContext::contextWithSize({4, 3});
    context->setSize({8, 8});
    EXPECT_EQ(context->size(), (kit::Size{4, 3}));
}

TEST(vlContext, RedRectangleAtTheOriginIsTheFirstFourBytes) {
    auto context = vlContext::contextWithSize({16, 8});
    fill(*context, Rect(0, 0, 16, 8), blue);
    fill(*context, Rect(0, 0, 1, 1), red);
    const std::uint8_t* data = context->data();
    EXPECT_EQ(data[0], 255);
    EXPECT_EQ(data[1], 0);
    EXPECT_EQ(data[2], 0);
    EXPECT_EQ(data[4], 0);
    EXPECT_EQ(data[6], 255);
}

TEST(vlContext, PixelXYIsAtRowMajorOffsetWithoutPadding) {
    auto context = vlContext::contextWithSize({5, 4});
    fill(*context, Rect(0, 0, 5, 4), blue);
    fill(*context, Rect(3, 2, 1, 1), red);
    const std::uint8_t* data = context->data();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(data[(y * 5 + x) * 4], x == 3 && y == 2 ? 255 : 0) << x << "," << y;
}

TEST(vlContext, ImageIsASnapshotThatLaterDrawingDoesNotChange) {
    auto context = vlContext::contextWithSize({3, 3});
    fill(*context, Rect(0, 0, 3, 3), red);
    auto image = context->image();
    ASSERT_NE(image, nullptr);
    // Sharing, not copying, until the buffer is written again.
    EXPECT_EQ(image->pixels(), std::as_const(*context).data());

    fill(*context, Rect(0, 0, 3, 3), blue);
    context->data()[4] = 77;
    context->context()->fillRect(Rect(2, 2, 1, 1), Color{0, 1, 0, 1});

    EXPECT_EQ(context->image(), image);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image->rgbAt(x, y), 0xFF0000u);
    auto now = context->CGImageCopy();
    EXPECT_EQ(now->rgbAt(0, 0), 0x0000FFu);
    EXPECT_EQ(now->rgbAt(1, 0), 0x4D00FFu);
    EXPECT_EQ(now->rgbAt(2, 2), 0x00FF00u);
}

TEST(vlContext, ImageTakenWhilePushedIsASnapshotToo) {
    auto context = vlContext::contextWithSize({2, 2});
    context->push();
    kit::currentCanvas()->fillRect(Rect(0, 0, 2, 2), red);
    auto image = context->image();
    kit::currentCanvas()->fillRect(Rect(0, 0, 2, 2), blue);
    context->pop();
    EXPECT_EQ(image->rgbAt(1, 1), 0xFF0000u);
    EXPECT_EQ(context->CGImageCopy()->rgbAt(1, 1), 0x0000FFu);
}

TEST(vlContext, ImageKnowsItsBufferAndOutlivesIt) {
    std::shared_ptr<const vltContextImage> image;
    {
        auto context = vlContext::contextWithSize({2, 1});
        fill(*context, Rect(0, 0, 2, 1), red);
        image = context->image();
        EXPECT_EQ(image->context(), context);
    }
    EXPECT_EQ(image->context(), nullptr);
    EXPECT_EQ(image->size(), (kit::Size{2, 1}));
    EXPECT_EQ(image->rgbAt(1, 0), 0xFF0000u);
}

TEST(vlContext, PushesNestAndPopRestoresThePreviousTarget) {
    auto outer = vlContext::contextWithSize({1, 1});
    auto inner = vlContext::contextWithSize({1, 1});
    EXPECT_EQ(kit::currentCanvas(), nullptr);
    outer->push();
    inner->push();
    EXPECT_EQ(kit::currentCanvas(), inner->context());
    inner->pop();
    EXPECT_EQ(kit::currentCanvas(), outer->context());
    outer->pop();
    EXPECT_EQ(kit::currentCanvas(), nullptr);
}

TEST(vlContext, ZeroSizedBufferHasNoPixelsAndIgnoresDrawing) {
    auto context = vlContext::contextWithSize({0, 50});
    EXPECT_EQ(context->data(), nullptr);
    EXPECT_EQ(context->context(), nullptr);
    auto image = kit::Image::create(1, 1, {255, 255, 255, 255});
    context->push();
    kit::drawImageInRect(*image, Rect(0, 0, 10, 10));
    context->pop();
    auto empty = context->image();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->size(), (kit::Size{0, 50}));
    EXPECT_TRUE(empty->pixelBytes().empty());
}

TEST(vlContext, SixteenBitBufferIsOnlyMemoryAndHasNoImage) {
    auto context = vlContext::sixteenBitContextWithSize({3.7, 2});
    EXPECT_TRUE(context->sixteenBit());
    EXPECT_EQ(context->size(), (kit::Size{3, 2}));
    EXPECT_EQ(context->data(), nullptr);
    EXPECT_EQ(context->context(), nullptr);
    std::uint16_t* words = context->data16();
    ASSERT_NE(words, nullptr);
    words[3 * 2 * 4 - 1] = 65535;
    EXPECT_EQ(context->data16()[23], 65535);

    testing_support::LogCapture log;
    EXPECT_EQ(context->image(), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"ERROR: tried to get image for 16-bit context!"});
    EXPECT_EQ(context->CGImageCopy(), nullptr);
}

TEST(vlContext, LayoutIsChosenBeforeTheSizeOnly) {
    auto sized = vlContext::contextWithSize({2, 2});
    sized->setSixteenBit(true);
    EXPECT_FALSE(sized->sixteenBit());
    EXPECT_NE(sized->data(), nullptr);

    vlContext context;
    context.setSixteenBit(true);
    context.setSize({2, 2});
    EXPECT_TRUE(context.sixteenBit());
    EXPECT_EQ(context.data(), nullptr);
}

} // namespace
