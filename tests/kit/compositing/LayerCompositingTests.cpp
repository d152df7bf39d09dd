/*
 * Tests how Layer trees render into a test Target. It covers when a layer's stored pixels are
 * redrawn, how bounds, position, anchor point, transform and sublayer transform place them, and z
 * order. It also covers corner masking, group opacity, contents gravity, mask layers, degenerate
 * geometry, tree edits and needsComposite. The fixture opens a transaction with actions disabled
 * in SetUp and commits it in TearDown, so each test's setters take effect at once without implicit
 * animations. Pixels are read in device pixels with target.at and compared with the support's
 * opaque colours and transparent.
 */
#include "kit/compositing/BasicAnimation.h"
#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"

#include "LayerTestSupport.h"

#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using kit::Color;
using kit::Layer;
using kit::Point;
using kit::Rect;
using namespace layer_testing;

// RGBA colours with components from 0 to 1, all fully opaque.
const Color red{1, 0, 0, 1};
const Color green{0, 1, 0, 1};
const Color blue{0, 0, 1, 1};
const Color white{1, 1, 1, 1};

/// Fills its bounds' left half with red, counting how often it draws.
class CountingLayer : public Layer {
public:
    // Counts drawInContext calls, so tests can tell a redraw of the backing store from a reuse of
    // its stored pixels.
    int draws = 0;

protected:
    // Draws in bounds coordinates, starting from minX and minY so it stays right when the bounds
    // do not start at the origin; the right half stays transparent.
    void drawInContext(cairo_t* cairo) override {
        ++draws;
        cairo_set_source_rgb(cairo, 1, 0, 0);
        cairo_rectangle(cairo, bounds().minX(), bounds().minY(), bounds().size.width / 2,
                        bounds().size.height);
        cairo_fill(cairo);
    }
};

/// Changes take effect at once here; implicit animation has tests of its own.
class LayerCompositing : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        kit::Transaction::begin();
        kit::Transaction::setDisableActions(true);
        root->setFrame(Rect(0, 0, 100, 100));
        root->setBacksView(true);
    }
    void TearDown() override {
        kit::Transaction::commit();
        LayerTest::TearDown();
    }

    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    // 200 x 200 pixels, so the 100-point root fills it at scale 2 and takes its top left quarter
    // at scale 1.
    Target target{200, 200};
};

TEST_F(LayerCompositing, BackingStoreIsDrawnOnlyWhenMarkedResizedOrRescaled) {
    auto layer = std::make_shared<CountingLayer>();
    layer->setFrame(Rect(10, 10, 20, 10));
    layer->setNeedsDisplay();
    root->addSublayer(layer);

    // The frame (10, 10, 20, 10) at scale 2 covers pixels 20 to 60 across and 20 to 40 down. Its
    // red left half ends at pixel 40, so (25, 25) is red and (45, 25) is not.
    target.render(*root, 2);
    EXPECT_EQ(layer->draws, 1);
    EXPECT_EQ(target.at(25, 25), opaqueRed) << "the drawing lands at twice its point coordinates";
    EXPECT_EQ(target.at(45, 25), transparent) << "the right half is not drawn";

    // Moving, fading, turning and animating composite the stored pixels again.
    layer->setPosition(Point{60, 60});
    target.render(*root, 2);
    // Position places the centre under the default anchor point: centred at (60, 60), the 20 x 10
    // layer spans 50 to 70 by 55 to 65 points, and pixel (105, 115) is point (52.5, 57.5) in its
    // red half.
    EXPECT_EQ(target.at(105, 115), opaqueRed);
    layer->setOpacity(0.5);
    layer->setTransform(kit::AffineTransform::rotation(0.3));
    kit::BasicAnimation slide("position");
    slide.setFrom(Point{20, 20});
    slide.setTo(Point{80, 80});
    slide.setDuration(1);
    layer->addAnimation(slide, "slide");
    // Five frames 0.1 s apart under a running position animation, together with the opacity and
    // rotation changes above; none of these alter the stored pixels, so draws stays at 1.
    for (int frame = 0; frame < 5; ++frame) {
        advance(0.1);
        target.render(*root, 2);
    }
    EXPECT_EQ(layer->draws, 1);

    layer->setNeedsDisplay();
    target.render(*root, 2);
    target.render(*root, 2);
    EXPECT_EQ(layer->draws, 2) << "marked once, drawn once";

    layer->setBounds(Rect(0, 0, 30, 10));
    target.render(*root, 2);
    EXPECT_EQ(layer->draws, 3) << "a new size draws again";
    layer->setBounds(Rect(5, 5, 30, 10));
    target.render(*root, 2);
    EXPECT_EQ(layer->draws, 3) << "moving the bounds' origin does not";

    target.render(*root, 1);
    EXPECT_EQ(layer->draws, 4) << "a new scale draws again";

    layer->setHidden(true);
    layer->setNeedsDisplay();
    target.render(*root, 1);
    EXPECT_EQ(layer->draws, 4) << "hidden layers wait until they are shown";
    layer->setHidden(false);
    target.render(*root, 1);
    EXPECT_EQ(layer->draws, 5);
}

