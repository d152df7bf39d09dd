/*
 * Tests the crop panel, whose controller turns fingers on the photo into a crop rectangle and
 * stores it on the current item as fractions of the photo. A FingerPad over the photo view passes
 * each touch to the controller, which gives each finger a vlCropRozovHelper whose corner mask
 * decides which edges that finger moves. The tests check which corner or edge a finger grabs, how
 * a second finger splits the edges, the limits on fingers and helpers, Reset, the stored and
 * reread crop, the preview, the layers placed over the photo view, and the overlay's pixels. open
 * and close follow the appearance calls, and the layers only come off once the fade has settled.
 */
#include "kit/foundation/Files.h"
#include "kit/graphics/ImageCodec.h"
#include "ui/vlCropController.h"
#include "ui/vlCropRozovHelper.h"
#include "ui/vlItemLayers.h"
#include "ui/vlSplitImageView.h"
#include "ui/vlSquareButton.h"
#include "ui/vltCropOverlayLayer.h"
#include "ui/vltFullImageLayer.h"
#include "ui/vltItemLayer.h"

#include "EditTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <iterator>
#include <ostream>
#include <regex>
#include <vector>

namespace {

using edit_testing::brightness;
using kit::Point;
using kit::Rect;
using kit::Touch;
using Helper = vlCropRozovHelper;

/// Hands every finger that lands on it to the controller, as the photo view does while the crop
/// panel is shown.
class FingerPad : public kit::View {
public:
    // Multiple touch is turned on, or the second and third fingers these tests use would not
    // arrive.
    FingerPad(const Rect& frame, std::shared_ptr<vlCanvasController> controller)
        : View(frame), m_controller(std::move(controller)) {
        setMultipleTouchEnabled(true);
    }

    // Each phase is forwarded unchanged; the controller decides what a finger grabs.
    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) override {
        m_controller->touchesBegan(touches, event);
    }
    void touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) override {
        m_controller->touchesMoved(touches, event);
    }
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override {
        m_controller->touchesEnded(touches, event);
    }
    void touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) override {
        m_controller->touchesCancelled(touches, event);
    }

private:
    std::shared_ptr<vlCanvasController> m_controller;
};

// Edges in screen points as the controller reports them, left and right by x and top and bottom by
// y; the defaulted == and PrintTo let EXPECT_EQ compare and print them.
struct Edges {
    float left, top, right, bottom;
    bool operator==(const Edges&) const = default;
};

void PrintTo(const Edges& edges, std::ostream* out) {
    *out << "left " << edges.left << ", top " << edges.top << ", right " << edges.right << ", bottom "
         << edges.bottom;
}

