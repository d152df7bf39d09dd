/*
 * Checks the set of layers that vlItemLayers keeps for each item: a preview layer, a full-image
 * layer for the crop panel, and an icon layer. Tests render each layer by itself at scale 2 and
 * read frame pixels. The preview layer stays centred when its image changes and picks up new
 * renders of the preview. Under a screen scale of 2, the preview and full-image layers hold
 * contents at twice their point size, which the tests prove with one-pixel stripes. The icon tests
 * cover drawing, selection, jiggle animations and random placement values.
 */
#include "EditTestSupport.h"

#include "imaging/vlPreset.h"
#include "ui/vlItemLayers.h"
#include "ui/vltFullImageLayer.h"
#include "ui/vltItemIconLayer.h"
#include "ui/vltItemLayer.h"

#include <algorithm>
#include <cmath>

namespace {

using edit_testing::brightness;
using kit::Point;
using kit::Rect;

class ItemLayersTest : public edit_testing::EditTest {
protected:
    /// The layer alone on the dark screen, at scale 2.
    /// A photo of upright stripes a pixel wide, at twice the preview's width.
    vltItemPtr importStripes() {
        // Odd columns are white and even columns black: 480 by 360 pixels, twice the 240 by 180
        // points of the preview.
        return importPhoto(testing_support::makeImage(
            480, 360, [](int x, int) { return x % 2 ? std::uint32_t(0xffffff) : std::uint32_t(0); }));
    }
    /// How many pairs of neighbouring pixels across the middle 400 of row y differ from light to dark.
    static int stripesAcross(const kit::Frame& frame, int y) {
        int stripes = 0;
        // Samples the 200 pixel pairs at even x from 40 to 438 and counts the pairs whose
        // brightness differs by more than 100. A sharp render gives close to 200, while a blurred
        // one gives few.
        for (int x = 40; x < 440; x += 2)
            stripes += std::abs(brightness(frame.pixelAt(x, y)) - brightness(frame.pixelAt(x + 1, y))) > 100;
        return stripes;
    }