TEST_F(LayerCompositing, DrawFunctionDrawsInBoundsCoordinates) {
    auto layer = std::make_shared<Layer>();
    layer->setBounds(Rect(100, 200, 20, 20)); // bounds that do not start at the origin
    layer->setPosition(Point{50, 50});
    int draws = 0;
    layer->setDrawFunction([&](cairo_t* cairo) {
        ++draws;
        cairo_set_source_rgb(cairo, 0, 0, 1);
        cairo_rectangle(cairo, 110, 200, 10, 10); // the top right quarter of the bounds
        cairo_fill(cairo);
    });
    root->addSublayer(layer);
    target.render(*root, 1);
    EXPECT_EQ(draws, 1);
    // The layer's top left corner sits at position (50, 50) minus half of 20, which is (40, 40).
    // The quarter drawn at bounds x 110 to 120 and y 200 to 210 therefore lands at root 50 to 60
    // by 40 to 50, where (55, 45) falls.
    EXPECT_EQ(target.at(55, 45), opaqueBlue);
    EXPECT_EQ(target.at(45, 45), transparent);
    EXPECT_EQ(target.at(55, 55), transparent);
}

TEST_F(LayerCompositing, ALayerShrunkToNothingDrawsNothingAndLeavesTheFrameWhole) {
    // A disc growing from no size, caught just after its start: its drawing squeezed into a
    // thousandth of a point must not fail the whole frame.
    auto growing = std::make_shared<Layer>();
    growing->setBounds(Rect(0, 0, 62, 62));
    growing->setPosition(Point{40, 40});
    growing->setDrawFunction([](cairo_t* cairo) {
        cairo_arc(cairo, 31, 31, 28, 0, 6.3);
        cairo_fill(cairo);
    });
    kit::BasicAnimation grow("bounds");
    grow.setFrom(Rect(0, 0, 0, 0));
    grow.setDuration(1);
    growing->addAnimation(grow, "grow");
    root->addSublayer(growing);
    root->addSublayer(solidLayer(Rect(80, 80, 10, 10), {0, 0, 1, 1}));
    // This is just after the start of the grow from zero bounds, when the animated size is a tiny
    // fraction of 62 points.
    advance(0.00002);
    target.render(*root, 2);
    // A Cairo error sticks to its context, so a success status here shows that the tiny drawing
    // left the context usable.
    EXPECT_EQ(cairo_status(target.cairo()), CAIRO_STATUS_SUCCESS);
    // The blue 10 x 10 layer at (80, 80) covers pixels 160 to 180 at scale 2.
    EXPECT_EQ(target.at(170, 170), opaqueBlue) << "what follows is still drawn";
}