/// The crop panel open beside the shared photo view, in the edit screen's places; a finger pad over
/// the photo view passes the fingers to the controller. The current item is a 4:3 photo, so its box
/// on the page is (0, 102, 240, 180).
class CropTest : public edit_testing::EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        crop = vlCropController::create();
        // The pad covers the photo view's first 241 points, one page of its content.
        pad = std::make_shared<FingerPad>(Rect(0, 0, 241, 320), crop);
        // Three pages of 241 points each; offset 0 shows the first of them.
        photoView->setContentSize({241 * 3, 320});
        photoView->setContentOffset({0, 0});
        backdrop->addSubview(photoView);
        // Added after the photo view, so the pad lies above it and receives the touches.
        backdrop->addSubview(pad);
        // The crop panel takes the right half of the 480-point-wide screen, beside the photo.
        crop->view()->setFrame(Rect(240, 0, 240, 320));
        backdrop->addSubview(crop->view());
        window->layoutIfNeeded();
    }

    void open() { crop->viewWillAppear(true); }
    void close() {
        crop->viewWillDisappear(true);
        // Settling between the two calls lets the fade out finish; the layers are only removed at
        // viewDidDisappear.
        settle();
        crop->viewDidDisappear(true);
    }

    // Fingers, in screen points.
    void press(Point point, int fingerID = 0) {
        // Each press is a whole second after the previous event, while a move is one sixtieth of a
        // second; lift does not advance the clock.
        clock->advance(1);
        finger(Touch::Phase::began, point, fingerID);
    }
    void moveTo(Point point, int fingerID = 0) {
        clock->advance(1.0 / 60);
        finger(Touch::Phase::moved, point, fingerID);
    }
    void lift(Point point, int fingerID = 0) { finger(Touch::Phase::ended, point, fingerID); }
    /// One finger from one point to the other.
    void stroke(Point from, Point to) {
        press(from);
        moveTo(to);
        lift(to);
    }

    void setEdges(Edges edges) {
        // Sets each edge on its own, in the order left, top, right, bottom.
        crop->setLeft(edges.left);
        crop->setTop(edges.top);
        crop->setRight(edges.right);
        crop->setBottom(edges.bottom);
    }
    Edges edges() const { return {crop->left(), crop->top(), crop->right(), crop->bottom()}; }

    /// The helper following the finger; none when it has none.
    std::shared_ptr<Helper> helperOf(int fingerID) const {
        // helpers() is keyed by touch, so finding a finger's helper is a linear search on the
        // finger ID.
        for (const auto& [touch, helper] : crop->helpers())
            if (helper->rozov()->finger() == fingerID)
                return helper;
        return nullptr;
    }
    int cornerOf(int fingerID) const {
        auto helper = helperOf(fingerID);
        // Returns 0 when the finger has no helper.
        return helper ? helper->corner() : 0;
    }

    /// A photo of the size, imported, made the current item.
    vltItemPtr showPhoto(const kit::ImagePtr& image) {
        vltItemPtr shown = importPhoto(image);
        vlItemController::controller().setItem(shown);
        return shown;
    }

    static std::string storedCrop(const vltItem& stored) {
        auto properties = kit::readPropertyListFile(stored.path() + "/properties");
        const kit::PlistValue* value = properties.ok() ? properties.value().find("Crop") : nullptr;
        // Gives "none" when the properties file can't be read, has no Crop key, or its value is
        // not a string.
        return value && value->asString() ? *value->asString() : "none";
    }

    /// A crop well inside the 4:3 photo, for grabbing its corners and edges.
    static constexpr Edges sample{60, 130, 180, 250};

    std::shared_ptr<vlSplitImageView> photoView = vlSplitImageView::view();
    std::shared_ptr<vlCropController> crop;
    std::shared_ptr<FingerPad> pad;
    testing_support::LogCapture logs;
};

// Drawing a new crop

TEST_F(CropTest, AFirstTouchStartsACropOnTheVisiblePageThatShowsOnlyOnceTheFingerMoves) {
    photoView->setContentOffset({480, 0});
    open();
    press({100, 150});
    // A new crop starts with all four edges at the finger, and the finger takes the right-bottom
    // corner, so it drags the rectangle open.
    EXPECT_EQ(edges(), (Edges{100, 150, 100, 150})) << "the finger is at (580, 150) in the photo view";
    EXPECT_EQ(cornerOf(0), Helper::rightBottom);
    EXPECT_FALSE(item->hasCrop());
    EXPECT_TRUE(crop->layer()->rect().isEmpty());

    moveTo({130, 190});
    EXPECT_TRUE(item->hasCrop()) << "the first move makes it a crop";
    EXPECT_EQ(edges(), (Edges{100, 150, 130, 190}));
    // The overlay starts at y 64, below the bars, so top 150 becomes 150 - 64 = 86; the size is
    // 130 - 100 = 30 by 190 - 150 = 40.
    EXPECT_EQ(crop->layer()->rect(), Rect(100, 86, 30, 40)) << "in the overlay's coordinates, below the bars";
    // With the content offset at 480, the centre is 480 + 240 / 2 = 600 and 64 + 256 / 2 = 192.
    EXPECT_EQ(crop->layer()->position(), Point(600, 192)) << "over the visible page";
    finger(Touch::Phase::cancelled, {130, 190});
    EXPECT_TRUE(crop->helpers().empty()) << "a cancelled finger lets go as a lifted one does";
}

