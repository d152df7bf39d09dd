#include "kit/display/Frame.h"

#include "kit/foundation/Files.h"
#include "tests/kit/display/DisplayTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace {

using display_testing::makePatternFrame;
using display_testing::samePixels;
using kit::Frame;

/// Reads a PNG the way any other program would, through Cairo rather than our own code.
Frame readPng(const std::string& path) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    Frame frame(surface);
    cairo_surface_destroy(surface);
    return frame;
}

TEST(FrameTests, PngHoldsExactlyTheFramesPixels) {
    const struct {
        Frame::Format format;
        cairo_format_t readBack;
    } cases[] = {
        {Frame::Format::opaque, CAIRO_FORMAT_RGB24},
        {Frame::Format::premultipliedAlpha, CAIRO_FORMAT_ARGB32},
    };
    testing_support::TemporaryFolder folder;
    for (const auto& entry : cases) {
        SCOPED_TRACE(int(entry.format));
        Frame frame = makePatternFrame(300, 200, entry.format);
        std::string path = folder.path() + "/shot.png";

        ASSERT_TRUE(frame.writePng(path)) << frame.writePng(path).error().describe();
        Frame read = readPng(path);

        ASSERT_TRUE(read.validate());
        EXPECT_EQ(cairo_image_surface_get_format(read.surface()), entry.readBack);
        EXPECT_TRUE(samePixels(frame, read));
    }
}

TEST(FrameTests, CopyDoesNotFollowLaterDrawing) {
    Frame original = makePatternFrame(40, 30, Frame::Format::opaque);
    Frame shared = original;
    auto copy = original.copy();
    ASSERT_TRUE(copy);

    cairo_t* cairo = cairo_create(original.surface());
    cairo_set_source_rgb(cairo, 1, 0, 0);
    cairo_paint(cairo);
    cairo_destroy(cairo);

    EXPECT_EQ(shared.pixelAt(5, 5), 0xffff0000u) << "copies of a frame share its surface";
    EXPECT_TRUE(samePixels(makePatternFrame(40, 30, Frame::Format::opaque), copy.value()));
}

TEST(FrameTests, RefusesWhatADisplayCannotShow) {
    cairo_surface_t* alphaOnly = cairo_image_surface_create(CAIRO_FORMAT_A8, 10, 10);
    cairo_surface_t* recording = cairo_recording_surface_create(CAIRO_CONTENT_COLOR, nullptr);
    cairo_surface_t* failed = cairo_image_surface_create(CAIRO_FORMAT_RGB24, -1, 10);
    const struct {
        const char* name;
        Frame frame;
        const char* complaint;
    } cases[] = {
        {"empty", Frame(), "empty"},
        {"alpha only", Frame(alphaOnly), "neither RGB24 nor ARGB32"},
        {"recording", Frame(recording), "not an image surface"},
        {"failed", Frame(failed), "failed"},
    };
    cairo_surface_destroy(alphaOnly);
    cairo_surface_destroy(recording);
    cairo_surface_destroy(failed);
    testing_support::TemporaryFolder folder;
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto valid = entry.frame.validate();
        ASSERT_FALSE(valid);
        EXPECT_NE(valid.error().message.find(entry.complaint), std::string::npos) << valid.error().describe();
        EXPECT_FALSE(entry.frame.copy());
        EXPECT_FALSE(entry.frame.writePng(folder.path() + "/bad.png"));
        EXPECT_FALSE(kit::pathExists(folder.path() + "/bad.png"));
    }
}

TEST(FrameTests, CreateRefusesSizesWithoutArea) {
    for (auto [width, height] : {std::pair{0, 10}, {10, 0}, {-5, 10}}) {
        auto made = Frame::create(width, height);
        ASSERT_FALSE(made);
        EXPECT_NE(made.error().message.find("no area"), std::string::npos) << made.error().describe();
    }
}

} // namespace