TEST_F(LayerCompositing, TransformTurnsAndScalesAboutTheAnchorPoint) {
    struct Case {
        const char* label;
        Point anchorPoint;
        kit::AffineTransform transform;
        std::vector<Point> inside;
        std::vector<Point> outside;
    };
    // A 40 x 20 layer whose anchor point lies at (50, 50) of the root, drawn at scale 1.
    const double quarterTurn = std::numbers::pi / 2;
    // Untransformed and centred on (50, 50), the layer spans 30 to 70 by 40 to 60. A quarter turn
    // about the centre gives 40 to 60 by 30 to 70. Anchored at its top left, the layer spans 50 to
    // 90 by 50 to 70; turned about that corner it becomes 30 to 50 by 50 to 90. Doubled about the
    // centre it spans 10 to 90 by 30 to 70. Anchored at the bottom right it spans 10 to 50 by 30
    // to 50, and doubled about (50, 50) it becomes -30 to 50 by 10 to 50.
    const Case cases[] = {
        {"untransformed, centred", {0.5, 0.5}, {}, {{32, 42}, {68, 58}}, {{50, 35}, {50, 65}}},
        {"quarter turn about the centre",
         {0.5, 0.5},
         kit::AffineTransform::rotation(quarterTurn),
         {{50, 33}, {50, 67}, {42, 50}},
         {{35, 50}, {65, 50}}},
        {"quarter turn about the top left corner",
         {0, 0},
         kit::AffineTransform::rotation(quarterTurn),
         {{35, 52}, {45, 85}},
         {{55, 52}, {35, 45}}},
        {"doubled about the centre",
         {0.5, 0.5},
         kit::AffineTransform::scaling(2, 2),
         {{12, 50}, {88, 50}, {50, 32}, {50, 68}},
         {{8, 50}, {50, 28}}},
        {"doubled about the bottom right corner",
         {1, 1},
         kit::AffineTransform::scaling(2, 2),
         {{-25 + 50, 15}, {48, 48}},
         {{52, 52}, {25, 8}}},
    };
    for (const auto& c : cases) {
        auto layer = solidLayer(Rect(0, 0, 40, 20), red);
        layer->setAnchorPoint(c.anchorPoint);
        layer->setPosition(Point{50, 50});
        layer->setTransform(c.transform);
        root->addSublayer(layer);
        target.render(*root, 1);
        for (Point p : c.inside)
            EXPECT_EQ(target.at(int(p.x), int(p.y)), opaqueRed)
                << c.label << " at " << kit::stringFromPoint(p);
        for (Point p : c.outside)
            EXPECT_EQ(target.at(int(p.x), int(p.y)), transparent)
                << c.label << " at " << kit::stringFromPoint(p);
        // Removed so the next case renders with only its own layer under the root.
        layer->removeFromSuperlayer();
    }
}

TEST_F(LayerCompositing, MovedLayersLandOnWholeDevicePixels) {
    // Stored pixels are copied, not resampled into a blur, wherever a layer is only moved to.
    auto outer = std::make_shared<Layer>();
    // The layer's top left lies at (0.3 + 10.4, 0.3 + 20.7), which is (10.7, 21.0) in points. The
    // checks expect exactly columns 10 to 19 and rows 21 to 30, ten whole pixels each way, with no
    // partly covered pixel on either side.
    outer->setFrame(Rect(0.3, 0.3, 50, 50));
    auto layer = solidLayer(Rect(10.4, 20.7, 10, 10), red);
    outer->addSublayer(layer);
    root->addSublayer(outer);
    target.render(*root, 1);
    EXPECT_EQ(target.at(9, 25), transparent);
    EXPECT_EQ(target.at(10, 25), opaqueRed);
    EXPECT_EQ(target.at(19, 25), opaqueRed);
    EXPECT_EQ(target.at(20, 25), transparent);
    EXPECT_EQ(target.at(15, 20), transparent);
    EXPECT_EQ(target.at(15, 21), opaqueRed);
    EXPECT_EQ(target.at(15, 30), opaqueRed);
    EXPECT_EQ(target.at(15, 31), transparent);
}

TEST_F(LayerCompositing, SiblingsDrawByZPositionThenInOrder) {
    auto first = solidLayer(Rect(0, 0, 50, 50), red);
    auto second = solidLayer(Rect(10, 10, 50, 50), green);
    auto third = solidLayer(Rect(20, 20, 50, 50), blue);
    root->addSublayer(first);
    root->addSublayer(second);
    root->addSublayer(third);
    target.render(*root, 1);
    EXPECT_EQ(target.at(30, 30), opaqueBlue) << "equal z: the last added is in front";

    // With z 1 the first layer draws above the later ones at (30, 30). At (55, 55), which only the
    // second and third cover, the third stays in front.
    first->setZPosition(1);
    target.render(*root, 1);
    EXPECT_EQ(target.at(30, 30), opaqueRed);
    EXPECT_EQ(target.at(55, 55), opaqueBlue);

    third->setZPosition(-1);
    // Inserting a sublayer that is already present moves it to index 0 instead of adding it twice,
    // as the size check of 3 confirms.
    root->insertSublayer(second, 0); // moved to the bottom of the list, still z 0
    target.render(*root, 1);
    EXPECT_EQ(target.at(30, 30), opaqueRed);
    EXPECT_EQ(target.at(55, 55), opaqueGreen) << "z 0 is above z -1 whatever the list order";
    ASSERT_EQ(root->sublayers().size(), 3u);
    EXPECT_EQ(root->sublayers()[0], second);

    auto overlay = std::make_shared<Layer>();
    // overlay goes just before third in the list. Inserting it above second then moves it, without
    // duplicating it, to just after second.
    root->insertSublayerBelow(overlay, third.get());
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{second, first, overlay, third}));
    root->insertSublayerAbove(overlay, second.get());
    EXPECT_EQ(root->sublayers(), (std::vector<std::shared_ptr<Layer>>{second, overlay, first, third}));
    root->insertSublayerAbove(overlay, nullptr);
    EXPECT_EQ(root->sublayers().back(), overlay) << "above no sibling: on top";
}

