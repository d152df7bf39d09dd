/*
 * Checks, by compositing the window and reading single pixels, that the status bar draws a black
 * strip along the top edge over any content in both orientations. It also checks that hiding the
 * bar shows the white content under it and that hit testing passes through the bar. The fixture's
 * cover adds the white content first, and screenPixel then renders the whole window at scale 1
 * into a new target for each probe.
 */
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using layer_testing::Argb;

constexpr Argb black{255, 0, 0, 0};
constexpr Argb white{255, 255, 255, 255};

/// A window whose screen is covered by a white view, in landscape or in portrait.
class StatusBarTest : public testing::Test {
protected:
    // In landscape the cover goes into the window's landscape view, and in portrait into the
    // window itself; the casts give both branches of the conditional the same View& type.
    void cover(kit::Window::Orientation orientation) {
        window.setOrientation(orientation);
        auto& parent = orientation == kit::Window::Orientation::landscape
                           ? static_cast<kit::View&>(*window.landscapeView())
                           : static_cast<kit::View&>(window);
        auto screen = std::make_shared<kit::View>(
            kit::Rect{0, 0, window.screenSize().width, window.screenSize().height});
        // Colour components run from 0 to 1, so this is the opaque white that the white constant
        // expects on screen.
        screen->setBackgroundColor({1, 1, 1, 1});
        parent.addSubview(screen);
    }

    /// The pixel at a point of the screen as the desktop shows it.
    Argb screenPixel(double x, double y) {
        layer_testing::Target target(int(window.screenSize().width), int(window.screenSize().height));
        target.composite(window, 1);
        return target.at(int(x), int(y));
    }

    kit::Window window;
};

TEST_F(StatusBarTest, StaysAboveTheScreensAlongTheTopEdge) {
    // Both orientations share one fixture, so the portrait pass adds a second cover beside the
    // first; the probes still hold because both covers are white.
    for (auto orientation : {kit::Window::Orientation::landscape, kit::Window::Orientation::portrait}) {
        SCOPED_TRACE(orientation == kit::Window::Orientation::landscape ? "landscape" : "portrait");
        cover(orientation);
        double width = window.screenSize().width;
        EXPECT_EQ(screenPixel(2, 2), black);
        // Probes at y 18 and y 21 bracket the strip's lower edge: still black at 18, white content
        // at 21.
        EXPECT_EQ(screenPixel(width - 2, 18), black);
        EXPECT_EQ(screenPixel(width / 2, 21), white);
        EXPECT_EQ(screenPixel(2, window.screenSize().height - 2), white);
    }
}

TEST_F(StatusBarTest, AHiddenStatusBarShowsTheScreenBeneath) {
    cover(kit::Window::Orientation::portrait);
    window.setStatusBarHidden(true);
    EXPECT_TRUE(window.isStatusBarHidden());
    EXPECT_EQ(screenPixel(10, 10), white);
    window.setStatusBarHidden(false);
    EXPECT_EQ(screenPixel(10, 10), black);
}

TEST_F(StatusBarTest, TakesNoTouches) {
    cover(kit::Window::Orientation::landscape);
    // The point lies 10 down, inside the black strip, yet hit testing must land on some view other
    // than the status bar.
    EXPECT_NE(window.hitTest(window.windowPointFromScreen({100, 10})), window.statusBar().get());
}

} // namespace
