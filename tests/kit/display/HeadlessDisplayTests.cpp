#include "kit/display/HeadlessDisplay.h"

#include "kit/foundation/Files.h"
#include "tests/kit/display/DisplayTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using display_testing::makePatternFrame;
using display_testing::samePixels;
using kit::Frame;
using kit::InputEvent;

using display_testing::landscape;
using display_testing::portrait;

class HeadlessDisplayTests : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(display.open(landscape, 2)); }

    Frame readPng(const std::string& path) {
        cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
        Frame frame(surface);
        cairo_surface_destroy(surface);
        return frame;
    }

    kit::HeadlessDisplay display;
    testing_support::TemporaryFolder folder;
};

TEST_F(HeadlessDisplayTests, InjectedEventsComeOutInOrder) {
    const std::vector<InputEvent> events = {
        InputEvent::fingerDown(0, {10, 20}),
        InputEvent::fingerMove(0, {15.5, 22}),
        InputEvent::fingerDown(1, {300, 200}),
        InputEvent::fingerCancel(1, {301, 200}),
        InputEvent::fingerUp(0, {16, 23}),
        InputEvent::scroll({100, 100}, 0, -40),
        InputEvent::keyDown("return"),
        InputEvent::textInput("Zoë"),
        InputEvent::filesDropped({"/photos/a.jpg", "/photos/b.jpg"}),
        InputEvent::quit(),
    };
    EXPECT_FALSE(display.waitForEvents(0)) << "nothing was injected yet";

    for (const InputEvent& event : events)
        display.inject(event);

    EXPECT_TRUE(display.waitForEvents(std::numeric_limits<double>::infinity()))
        << "queued events end the wait at once";
    EXPECT_EQ(display.takeEvents(), events);
    EXPECT_TRUE(display.takeEvents().empty()) << "taken events are gone";
}