TEST_F(LayerCompositing, MaskingToRoundedBoundsClipsCornersAndSublayers) {
    auto card = solidLayer(Rect(10, 10, 40, 40), white);
    card->setCornerRadius(10);
    auto child = solidLayer(Rect(-20, -20, 100, 30), red); // sticks out of the card
    card->addSublayer(child);
    root->addSublayer(card);

    target.render(*root, 1);
    EXPECT_EQ(target.at(5, 5), opaqueRed) << "without masking the sublayer draws outside";
    // At scale 1, (10, 49) is the card's bottom left corner pixel. The child spans root y -10 to
    // 20, so only the card's own background could reach that pixel, and the rounding leaves it
    // empty.
    EXPECT_EQ(target.at(10, 49), transparent) << "the background's corner is rounded even so";

    card->setMasksToBounds(true);
    // At scale 2 the card covers pixels 20 to 100. The child fills the card's top 10 points, pixel
    // rows 20 to 40, with white below. Point (13, 18) lies within the 10-point radius of the
    // corner centre at (20, 20), so it shows red.
    target.render(*root, 2);
    EXPECT_EQ(target.at(10, 10), transparent) << "outside the card";
    EXPECT_EQ(target.at(22, 22), transparent) << "inside the bounds, outside the rounded corner";
    EXPECT_EQ(target.at(60, 22), opaqueRed) << "along the top edge, between the corners";
    EXPECT_EQ(target.at(26, 36), opaqueRed) << "the child fills the card's top 10 points";
    EXPECT_EQ(target.at(22, 97), transparent) << "bottom left corner";
    EXPECT_EQ(target.at(97, 97), transparent) << "bottom right corner";
    EXPECT_EQ(target.at(60, 90), opaqueWhite);
    EXPECT_EQ(target.at(105, 15), transparent) << "the child is cut off at the card's edge";
}

TEST_F(LayerCompositing, OpacityBlendsOnceForTheWholeLayer) {
    root->setBackgroundColor(white);
    auto veil = solidLayer(Rect(0, 0, 20, 20), red);
    // Half red over white blends 255 with 0 half and half for green and blue, which gives about
    // 128 and the expected 255, 128, 128.
    veil->setOpacity(0.5);
    root->addSublayer(veil);

    // Two overlapping opaque sublayers faded together: where they overlap only the upper one shows.
    auto group = std::make_shared<Layer>();
    group->setFrame(Rect(40, 0, 40, 20));
    group->addSublayer(solidLayer(Rect(0, 0, 30, 20), red));
    group->addSublayer(solidLayer(Rect(10, 0, 30, 20), blue));
    // The group fades after its sublayers are composited together, so blue fully covers red where
    // they overlap before the half fade, and no red shows through the blue.
    group->setOpacity(0.5);
    root->addSublayer(group);

    // A background with a border over it, faded: the border covers the background, then both fade.
    auto framed = solidLayer(Rect(0, 40, 20, 20), red);
    // The 4-point border lies inside the bounds, so column 1 of this layer shows the blue border
    // and column 10 the red background.
    framed->setBorderWidth(4);
    framed->setBorderColor(blue);
    framed->setOpacity(0.5);
    root->addSublayer(framed);

    target.render(*root, 1);
    // Alpha must match exactly; colour channels may differ by one, because half of 255 falls
    // between whole values.
    auto expectNear = [](Argb actual, Argb expected, const char* label) {
        EXPECT_EQ(actual.alpha, expected.alpha) << label;
        EXPECT_NEAR(actual.red, expected.red, 1) << label;
        EXPECT_NEAR(actual.green, expected.green, 1) << label;
        EXPECT_NEAR(actual.blue, expected.blue, 1) << label;
    };
    expectNear(target.at(10, 10), Argb{255, 255, 128, 128}, "half red over white");
    expectNear(target.at(45, 10), Argb{255, 255, 128, 128}, "half red alone");
    expectNear(target.at(60, 10), Argb{255, 128, 128, 255}, "overlap: half blue, no red through it");
    expectNear(target.at(75, 10), Argb{255, 128, 128, 255}, "half blue alone");
    expectNear(target.at(1, 50), Argb{255, 128, 128, 255}, "half border, no background through it");
    expectNear(target.at(10, 50), Argb{255, 255, 128, 128}, "half background");

    // At opacity 0 the veil adds nothing and the root's white background shows.
    veil->setOpacity(0);
    target.render(*root, 1);
    EXPECT_EQ(target.at(10, 10), opaqueWhite);
}

