/*
 * Tests ImageView by adding it to a 200 × 200 point root and rendering at scale 2 into a 400 × 400
 * pixel target, then comparing the pixel bounds of the painted ink. One test checks how each
 * content mode places the 20 × 10 picture inside a 100 × 100 view. Another checks that the view
 * takes its picture's size, moves without being redrawn, and sizes to zero with no picture.
 */
#include "kit/compositing/Layer.h"
#include "kit/interface/ImageView.h"

#include "ControlTestSupport.h"
#include "tests/kit/compositing/LayerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using control_testing::Ink;
using control_testing::inkIn;
using kit::ImageView;
using kit::Rect;
using kit::Size;

class ImageViewTest : public layer_testing::LayerTest {
protected:
    /// A 20 × 10 point red picture at scale 2.
    kit::PicturePtr picture = control_testing::stripes({{{1, 0, 0, 1}, 20}}, 10);
    // Root points map to target pixels by doubling, since rendering is at scale 2.
    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(Rect(0, 0, 200, 200));
    layer_testing::Target target{400, 400};
};

TEST_F(ImageViewTest, ContentModePlacesThePictureInTheBounds) {
    struct Case {
        ImageView::ContentMode mode;
        Ink expected; // pixels at scale 2
    };
    // The view covers points 50...150 both ways.
    for (const Case& test : {
             // Worked bounds: scaleToFill stretches to the whole view, points 50...150, which is
             // pixels 100...299. aspectFit scales the 2:1 picture to 100 × 50 centred, points y
             // 75...125, which is pixels 150...249. center keeps 20 × 10 about point (100, 100),
             // which is pixels 180...219 by 190...209.
             Case{ImageView::ContentMode::scaleToFill, {100, 100, 299, 299}},
             Case{ImageView::ContentMode::aspectFit, {100, 150, 299, 249}},
             Case{ImageView::ContentMode::center, {180, 190, 219, 209}},
         }) {
        SCOPED_TRACE(int(test.mode));
        auto view = std::make_shared<ImageView>(Rect(50, 50, 100, 100));
        view->setPicture(picture);
        view->setContentMode(test.mode);
        root->addSubview(view);
        target.render(*root->layer(), 2);
        // Removing the view after each render means the next case's ink comes from its own view
        // only.
        view->removeFromSuperview();
        Ink ink = inkIn(target, 0, 0, 400, 400);
        EXPECT_EQ(ink.minX, test.expected.minX);
        EXPECT_EQ(ink.minY, test.expected.minY);
        EXPECT_EQ(ink.maxX, test.expected.maxX);
        EXPECT_EQ(ink.maxY, test.expected.maxY);
        // Pixel (200, 200) is the view's centre, which every mode covers.
        EXPECT_EQ(target.at(200, 200), layer_testing::opaqueRed);
    }
}

TEST_F(ImageViewTest, SizesToItsPictureAndNeverDraws) {
    auto view = std::make_shared<ImageView>(picture);
    // Built from a picture, the view's frame starts at the origin with the picture's size in
    // points.
    EXPECT_EQ(view->frame(), Rect(0, 0, 20, 10));
    root->addSubview(view);
    target.render(*root->layer(), 2);
    // Pixel (10, 10) is point (5, 5), inside the picture at its initial place.
    EXPECT_EQ(target.at(10, 10), layer_testing::opaqueRed);

    view->setCenter({100, 100});
    // Moving the view only composites its layer in a new place; its contents are not marked for
    // drawing.
    EXPECT_FALSE(view->layer()->needsDisplay());
    target.render(*root->layer(), 2);
    // The old place is now empty and the picture shows around point (100, 100), which is pixel
    // (200, 200).
    EXPECT_EQ(target.at(10, 10), layer_testing::transparent);
    EXPECT_EQ(target.at(200, 200), layer_testing::opaqueRed);

    view->setPicture(nullptr);
    // With no picture, sizeToFit shrinks the view to zero, so nothing at all is painted.
    view->sizeToFit();
    EXPECT_EQ(view->frame().size, (Size{0, 0}));
    target.render(*root->layer(), 2);
    EXPECT_TRUE(inkIn(target, 0, 0, 400, 400).empty());
}

} // namespace