TEST_F(CropTest, DraggingUpAndToTheLeftGivesANormalRectangle) {
    open();
    stroke({150, 200}, {90, 130});
    // The raw edges keep the order they were drawn in, so left can be greater than right.
    EXPECT_EQ(edges(), (Edges{150, 200, 90, 130})) << "the edges pass each other";
    // rect() orders them: x 90, width 150 - 90 = 60, y 130 - 64 = 66, height 200 - 130 = 70.
    EXPECT_EQ(crop->rect(), Rect(90, 66, 60, 70));
    // Neutral coordinates are fractions of the photo box (0, 102, 240, 180): x 90 / 240, y (130 -
    // 102) / 180, width 60 / 240, height 70 / 180.
    Rect neutral = crop->cropRectInNeutralCoords();
    EXPECT_NEAR(neutral.minX(), 90.0 / 240, 1e-6);
    EXPECT_NEAR(neutral.minY(), 28.0 / 180, 1e-6);
    EXPECT_NEAR(neutral.size.width, 60.0 / 240, 1e-6);
    EXPECT_NEAR(neutral.size.height, 70.0 / 180, 1e-6);
}

// Editing a crop with one finger

TEST_F(CropTest, AFingerGrabsACornerNearItElseAnEdgeNearItElseTheWholeRectangle) {
    // Each case presses, checks the grabbed part, then moves by (10, 6); corners and edges move
    // only their own sides, while whole moves all four, for example leftTop gives 60 + 10 = 70 and
    // 130 + 6 = 136.
    struct Case {
        const char* where;
        Edges before;
        Point finger;
        int corner;
        Edges afterMovingBy10And6;
    };
    // Corners reach to 29 points but not 30 (209 versus 210 beside right 180); the edge cases are
    // 20 inside, 15 and 12 outside, and 10 inside. In the small crop every corner is within reach,
    // and the case expects leftBottom.
    const Case cases[] = {
        {"20 from the top-left corner", sample, {72, 146}, Helper::leftTop, {70, 136, 180, 250}},
        {"20 outside the bottom-left corner", sample, {40, 250}, Helper::leftBottom, {70, 130, 180, 256}},
        {"29 right of the top-right corner", sample, {209, 130}, Helper::rightTop, {60, 136, 190, 250}},
        {"30 right of the top-right corner", sample, {210, 130}, Helper::whole, {70, 136, 190, 256}},
        {"20 inside the left edge", sample, {80, 190}, Helper::left, {70, 130, 180, 250}},
        {"15 outside the right edge", sample, {195, 200}, Helper::right, {60, 130, 190, 250}},
        {"10 below the top edge", sample, {120, 140}, Helper::top, {60, 136, 180, 250}},
        {"12 below the bottom edge", sample, {120, 262}, Helper::bottom, {60, 130, 180, 256}},
        {"in the middle", sample, {120, 190}, Helper::whole, {70, 136, 190, 256}},
        {"amid the corners of a small crop",
         {100, 150, 110, 160},
         {105, 155},
         Helper::leftBottom,
         {110, 150, 110, 166}},
    };
    open();
    for (const Case& c : cases) {
        setEdges(c.before);
        press(c.finger);
        EXPECT_EQ(cornerOf(0), c.corner) << c.where;
        moveTo({c.finger.x + 10, c.finger.y + 6});
        EXPECT_EQ(edges(), c.afterMovingBy10And6) << c.where;
        // Lifting each time means the next case starts with no helper.
        lift({c.finger.x + 10, c.finger.y + 6});
    }
}

// Two fingers

TEST_F(CropTest, ASecondFingerOnAnEdgeTakesItFromTheFingerMovingTheWholeRectangle) {
    open();
    setEdges(sample);
    press({120, 190}, 0);
    press({195, 200}, 1);
    EXPECT_EQ(cornerOf(1), Helper::right);
    // The first finger loses the right edge from its mask, which is why moving it by (-10, -10)
    // gives 50, 120 and 240 but leaves right at 180.
    EXPECT_EQ(cornerOf(0), Helper::whole ^ Helper::right);

    moveTo({110, 180}, 0);
    EXPECT_EQ(edges(), (Edges{50, 120, 180, 240})) << "the first finger no longer moves the right edge";
    moveTo({210, 207}, 1);
    // The second finger moved 15 in x, so right goes 180 + 15 = 195; its 7 in y moves nothing.
    EXPECT_EQ(edges(), (Edges{50, 120, 195, 240})) << "the second moves only the right edge";
}