TEST_F(LayerCompositing, ContentsFollowTheirGravity) {
    auto picture = kit::Picture::draw(kit::Size{10, 10}, 1, [](cairo_t* cairo) {
        cairo_set_source_rgb(cairo, 0, 1, 0);
        cairo_paint(cairo);
    });
    ASSERT_TRUE(picture);
    struct Case {
        kit::ContentsGravity gravity;
        int firstColumn; // the picture covers [firstColumn, lastColumn] of the 40 x 20 layer at x = 0
        int lastColumn;
    };
    // The picture is 10 x 10 and the layer 40 x 20. resize stretches it over all 40 columns.
    // resizeAspect scales it to the 20-point height, making it 20 wide and centred at 10 to 29.
    // center keeps 10 columns, 15 to 24. resizeAspectFill scales it to the 40-point width,
    // covering every column.
    const Case cases[] = {
        {kit::ContentsGravity::resize, 0, 39},
        {kit::ContentsGravity::resizeAspect, 10, 29},
        {kit::ContentsGravity::center, 15, 24},
        {kit::ContentsGravity::resizeAspectFill, 0, 39},
    };
    for (const auto& c : cases) {
        auto layer = std::make_shared<Layer>();
        layer->setFrame(Rect(0, 0, 40, 20));
        layer->setContents(picture.value());
        layer->setContentsGravity(c.gravity);
        root->addSublayer(layer);
        target.render(*root, 1);
        for (int x = 0; x < 40; ++x) {
            bool covered = x >= c.firstColumn && x <= c.lastColumn;
            EXPECT_EQ(target.at(x, 10), covered ? opaqueGreen : transparent)
                << "gravity " << int(c.gravity) << ", column " << x;
        }
        layer->removeFromSuperlayer();
    }
}

TEST_F(LayerCompositing, MaskLayerAlphaHidesWhatItDoesNotCover) {
    auto layer = solidLayer(Rect(0, 0, 40, 40), red);
    // Only the mask's alpha counts here: its opaque left half keeps columns 0 to 19 of the red
    // layer and hides the rest.
    layer->setMask(solidLayer(Rect(0, 0, 20, 40), Color{0, 0, 0, 1}));
    root->addSublayer(layer);
    target.render(*root, 1);
    EXPECT_EQ(target.at(10, 20), opaqueRed);
    EXPECT_EQ(target.at(30, 20), transparent);
    EXPECT_EQ(layer->mask()->superlayer(), nullptr) << "a mask is not a sublayer";
}