TEST_F(HeadlessDisplayTests, WakeEndsOneWait) {
    display.wake();
    EXPECT_TRUE(display.waitForEvents(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(display.waitForEvents(0)) << "one wake ends one wait";
    EXPECT_TRUE(display.takeEvents().empty());
}

TEST_F(HeadlessDisplayTests, ScreenshotHoldsThePresentedFrame) {
    for (Frame::Format format : {Frame::Format::opaque, Frame::Format::premultipliedAlpha}) {
        SCOPED_TRACE(int(format));
        Frame frame = makePatternFrame(960, 640, format);
        ASSERT_TRUE(display.present(frame));

        // The compositor draws its next frame into the same surface; the shot must not change.
        cairo_t* cairo = cairo_create(frame.surface());
        cairo_paint(cairo);
        cairo_destroy(cairo);

        std::string path = folder.path() + "/shot.png";
        auto written = display.screenshot(path);
        ASSERT_TRUE(written) << written.error().describe();
        EXPECT_TRUE(samePixels(makePatternFrame(960, 640, format), readPng(path)));
        EXPECT_TRUE(samePixels(makePatternFrame(960, 640, format), display.lastFrame()));
    }
}

TEST_F(HeadlessDisplayTests, FramesOfAnotherSizeAreRefused) {
    Frame good = makePatternFrame(960, 640, Frame::Format::opaque);
    ASSERT_TRUE(display.present(good));
    cairo_surface_t* alphaOnly = cairo_image_surface_create(CAIRO_FORMAT_A8, 960, 640);
    const struct {
        const char* name;
        Frame frame;
        const char* complaint;
    } cases[] = {
        {"points instead of pixels", Frame::create(480, 320).value(), "480 x 320 pixels does not fit"},
        {"portrait", Frame::create(640, 960).value(),
         "640 x 960 pixels does not fit the window of 960 x 640"},
        {"one pixel wider", Frame::create(961, 640).value(), "does not fit"},
        {"alpha only", Frame(alphaOnly), "neither RGB24 nor ARGB32"},
        {"empty", Frame(), "empty"},
    };
    cairo_surface_destroy(alphaOnly);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        auto presented = display.present(entry.frame);
        ASSERT_FALSE(presented);
        EXPECT_NE(presented.error().message.find(entry.complaint), std::string::npos)
            << presented.error().describe();
        EXPECT_TRUE(samePixels(good, display.lastFrame())) << "a refused frame replaces nothing";
    }
}

TEST_F(HeadlessDisplayTests, TurningToPortraitChangesTheFrameSize) {
    ASSERT_TRUE(display.present(makePatternFrame(960, 640, Frame::Format::opaque)));

    ASSERT_TRUE(display.resize(portrait));
    EXPECT_EQ(display.pointSize(), portrait);
    EXPECT_EQ(display.pixelWidth(), 640);
    EXPECT_EQ(display.pixelHeight(), 960);
    EXPECT_FALSE(display.present(makePatternFrame(960, 640, Frame::Format::opaque)))
        << "a landscape frame no longer fits";
    Frame upright = makePatternFrame(640, 960, Frame::Format::opaque);
    ASSERT_TRUE(display.present(upright));
    ASSERT_TRUE(display.screenshot(folder.path() + "/portrait.png"));
    EXPECT_TRUE(samePixels(upright, readPng(folder.path() + "/portrait.png")));

    ASSERT_TRUE(display.resize(landscape));
    EXPECT_EQ(display.pixelWidth(), 960);
    EXPECT_TRUE(display.present(makePatternFrame(960, 640, Frame::Format::opaque)));
}

TEST_F(HeadlessDisplayTests, UnusableSizesAreRefused) {
    const kit::Size badPoints[] = {{0, 320}, {480, -320}, {NAN, 320}, {100000, 320}};
    for (kit::Size points : badPoints) {
        SCOPED_TRACE(kit::stringFromSize(points));
        kit::HeadlessDisplay other;
        EXPECT_FALSE(other.open(points, 2));
        EXPECT_FALSE(other.isOpen());
        EXPECT_FALSE(display.resize(points));
    }
    for (double scale : {0.0, -2.0, double(NAN), double(INFINITY)}) {
        kit::HeadlessDisplay other;
        EXPECT_FALSE(other.open(landscape, scale)) << scale;
    }
    EXPECT_EQ(display.pointSize(), landscape) << "a refused resize changes nothing";
    EXPECT_EQ(display.pixelWidth(), 960);
}

TEST_F(HeadlessDisplayTests, ScreenshotFailuresAreReportedWithoutAFile) {
    auto nothingYet = display.screenshot(folder.path() + "/early.png");
    ASSERT_FALSE(nothingYet);
    EXPECT_NE(nothingYet.error().message.find("no frame"), std::string::npos);

    ASSERT_TRUE(display.present(makePatternFrame(960, 640, Frame::Format::opaque)));
    std::string missing = folder.path() + "/no such folder/shot.png";
    auto written = display.screenshot(missing);
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().describe().find(missing), std::string::npos) << written.error().describe();
    EXPECT_FALSE(kit::pathExists(folder.path() + "/no such folder"));
    EXPECT_EQ(kit::listDirectory(folder.path()).value(), std::vector<std::string>{});
}

TEST(HeadlessDisplayClosedTests, PresentingOrResizingBeforeOpenIsAnError) {
    kit::HeadlessDisplay display;
    EXPECT_FALSE(display.present(makePatternFrame(960, 640, Frame::Format::opaque)));
    EXPECT_FALSE(display.resize(portrait));
    EXPECT_TRUE(display.lastFrame().isEmpty());

    ASSERT_TRUE(display.open(landscape, 1));
    EXPECT_FALSE(display.open(landscape, 1)) << "opening twice";
    EXPECT_TRUE(display.present(makePatternFrame(480, 320, Frame::Format::opaque)))
        << "scale 1: frames in points";
    display.close();
    EXPECT_FALSE(display.present(makePatternFrame(480, 320, Frame::Format::opaque)));
}

} // namespace