    kit::Frame renderAlone(const std::shared_ptr<kit::Layer>& layer) {
        // Attaches the layer under the backdrop and lays out the window before rendering, so the
        // frame shows it at its current geometry.
        backdrop->layer()->addSublayer(layer);
        window->layoutIfNeeded();
        return render(2);
    }
};

TEST_F(ItemLayersTest, EachItemKeepsOneSetOfLayers) {
    auto second = importPhoto(testing_support::makeSolidImage(60, 40, 0x336699));
    auto& layers = vlItemLayers::of(item);
    // The same item always gives back the same set of layers, and a different item gets a
    // different set.
    EXPECT_EQ(&layers, &vlItemLayers::of(item));
    EXPECT_NE(&layers, &vlItemLayers::of(second));
    EXPECT_EQ(layers.layer(), vlItemLayers::of(item).layer());
    EXPECT_EQ(layers.iconLayer()->item(), item);
}

TEST_F(ItemLayersTest, ThePreviewLayerTakesThePhotosSizeAroundItsCentreAndFollowsNewPreviews) {
    auto layer = vlItemLayers::of(item).layer();
    ASSERT_TRUE(layer->image());
    EXPECT_EQ(layer->bounds().size, kit::Size(240, 180));

    layer->setPosition({120, 192});
    auto square = importPhoto(testing_support::makeSolidImage(100, 100, 0x808080));
    layer->setImage(square->preview());
    EXPECT_EQ(layer->position(), Point(120, 192)) << "a new image keeps the layer centred";
    // With the centre held at (120, 192), a 240-point square image gives a frame starting at y 192
    // - 120 = 72.
    EXPECT_EQ(layer->frame(), Rect(0, 72, 240, 240));

    // An edit's render arrives in the layer by itself.
    layer->setImage(item->preview());
    auto before = layer->image();
    item->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    waitForPreview(item);
    EXPECT_NE(layer->image(), before);
    kit::Frame frame = renderAlone(layer);
    Point centre = layer->position();
    // Samples 100 points left and right of the centre, doubled to frame pixels; after contrast 0
    // the two should match within 12.
    int left = brightness(frame.pixelAt(int((centre.x - 100) * 2), int(centre.y * 2)));
    int right = brightness(frame.pixelAt(int((centre.x + 100) * 2), int(centre.y * 2)));
    EXPECT_LT(std::abs(left - right), 12) << "no contrast left: the coordinate ramp turned flat grey";
}

TEST_F(ItemLayersTest, OnAFineScreenThePreviewLayerShowsARenderOfTwiceItsPointsSharply) {
    // Stripes a pixel wide at twice the preview's size: only a render at that size keeps them.
    auto striped = importStripes();
    vltItem::setScreenScale(2);
    auto layer = vlItemLayers::of(striped).layer();
    striped->setup();
    bool rendered = kit::RunLoop::main().runUntil([&] { return striped->displayPreviewScale() == 2; }, 30);
    // The scale is put back to 1 before the assertion, so a failure that returns early still
    // leaves the normal scale for other tests.
    vltItem::setScreenScale(1);
    ASSERT_TRUE(rendered) << "opening the photo renders it at the screen's scale";

    EXPECT_EQ(layer->bounds().size, kit::Size(240, 180));
    ASSERT_TRUE(layer->contents());
    // 480 pixels at scale 2 is the layer's 240-point width.
    EXPECT_EQ(layer->contents()->pixelWidth(), 480);
    EXPECT_EQ(layer->contents()->scale(), 2);
    layer->setPosition({120, 160});
    kit::Frame frame = renderAlone(layer);
    // Frame row 320 is point 160, the layer's centre line; the sampled columns cover points 20 to
    // 220, which lie inside the layer.
    EXPECT_GT(stripesAcross(frame, 320), 150) << "every pair of pixels shows a dark and a light stripe";
}

TEST_F(ItemLayersTest, OnAFineScreenTheCropPanelsWholePhotoIsSharpToo) {
    auto striped = importStripes();
    vltItem::setScreenScale(2);
    auto layer = vlItemLayers::of(striped).fullImageLayer();
    // Reset here as well, once the layer has been built under the doubled scale.
    vltItem::setScreenScale(1);
    ASSERT_TRUE(layer->contents());
    EXPECT_EQ(layer->contents()->pixelWidth(), 480);
    EXPECT_EQ(layer->bounds().size, kit::Size(1024, 768)) << "the shape stays the image's in a 1024 square";

    // As the crop panel lays it over the page.
    layer->setFrame(Rect(0, 102, 240, 180));
    kit::Frame frame = renderAlone(layer);
    // Frame row 384 is point 192, the middle of a frame that runs from y 102 to 282.
    EXPECT_GT(stripesAcross(frame, 384), 150) << "every pair of pixels shows a dark and a light stripe";
}

TEST_F(ItemLayersTest, TheFullImageLayerTakesTheAspectOfTheImageInA1024Square) {
    EXPECT_EQ(vlItemLayers::of(item).fullImageLayer()->bounds().size, kit::Size(1024, 768));
    auto tall = importPhoto(testing_support::makeSolidImage(50, 100, 0x808080));
    // The longer side is 1024; a 50 by 100 photo gives 512 by 1024.
    EXPECT_EQ(vlItemLayers::of(tall).fullImageLayer()->bounds().size, kit::Size(512, 1024));
}

TEST_F(ItemLayersTest, AnIconDrawsItsPictureBrightenedWhileSelectedAndAPlaceholderWithout) {
    auto icon = vlItemLayers::of(item).iconLayer();
    icon->setFrame(Rect(100, 100, 75, 75));
    kit::Frame empty = renderAlone(icon);
    // Pixel (275, 275) is point 137.5, the middle of the 75-point icon at (100, 100).
    int placeholder = brightness(empty.pixelAt(275, 275));

    // A picture of 150 pixels at scale 2 exactly fills the 75-point icon.
    icon->setPicture(
        kit::Picture::fromImage(*testing_support::makeSolidImage(150, 150, 0x404040), 2).value());
    int plain = brightness(renderAlone(icon).pixelAt(275, 275));
    EXPECT_NEAR(plain, 0x40, 3);
    EXPECT_NE(plain, placeholder);

    icon->setSelected(true);
    int selected = brightness(renderAlone(icon).pixelAt(275, 275));
    // The selected brightness is 0x40 + 0.8 * 0x40, about 64 + 51 = 115.
    EXPECT_NEAR(selected, 0x40 + int(0x40 * 0.8), 4) << "the photo added to itself at 0.8";
}

} // namespace