TEST_F(LayerCompositing, SublayerTransformAndBorderAndConversions) {
    // Content coordinates scrolled up by 30 points, as a dragged cluster places its icons.
    auto scroller = std::make_shared<Layer>();
    scroller->setFrame(Rect(0, 0, 100, 100));
    // The icon's y of 40 to 60 in scroller coordinates shows at 10 to 30 after the -30
    // translation, so (20, 20) is red and (20, 45) is empty.
    scroller->setSublayerTransform(kit::AffineTransform::translation(0, -30));
    auto icon = solidLayer(Rect(10, 40, 20, 20), red);
    icon->setBorderWidth(2);
    icon->setBorderColor(blue);
    scroller->addSublayer(icon);
    root->addSublayer(scroller);
    target.render(*root, 1);
    EXPECT_EQ(target.at(20, 20), opaqueRed);
    EXPECT_EQ(target.at(20, 45), transparent);
    EXPECT_EQ(target.at(11, 20), opaqueBlue) << "the border lies inside the bounds";
    EXPECT_EQ(target.at(13, 20), opaqueRed);

    // convertPoint carries the icon's bounds origin through the sublayer transform to (10, 10) in
    // the root, and the reverse call brings it back.
    Point inRoot = icon->convertPoint(Point{0, 0}, root.get());
    EXPECT_EQ(inRoot, (Point{10, 10}));
    EXPECT_EQ(root->convertPoint(Point{10, 10}, icon.get()), (Point{0, 0}));
    // Turned by pi about its centre, which sits at root (20, 20), the corner at (10, 10) moves to
    // (30, 30). These are the root's coordinates, as the expected values show for the nullptr
    // target.
    icon->setTransform(kit::AffineTransform::rotation(std::numbers::pi));
    Point turned = icon->convertPoint(Point{0, 0}, nullptr);
    EXPECT_NEAR(turned.x, 30, 1e-9) << "the top left corner turns about the centre to the bottom right";
    EXPECT_NEAR(turned.y, 30, 1e-9);
}

TEST_F(LayerCompositing, DegenerateGeometryDrawsNothingAndSpoilsNothing) {
    auto flattened = solidLayer(Rect(0, 0, 50, 50), red);
    // Three layers with no drawable area: one scaled to zero width, one with a NaN position, and
    // one with negative-width bounds. Each is expected to draw nothing while leaving Cairo usable.
    flattened->setTransform(kit::AffineTransform::scaling(0, 1));
    auto lost = solidLayer(Rect(0, 0, 50, 50), red);
    lost->setPosition(Point{std::nan(""), 10});
    auto inverted = std::make_shared<CountingLayer>();
    inverted->setBounds(Rect(0, 0, -20, 10));
    inverted->setNeedsDisplay();
    // Converting inverted to shared_ptr<Layer> gives the initializer list a single element type.
    for (const auto& layer : {flattened, lost, std::shared_ptr<Layer>(inverted)})
        root->addSublayer(layer);
    // At scale 2 this green layer covers pixels 120 to 140, where (130, 130) falls.
    root->addSublayer(solidLayer(Rect(60, 60, 10, 10), green));
    target.render(*root, 2); // the target checks that Cairo is still in good order
    EXPECT_EQ(target.at(25, 25), transparent);
    EXPECT_EQ(target.at(130, 130), opaqueGreen) << "later layers still draw";
    EXPECT_EQ(inverted->draws, 0);
}

TEST_F(LayerCompositing, TreeRefusesCyclesAndNeedsCompositeTracksChanges) {
    auto parent = std::make_shared<Layer>();
    auto child = std::make_shared<Layer>();
    root->addSublayer(parent);
    parent->addSublayer(child);
    // root is already an ancestor of child, so adding it under child would close a cycle; the call
    // is expected to change nothing.
    child->addSublayer(root);
    EXPECT_EQ(root->superlayer(), nullptr) << "a layer cannot go inside itself";
    child->addSublayer(child);
    EXPECT_TRUE(child->sublayers().empty());

    target.render(*root, 1);
    EXPECT_FALSE(root->needsComposite());
    child->setBackgroundColor(red);
    EXPECT_TRUE(root->needsComposite()) << "a change deep in the tree reaches the root";
    target.render(*root, 1);
    EXPECT_FALSE(root->needsComposite());

    kit::BasicAnimation fade("opacity");
    fade.setFrom(0.0);
    fade.setDuration(1);
    // While the fade runs, a render still leaves needsComposite true, since the next frame shows a
    // different opacity.
    child->addAnimation(fade, "fade");
    target.render(*root, 1);
    EXPECT_TRUE(root->needsComposite()) << "animating";
    advance(1);
    EXPECT_TRUE(root->needsComposite()) << "the end of an animation needs one more frame";
    target.render(*root, 1);
    EXPECT_FALSE(root->needsComposite());

    // A sublayer that is released with its parent's last reference still works alone.
    parent.reset();
    // Removing the parent drops its last reference; child, still held by the test, is expected to
    // report no superlayer.
    root->sublayers()[0]->removeFromSuperlayer();
    EXPECT_EQ(child->superlayer(), nullptr);
}

} // namespace