TEST_F(CropTest, ASecondFingerAwayFromTheEdgesMovesWhatTheCornerFingerDoesNot) {
    open();
    setEdges(sample);
    press({185, 255}, 0);
    EXPECT_EQ(cornerOf(0), Helper::rightBottom);
    press({120, 190}, 1);
    // The second finger gets what is left once right-bottom is taken out: left and top, which move
    // by (10, 10) to 70 and 140.
    EXPECT_EQ(cornerOf(1), Helper::whole & ~Helper::rightBottom);
    EXPECT_EQ(cornerOf(0), Helper::rightBottom) << "the corner finger keeps its corner";

    moveTo({130, 200}, 1);
    EXPECT_EQ(edges(), (Edges{70, 140, 180, 250})) << "left and top follow the second finger";
    moveTo({190, 260}, 0);
    // The corner finger moved (5, 5), so right becomes 185 and bottom 255.
    EXPECT_EQ(edges(), (Edges{70, 140, 185, 255}));
}

TEST_F(CropTest, AThirdFingerIsIgnoredAndItsLiftingLetsGoOfEveryFinger) {
    open();
    setEdges(sample);
    press({120, 190}, 0);
    press({195, 200}, 1);
    press({100, 200}, 2);
    // Only two fingers get helpers; the third gets none.
    EXPECT_EQ(crop->helpers().size(), 2u);
    EXPECT_EQ(helperOf(2), nullptr);
    moveTo({90, 170}, 2);
    EXPECT_EQ(edges(), sample) << "the third finger moves nothing";

    // Lifting a finger that has no helper logs the line and drops every helper, so the two fingers
    // still down move nothing afterwards.
    lift({90, 170}, 2);
    EXPECT_TRUE(logs.contains("NO ROZOV POINTER! REMOVING ALL HELPERS!"));
    EXPECT_TRUE(crop->helpers().empty());
    moveTo({100, 170}, 0);
    moveTo({215, 200}, 1);
    EXPECT_EQ(edges(), sample) << "the fingers still down move nothing until they touch again";
}

TEST_F(CropTest, AFourthHelperIsRefusedWithALogLine) {
    open();
    std::vector<std::shared_ptr<Helper>> made;
    // Helpers are built directly for fingers 0 to 3, each at the same point with the whole
    // rectangle, so that only the count decides; addHelper keeps three.
    for (int fingerID = 0; fingerID < 4; ++fingerID) {
        auto helper = Helper::helper();
        helper->setRozov(std::make_shared<Touch>(fingerID, *window, pad, Point{100, 100}, clock->now(), 1));
        helper->setCorner(Helper::whole);
        crop->addHelper(helper);
        made.push_back(helper);
    }
    EXPECT_EQ(crop->helpers().size(), 3u);
    // The helpers are keyed by each helper's rozovPointer, so the refused one is not among the
    // keys and has no controller.
    EXPECT_FALSE(crop->helpers().contains(made[3]->rozovPointer()));
    EXPECT_EQ(made[3]->controller(), nullptr) << "dropped, not taken in";
    std::vector<std::string> refusals;
    std::ranges::copy_if(logs.lines(), std::back_inserter(refusals),
                         [](const std::string& line) { return line.starts_with("too many"); });
    ASSERT_EQ(refusals.size(), 1u);
    // The refusal line ends with the helper's description, whose form is checked below; myID
    // differs between helpers.
    EXPECT_EQ(refusals[0], "too many touches, ignoring helper " + made[3]->description());
    EXPECT_TRUE(
        std::regex_match(made[3]->description(), std::regex(R"(<vlCropRozovHelper #\d+: 0x[0-9a-f]+>)")))
        << made[3]->description();
    EXPECT_NE(made[0]->myID(), made[3]->myID());
}

