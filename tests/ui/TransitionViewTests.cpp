/*
 * Renders views of the transition area into pixel targets and checks their pixels, and checks how
 * the shared left panel is wired into the split view. The gradient view is matched against the
 * picture it stretches, the sub-transition view against white darkened to 0.7 with a lighter left
 * column, and the left panel, tabs and plain view through their frames, hierarchy, responder chain
 * and controller.
 */
#include "kit/compositing/Layer.h"
#include "kit/graphics/Picture.h"
#include "ui/vlGradientView.h"
#include "ui/vlLeftSubTransitionView.h"
#include "ui/vlSplitImageView.h"
#include "ui/vlSplitViewController.h"
#include "ui/vlSubTransitionView.h"
#include "ui/vlTabs.h"
#include "ui/vlView.h"

#include "UiTestSupport.h"
#include "tests/kit/compositing/LayerTestSupport.h"
#include "tests/support/SurfacePixels.h"

#include <cairo.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using kit::Rect;
using layer_testing::Argb;
using layer_testing::Target;

/// A pixel of a picture, as stored.
Argb pixelOf(const kit::Picture& picture, int x, int y) {
    // Reads the picture's own surface, before any scaling.
    return testing_support::surfaceArgb(picture.surface(), x, y);
}

// Each channel may differ by up to tolerance; colour failures print both pixels.
void expectNear(const Argb& shown, const Argb& expected, int tolerance) {
    EXPECT_NEAR(shown.alpha, expected.alpha, tolerance);
    EXPECT_NEAR(shown.red, expected.red, tolerance) << shown << " against " << expected;
    EXPECT_NEAR(shown.green, expected.green, tolerance) << shown << " against " << expected;
    EXPECT_NEAR(shown.blue, expected.blue, tolerance) << shown << " against " << expected;
}

TEST(GradientView, DrawsTheGradientPictureStretchedOverItsWholeArea) {
    auto loaded = kit::Picture::named("gradient.png", 2);
    ASSERT_TRUE(loaded) << "the interface images are built with the tests";
    const kit::Picture& gradient = *loaded.value();
    struct Case {
        double width, height;
    };
    // The table screens' background, and a view of another shape, which must stretch the picture.
    for (const Case c : {Case{480, 320}, Case{240, 120}}) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        auto view = std::make_shared<vlGradientView>(Rect(0, 0, c.width, c.height));
        // Rendered at scale 2, so a 480 by 320 view is 960 by 640 pixels.
        const int width = int(c.width * 2), height = int(c.height * 2);
        Target target(width, height);
        target.render(*view->layer(), 2);
        // Target-to-picture ratio on each axis; a target pixel x is compared with picture column
        // int((x + 0.5) * sx), the picture pixel under that pixel's centre.
        const double sx = double(gradient.pixelWidth()) / width, sy = double(gradient.pixelHeight()) / height;
        const std::pair<int, int> probes[] = {
            {1, 1}, {width - 2, 1}, {1, height - 2}, {width - 2, height - 2}, {width / 2, height / 2}};
        for (auto [x, y] : probes) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            expectNear(target.at(x, y), pixelOf(gradient, int((x + 0.5) * sx), int((y + 0.5) * sy)), 3);
        }
        // Top and bottom of the left edge must differ, so a flat fill would fail.
        EXPECT_NE(target.at(1, 1), target.at(1, height - 2)) << "the picture's shading shows";
    }
}

TEST(SubTransitionView, DarkensItsAreaWithAFaintLeftEdge) {
    auto backdrop = layer_testing::solidLayer(Rect(0, 0, 240, 320), kit::Color{1, 1, 1, 1});
    auto panel = std::make_shared<vlSubTransitionView>(Rect(0, 0, 240, 320));
    backdrop->addSublayer(panel->layer());
    Target target(240, 320);
    target.render(*backdrop, 1);
    // 255 × 0.7 = 178.5, rounded to 179.
    const int darkened = int(255 * 0.7 + 0.5);
    expectNear(target.at(120, 160), Argb{255, darkened, darkened, darkened}, 1);
    // The edge column is 10% of the way from darkened back to white: 179 + 76 × 0.1 = 186.6,
    // rounded to 187.
    const int edge = int(darkened + (255 - darkened) * 0.1 + 0.5);
    expectNear(target.at(0, 160), Argb{255, edge, edge, edge}, 1);
    expectNear(target.at(1, 160), Argb{255, darkened, darkened, darkened}, 1);
}

// The shared left panel is a 240 by 320 clipping view placed directly above the split view's
// photo. While the photo is its view, touches pass on to the photo; with another view shown it has
// no next responder; setting the photo back restores that without moving the photo out of the
// split view.
TEST(LeftSubTransitionView, ShowsThePhotoInPlaceAndPassesTouchesToItOnlyThen) {
    const auto& splitView = vlSplitViewController::splitView();
    const auto& left = vlLeftSubTransitionView::sharedView();
    const auto& photo = vlSplitImageView::view();
    EXPECT_EQ(left, vlLeftSubTransitionView::sharedView());
    EXPECT_EQ(left->frame(), Rect(0, 0, 240, 320));
    EXPECT_TRUE(left->clipsToBounds());
    EXPECT_EQ(left->imageView(), photo);
    EXPECT_EQ(left->view(), photo);
    EXPECT_EQ(left->superview(), splitView.get());
    const auto& siblings = splitView->subviews();
    auto photoAt = std::find(siblings.begin(), siblings.end(), photo);
    ASSERT_NE(photoAt, siblings.end());
    ASSERT_NE(photoAt + 1, siblings.end());
    EXPECT_EQ(*(photoAt + 1), left) << "directly above the photo";
    EXPECT_EQ(left->nextResponder(), photo.get());

    auto panel = std::make_shared<kit::View>(Rect(0, 0, 240, 320));
    left->setView(panel);
    EXPECT_EQ(panel->superview(), left.get());
    EXPECT_EQ(left->nextResponder(), nullptr) << "touches reach the photo only while it is shown";
    left->setView(photo);
    EXPECT_EQ(photo->superview(), splitView.get()) << "the photo never moves into the area";
    EXPECT_EQ(left->nextResponder(), photo.get());
}

// The bounds origin moves down by one so the tabs draw one point higher, while the frame stays
// where it was set.
TEST(Tabs, DrawOnlyTheirTabsShiftedOnePointUp) {
    vlTabs tabs(Rect(0, 271, 240, 49));
    EXPECT_FALSE(tabs.drawsBackground());
    EXPECT_EQ(tabs.bounds().origin.y, 1);
    EXPECT_EQ(tabs.frame(), Rect(0, 271, 240, 49)) << "only the content moves";
}

// After the only outside owner drops the controller, the view reports none, so the view does not
// own it.
TEST(View, KnowsItsControllerWithoutKeepingIt) {
    vlView view(Rect(0, 0, 10, 10));
    auto controller = std::make_shared<kit::Object>();
    view.setController(controller);
    EXPECT_EQ(view.controller(), controller);
    controller.reset();
    EXPECT_EQ(view.controller(), nullptr);
}

} // namespace