namespace {

TEST_F(ItemLayersTest, JigglingAddsItsTwoEndlessAnimationsOnceAtARandomPhaseAndStoppingRemovesThem) {
    auto second = importPhoto(testing_support::makeSolidImage(60, 40, 0x336699));
    auto icon = vlItemLayers::of(item).iconLayer();
    auto neighbour = vlItemLayers::of(second).iconLayer();
    icon->setJiggle(true);
    // Turning jiggle on twice must leave the same two animations, not a second pair.
    icon->setJiggle(true);
    neighbour->setJiggle(true);
    auto keys = icon->animationKeys();
    std::sort(keys.begin(), keys.end());
    EXPECT_EQ(keys, (std::vector<std::string>{"jiggle rotation", "jiggle translation"}));
    auto wobble = icon->animation("jiggle rotation");
    EXPECT_TRUE(std::isinf(wobble->repeatCount()));
    EXPECT_TRUE(wobble->autoreverses());
    // Each icon starts its wobble at its own random time offset.
    EXPECT_NE(wobble->timeOffset(), neighbour->animation("jiggle rotation")->timeOffset())
        << "neighbours wobble out of step";

    icon->setJiggle(false);
    EXPECT_TRUE(icon->animationKeys().empty());
    EXPECT_FALSE(icon->jiggle());
}

TEST_F(ItemLayersTest, TheDriftWandersThroughFiveToFourteenPointsNearTheCentreAndReturns) {
    // The keyframes are random, so the same checks are repeated over 50 draws.
    for (int round = 0; round < 50; ++round) {
        auto scatter = vltItemIconLayer::scatterAnimation();
        const auto& values = scatter->values();
        // There is one segment, and one timing function, between each pair of neighbouring values.
        // Each segment lasts 0.125, so 8 segments give a duration of 1.
        std::size_t count = values.size() - 1;
        ASSERT_GE(count, 5u);
        ASSERT_LE(count, 15u);
        EXPECT_EQ(scatter->timingFunctions().size(), count);
        EXPECT_DOUBLE_EQ(scatter->duration(), count * 0.125);
        EXPECT_EQ(std::get<Point>(values.front()), std::get<Point>(values.back()));
        for (const auto& value : values) {
            Point point = std::get<Point>(value);
            // The values are unit coordinates that stay within 0.05 of the layer's centre, and the
            // path ends where it started.
            EXPECT_TRUE(point.x >= 0.45 && point.x <= 0.55 && point.y >= 0.45 && point.y <= 0.55) << point.x;
        }
    }
}

TEST_F(ItemLayersTest, AClusterPlacementStaysMostlyNearTheFinger) {
    auto icon = vlItemLayers::of(item).iconLayer();
    for (int round = 0; round < 200; ++round) {
        // Each draw must keep spread between 0 and 1, the angle no larger than the spread, and
        // rotation between 0 and 1.
        icon->randomize();
        EXPECT_GE(icon->spread(), 0);
        EXPECT_LE(icon->spread(), 1);
        EXPECT_LE(std::abs(icon->angle()), icon->spread()) << "turned aside no further than pushed out";
        EXPECT_GE(icon->rotation(), 0);
        EXPECT_LE(icon->rotation(), 1);
    }
}

} // namespace