TEST_F(CropTest, APermanentHelperOutlivesItsFingerUntilAnotherReplacesIt) {
    open();
    setEdges(sample);
    press({120, 190}, 0);
    // Marked permanent, so the helper stays after its finger lifts.
    helperOf(0)->setPermanent(true);
    lift({120, 190}, 0);
    ASSERT_EQ(crop->helpers().size(), 1u);

    press({195, 200}, 1);
    // The replacement shares finger 1's touch; a count of one afterwards means both the earlier
    // permanent helper and the helper made by the press are gone.
    auto replacement = Helper::helper();
    replacement->setRozov(helperOf(1)->rozov());
    replacement->setCorner(Helper::top);
    replacement->setPermanent(true);
    crop->addHelper(replacement);
    ASSERT_EQ(crop->helpers().size(), 1u) << "the first permanent helper went";
    moveTo({195, 210}, 1);
    // The replacement owns only the top edge, so the 10-point move gives top 130 + 10 = 140 and
    // nothing else.
    EXPECT_EQ(edges(), (Edges{60, 140, 180, 250}));
}

// Reset

TEST_F(CropTest, ResetClearsTheRectangleAndTheFingersAndTheNextTouchStartsAgain) {
    open();
    const auto& sections = crop->dataSource().sections();
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0]->name(), "Reset Crop");
    ASSERT_EQ(sections[0]->count(), 1);
    vltTableItemPtr row = sections[0]->items()[0];
    EXPECT_EQ(row->type(), vltTableItem::buttonRow);
    EXPECT_EQ(row->buttonName(), "Reset");

    press({60, 130});
    moveTo({180, 250});
    ASSERT_FALSE(crop->layer()->rect().isEmpty());
    // Lays out so the row's button has a window and a place on the screen to press.
    window->layoutIfNeeded();
    auto button = row->button();
    ASSERT_NE(button->window(), nullptr) << "the row shows its button";
    Point onButton = onScreen(*button, {button->bounds().midX(), button->bounds().midY()});
    // Finger 5 is used only for the button and has never touched the crop.
    press(onButton, 5);
    lift(onButton, 5);

    EXPECT_EQ(edges(), (Edges{0, 0, 0, 0}));
    EXPECT_TRUE(crop->helpers().empty());
    EXPECT_TRUE(crop->layer()->rect().isEmpty());
    // Finger 0 is still down from drawing, but Reset took its helper, so its move changes nothing.
    moveTo({200, 270});
    EXPECT_EQ(edges(), (Edges{0, 0, 0, 0})) << "the finger that drew lost its hold";
    lift({200, 270});

    // The next press starts a new crop at the finger, as the first one did.
    press({50, 150}, 1);
    EXPECT_EQ(edges(), (Edges{50, 150, 50, 150}));
    EXPECT_EQ(cornerOf(1), Helper::rightBottom);
}

// Storing

TEST_F(CropTest, ClosingWithoutAnAreaOnThePhotoStoresNoCrop) {
    struct Case {
        const char* what;
        Point from, to;
    };
    const Case cases[] = {
        {"no rectangle", {}, {}},
        {"a line straight down", {100, 120}, {100, 200}},
        {"a rectangle above the photo", {50, 70}, {150, 95}},
    };
    for (const Case& c : cases) {
        // A crop is stored before each case, so each case shows that closing removes it.
        item->setHasCrop(true);
        item->setCrop(Rect(0.1, 0.1, 0.5, 0.5));
        item->cropChanged();
        ASSERT_NE(storedCrop(*item), "none");
        open();
        crop->resetCrop();
        // Equal points mean no stroke at all; the second case has zero width, and the third ends
        // at y 95, above the photo box's top at 102.
        if (c.from != c.to)
            stroke(c.from, c.to);
        close();
        EXPECT_FALSE(item->hasCrop()) << c.what;
        EXPECT_EQ(storedCrop(*item), "none") << c.what;
    }
}

TEST_F(CropTest, TheCropIsStoredInFractionsOfThePhotoClampedToIt) {
    struct Case {
        Point from, to;
        Rect stored;
        const char* text;
    };
    const Case cases[] = {
        {{60, 152}, {180, 232}, Rect(0.25, 0.25, 0.5, 0.5), "{{0.25, 0.25}, {0.5, 0.5}}"},
        {{60, 152}, {300, 400}, Rect(0.25, 0.25, 0.75, 0.75), "{{0.25, 0.25}, {0.75, 0.75}}"},
    };
    vltItemPtr wide = showPhoto(testing_support::makeCoordinateImage(300, 200));
    open();
    // 300 x 200 fitted to 240 wide is 160 tall, centred in 64 to 320: 64 + (256 - 160) / 2 = 112.
    EXPECT_EQ(crop->photoBox(), Rect(0, 112, 240, 160)) << "3:2 fitted into (0, 64, 240, 256)";
    for (const Case& c : cases) {
        crop->resetCrop();
        stroke(c.from, c.to);
        close();
        EXPECT_TRUE(wide->hasCrop()) << c.text;
        EXPECT_EQ(wide->crop(), c.stored);
        EXPECT_EQ(storedCrop(*wide), c.text);
        // Reopened so the next case's reset and stroke act on an open panel; after the loop the
        // edges are the second case's.
        open();
    }
    EXPECT_EQ(edges(), (Edges{60, 152, 240, 272})) << "opening again shows the stored crop";
}

TEST_F(CropTest, TheStoredPreviewFollowsTheCrop) {
    vltItemPtr wide = showPhoto(testing_support::makeCoordinateImage(300, 200));
    auto storedPreviewSize = [&] {
        auto info = kit::readImageInfo(kit::readFile(wide->previewPath()).value());
        return info.ok() ? kit::Size(info.value().width, info.value().height) : kit::Size();
    };
    // The preview is the 300 x 200 photo fitted into 240 wide.
    EXPECT_EQ(storedPreviewSize(), kit::Size(240, 160));

    open();
    stroke({60, 152}, {120, 232});
    close();
    // Width (120 - 60) / 240 = 0.25, height (232 - 152) / 160 = 0.5.
    EXPECT_EQ(wide->crop(), Rect(0.25, 0.25, 0.25, 0.5));
    EXPECT_TRUE(wide->ignorePreviewFile()) << "the stored preview is stale";
    wide->cleanup(); // as the edit screen does when it leaves the item
    // The crop is 0.25 x 300 = 75 by 0.5 x 200 = 100; fitted into 240 x 256, the scale is min(3.2,
    // 2.56) = 2.56, giving 192 x 256.
    EXPECT_EQ(storedPreviewSize(), kit::Size(192, 256)) << "a 75 x 100 crop fitted into 240 x 256";
}

TEST_F(CropTest, AStoredCropIsReadOnlyWhereItLiesOnThePhoto) {
    struct Case {
        const char* what;
        Rect stored;
        Edges shown;
    };
    // Photo box (0, 102, 240, 180): 0.25 x 240 = 60, 102 + 0.5 x 180 = 192, 60 + 120 = 180, 192 +
    // 45 = 237. A crop running off is clamped to 240 and 282, while crops beside the photo, inside
    // out or not finite read as all zeros.
    const Case cases[] = {
        {"a crop on the photo", Rect(0.25, 0.5, 0.5, 0.25), {60, 192, 180, 237}},
        {"a crop running off it", Rect(0.5, 0.5, 2, 2), {120, 192, 240, 282}},
        {"a crop beside it", Rect(2, 2, 1, 1), {0, 0, 0, 0}},
        {"an inside-out crop", Rect(0.5, 0.5, -0.25, 0.25), {0, 0, 0, 0}},
        {"a crop of no numbers", Rect(NAN, 0, INFINITY, 1), {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        item->setHasCrop(true);
        item->setCrop(c.stored);
        open();
        EXPECT_EQ(edges(), c.shown) << c.what;
        crop->viewDidDisappear(true);
    }
}

// The photo's layers

TEST_F(CropTest, OpeningLaysTheScaledPhotoAndTheOverlayOverThePageAndClosingTakesThemAway) {
    // An offset of 241 shows the second page, so the layers are placed at x 241.
    photoView->setContentOffset({241, 0});
    auto& layers = vlItemLayers::of(item);
    open();
    EXPECT_TRUE(layers.layer()->isHidden());
    const auto& full = layers.fullImageLayer();
    EXPECT_EQ(full->superlayer(), photoView->layer().get());
    // The full image lies at the photo box, shifted by the offset, with z 50 below the overlay's
    // 100.
    EXPECT_EQ(full->frame(), Rect(241, 102, 240, 180));
    EXPECT_EQ(full->zPosition(), 50);
    EXPECT_EQ(full->opacity(), 1);
    const auto& overlay = crop->layer();
    EXPECT_EQ(overlay->superlayer(), photoView->layer().get());
    EXPECT_EQ(overlay->frame(), Rect(241, 64, 240, 256));
    EXPECT_EQ(overlay->zPosition(), 100);
    EXPECT_EQ(overlay->opacity(), 1);

    crop->viewWillDisappear(true);
    // On viewWillDisappear the item's own layer shows again and the two layers fade to 0 while
    // still attached.
    EXPECT_FALSE(layers.layer()->isHidden());
    EXPECT_EQ(full->opacity(), 0);
    EXPECT_EQ(overlay->opacity(), 0);
    EXPECT_EQ(full->superlayer(), photoView->layer().get()) << "they fade first";
    settle();
    crop->viewDidDisappear(true);
    EXPECT_EQ(full->superlayer(), nullptr);
    EXPECT_EQ(overlay->superlayer(), nullptr);
}

TEST_F(CropTest, WithoutAPhotoTouchesAreIgnoredAndNothingIsStored) {
    auto empty = std::make_shared<vltItem>();
    // Covers both an item with no photo and no item at all; neither has a photo box.
    for (vltItemPtr shown : {empty, vltItemPtr()}) {
        vlItemController::controller().setItem(shown);
        open();
        EXPECT_EQ(crop->photoBox(), std::nullopt);
        stroke({60, 130}, {180, 250});
        EXPECT_EQ(edges(), (Edges{0, 0, 0, 0}));
        EXPECT_TRUE(crop->helpers().empty());
        close();
    }
    EXPECT_FALSE(empty->hasCrop());
    EXPECT_EQ(empty->crop(), Rect());
    // No ID means the empty item was never saved.
    EXPECT_FALSE(empty->hasID()) << "never saved";
}

// The overlay

TEST_F(CropTest, TheOverlayDarkensOutsideTheCropLeavesItsInsideAndEdgesItFaintly) {
    // Solid grey, which reads as brightness 128 before cropping.
    showPhoto(testing_support::makeSolidImage(300, 200, 0x808080));
    open();
    // Rendered at scale 2, which is why at() doubles the point coordinates.
    kit::Frame uncropped = render(2);
    stroke({60, 152}, {180, 232});
    kit::Frame cropped = render(2);
    auto at = [](const kit::Frame& frame, double x, double y) {
        return brightness(frame.pixelAt(int(x * 2), int(y * 2)));
    };

    int photo = at(uncropped, 120, 192);
    EXPECT_NEAR(photo, 128, 3);
    // Points inside the crop, including ones 2 and 1.5 in from its edges, keep the uncropped
    // value.
    for (Point inside : {Point{120, 192}, Point{62, 154}, Point{178.5, 230.5}})
        EXPECT_EQ(at(cropped, inside.x, inside.y), at(uncropped, inside.x, inside.y)) << "untouched inside";
    // 0.8 x 0.2 x 255 + 0.2 x 128 = 40.8 + 25.6, about 66; half a point outside the edges is
    // already this dark.
    int darkened = int(0.8 * 0.2 * 255 + 0.2 * photo);
    for (Point outside :
         {Point{30, 192}, Point{120, 130}, Point{200, 250}, Point{59.5, 192}, Point{120, 232.5}})
        EXPECT_NEAR(at(cropped, outside.x, outside.y), darkened, 3) << outside.x << ", " << outside.y;
    // 0.2 x 255 + 0.8 x 128 = 51 + 102.4, about 153; the edge points lie within half a point
    // inside the crop's border.
    int border = int(0.2 * 255 + 0.8 * photo);
    for (Point edge :
         {Point{60, 192}, Point{60.5, 192}, Point{120, 152}, Point{179.5, 192}, Point{120, 231.5}})
        EXPECT_NEAR(at(cropped, edge.x, edge.y), border, 3) << edge.x << ", " << edge.y;
}

} // namespace
