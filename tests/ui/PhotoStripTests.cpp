/*
 * Checks the horizontal photo strip of the edit screen. The tests cover paging, which photo
 * becomes current when a scroll ends, the open view that follows the page and the fade of
 * neighbouring photos. They also cover which photos get layers, where touches are routed and how
 * an unreadable photo is shown. Pages are 241 points apart, so the offsets in the cases are
 * multiples of 241 plus a remainder. Frames are rendered at scale 2 and sampled through probe,
 * whose brightness is compared with the strip's background and with a white photo.
 */
#include "EditScreenTestSupport.h"

#include "imaging/vlPreset.h"
#include "imaging/vlPresetNumberValue.h"
#include "kit/compositing/Layer.h"
#include "ui/vlItemLayers.h"
#include "ui/vltItemLayer.h"
#include "ui/vltNumberRow.h"
#include "ui/vltSlider.h"

#include <gtest/gtest.h>

namespace {

using edit_testing::brightness;
using edit_testing::EditScreenTest;
using edit_testing::RecordingPanelController;
using Journal = std::vector<std::string>;
using kit::Point;
using kit::Touch;

/// The strip's dark background, and a white photo over it at full opacity.
constexpr int background = 51;
// background matches the 0.2 grey the strip is checked to have, since 0.2 × 255 = 51.
constexpr int white = 255;

class PhotoStripTest : public EditScreenTest {
protected:
    /// Scrolls the strip as a finished scroll would leave it, and lets the page's photo become current.
    void scrollTo(double x) {
        // The offset is set with animation and then settled, so the page change takes effect as it
        // would after a real scroll.
        strip()->setContentOffset({x, 0}, true);
        settle();
    }
    /// The photo layers the strip shows, left to right.
    std::vector<std::shared_ptr<vltItemLayer>> photoLayers() const {
        std::vector<std::shared_ptr<vltItemLayer>> layers;
        // Only direct sublayers that are photo layers count, and sorting by x gives screen order
        // whatever order they were added in.
        for (const auto& layer : strip()->layer()->sublayers())
            if (auto photo = std::dynamic_pointer_cast<vltItemLayer>(layer))
                layers.push_back(photo);
        std::sort(layers.begin(), layers.end(),
                  [](const auto& a, const auto& b) { return a->position().x < b->position().x; });
        return layers;
    }
    /// The brightness of the landscape point in a frame rendered at scale 2.
    static int probe(const kit::Frame& frame, Point point) {
        // Point coordinates are doubled to reach the pixel in a scale-2 frame.
        return brightness(frame.pixelAt(int(point.x * 2), int(point.y * 2)));
    }
};

TEST_F(PhotoStripTest, EachPhotoTakesAPageAndTheOffsetWhereAScrollEndsChoosesTheItem) {
    // Three items come back, so items[2] exists; three pages of 241 points make the 723-point
    // content width checked below.
    auto items = importSolidPhotos({0x808080, 0x404040});
    scrollTo(241);
    EXPECT_EQ(vlItemController::controller().item(), items[1]);
    // Paging before the edit screen is open changes the current photo without splitting it.
    EXPECT_EQ(splitsOf(items[1]), 0) << "away from the edit screen, paging only shows the photo";
    scrollTo(0);
    openEditScreen();
    EXPECT_EQ(strip()->contentSize(), kit::Size(723, 320));
    EXPECT_TRUE(strip()->isPagingEnabled());
    EXPECT_EQ(strip()->backgroundColor(), kit::Color(0.2, 0.2, 0.2, 1));

    struct Case {
        double offset;
        std::size_t chosen;
    };
    // The page chosen is the offset divided by 241, rounded down: 240 still gives 0, 241 gives 1,
    // and 482, 500 and 700 all give 2.
    const Case cases[] = {{500, 2}, {241, 1}, {240, 0}, {482, 2}, {700, 2}};
    for (const Case& scroll : cases) {
        SCOPED_TRACE(scroll.offset);
        scrollTo(scroll.offset);
        EXPECT_EQ(vlItemController::controller().item(), items[scroll.chosen]);
    }
    EXPECT_EQ(splitsOf(items[2]), 1) << "in the edit screen the photo paged to is prepared";
}

TEST_F(PhotoStripTest, TheOpenViewFollowsThePageAndHidesInAnEmptyAlbum) {
    importSolidPhotos({0x808080, 0x404040});
    auto openView = std::make_shared<kit::View>(kit::Rect(0, 280, 100, 30));
    strip()->addSubview(openView);
    strip()->setOpenView(openView);
    openEditScreen();

    struct Case {
        double offset;
        double openX;
    };
    // Centred under the page; past the last page it stays with the last photo.
    const Case cases[] = {{0, 70}, {241, 311}, {300, 370}, {900, 552}};
    for (const Case& scroll : cases) {
        SCOPED_TRACE(scroll.offset);
        strip()->setContentOffset({scroll.offset, 0});
        window->layoutIfNeeded();
        EXPECT_EQ(openView->frame(), kit::Rect(scroll.openX, 280, 100, 30));
        EXPECT_FALSE(openView->isHidden());
    }

    auto empty = vltAlbum::album();
    empty->setName("Empty");
    vltAlbumController::controller().addAlbum(empty);
    // Switching to an empty album leaves one 240-point page, no photo layers and a hidden open
    // view.
    vlItemController::controller().setAlbum(empty);
    window->layoutIfNeeded();
    EXPECT_EQ(strip()->contentSize(), kit::Size(240, 320));
    EXPECT_EQ(strip()->contentOffset(), Point(0, 0));
    EXPECT_TRUE(openView->isHidden());
    EXPECT_TRUE(photoLayers().empty());
}

TEST_F(PhotoStripTest, SwipingToTheNextPhotoAnnouncesItAndMovesEverySliderToItsValues) {
    auto items = importSolidPhotos({0x808080});
    // The second photo's Contrast and White Balance values differ from those of the first, whose
    // sliders start at 1, 0, 0, 0.
    items[1]->presetForFilter("Contrast")->setValueForKey(1.5, "contrast");
    items[1]->presetForFilter("Contrast")->setValueForKey(0.3, "brightness");
    items[1]->presetForFilter("White Balance")->setValueForKey(-0.6, "temperature");
    waitForPreview(items[1]);
    openEditScreen();
    column = process->processView();
    tapHeader("Contrast");
    tapHeader("White Balance");
    settle();
    std::vector<std::shared_ptr<vltSlider>> sliders;
    for (const char* name : {"Contrast", "White Balance"})
        for (const auto& view : inspectorNamed(name)->view()->subviews())
            if (auto slider = std::dynamic_pointer_cast<vltSlider>(view))
                sliders.push_back(slider);
    // Two sliders each for Contrast and White Balance; the expected lists read contrast,
    // brightness, temperature and then the fourth slider.
    ASSERT_EQ(sliders.size(), 4u);
    const std::vector<float> startValues{1, 0, 0, 0};
    const std::vector<float> secondValues{1.5f, 0.3f, -0.6f, 0};
    auto sliderValues = [&] {
        std::vector<float> values;
        for (const auto& slider : sliders)
            values.push_back(float(slider->value()));
        return values;
    };
    EXPECT_EQ(sliderValues(), startValues);

    std::vector<vltItemPtr> announced;
    // Collects the item of each itemChanged notification, to show the swipe announces exactly one
    // change.
    kit::ScopedObserver observer("itemChanged", [&](const kit::Notification& note) {
        if (auto shown = note.userInfoValue<vltItemPtr>("item"))
            announced.push_back(*shown);
    });
    // A 140-point swipe to the left, from x 200 to 60, pages to photo 1 at offset 241.
    drag({200, 192}, {60, 192}, 4);
    settle();
    EXPECT_EQ(strip()->contentOffset().x, 241);
    EXPECT_EQ(announced, std::vector<vltItemPtr>{items[1]});
    EXPECT_EQ(vlItemController::controller().item(), items[1]);
    EXPECT_EQ(sliderValues(), secondValues);
    EXPECT_EQ(splitsOf(items[1]), 1) << "the photo paged to is prepared for editing";
}

TEST_F(PhotoStripTest, NeighboursFadeOutOverOnePage) {
    importSolidPhotos({0xffffff, 0xffffff});
    openEditScreen();
    struct Case {
        double offset;
        Point probe;
        double opacity;
    };
    // Photo 1 covers x 241k - offset to 241k - offset + 240 on screen.
    const Case cases[] = {
        {241, {120, 192}, 1},               // photo 1 alone, centred
        {301, {100, 192}, 1 - 60.0 / 241},  // photo 1 moving out
        {301, {210, 192}, 1 - 181.0 / 241}, // photo 2 coming in
        {421, {20, 192}, 1 - 180.0 / 241},  // photo 1 nearly gone
        {421, {100, 192}, 1 - 61.0 / 241},
    };
    for (const Case& at : cases) {
        SCOPED_TRACE(testing::Message() << at.offset << " at x " << at.probe.x);
        strip()->setContentOffset({at.offset, 0});
        kit::Frame frame = render(2);
        // Opacity falls by 1/241 for each point a photo is off its page. At 1 - 60/241 ≈ 0.75, the
        // expected brightness is 51 + 204 × 0.75 ≈ 204, give or take 4.
        EXPECT_NEAR(probe(frame, at.probe), background + (white - background) * at.opacity, 4);
    }
    strip()->setContentOffset({241, 0});
    render(2);
    auto shown = photoLayers();
    ASSERT_EQ(shown.size(), 1u) << "a neighbour a page away is not shown at all";
    // Photo 1's layer sits at 241 + 120 = 361 in strip coordinates, the middle of its page.
    EXPECT_EQ(shown[0]->position(), Point(361, 192));
    EXPECT_EQ(shown[0]->opacity(), 1);
}

TEST_F(PhotoStripTest, OnlyThePhotosOnScreenGetLayers) {
    // The 29 imported photos plus the one already there make the 30 items asserted below.
    std::vector<std::uint32_t> colours(29, 0x808080);
    auto items = importSolidPhotos(colours, 60, 40);
    ASSERT_EQ(items.size(), 30u);
    openEditScreen();
    render(2);
    auto made = [&] {
        std::vector<std::size_t> indices;
        for (std::size_t k = 0; k < items.size(); ++k)
            if (vlItemLayers::of(items[k]).hasLayer())
                indices.push_back(k);
        return indices;
    };
    EXPECT_EQ(made(), std::vector<std::size_t>{0});

    // An offset of 4920 puts photo 20 at -100 and photo 21 at 141 on screen, so both are partly
    // visible.
    strip()->setContentOffset({241 * 20 + 100, 0});
    render(2);
    // Photo 0 keeps its layer object, but that layer is no longer among the strip's sublayers.
    EXPECT_EQ(made(), (std::vector<std::size_t>{0, 20, 21}));
    auto shown = photoLayers();
    ASSERT_EQ(shown.size(), 2u) << "the first photo's layer was taken away";
    EXPECT_EQ(shown[0], vlItemLayers::of(items[20]).layer());
    EXPECT_EQ(shown[1], vlItemLayers::of(items[21]).layer());
}

TEST_F(PhotoStripTest, TouchesGoToThePanelControllerTheyBeganWith) {
    importSolidPhotos({0x808080});
    openEditScreen();
    auto first = std::make_shared<RecordingPanelController>();
    auto second = std::make_shared<RecordingPanelController>();
    // One drag from 200 to 60, with midway run between the first and second moves, to change the
    // controller during the touch.
    auto stroke = [&](const std::function<void()>& midway) {
        clock->advance(1);
        finger(Touch::Phase::began, {200, 192});
        finger(Touch::Phase::moved, {150, 192});
        midway();
        finger(Touch::Phase::moved, {60, 192});
        finger(Touch::Phase::ended, {60, 192});
        settle();
    };
    const Journal wholeStroke{"began 200", "moved 150", "moved 60", "ended 60"};

    strip()->setController(first);
    stroke([&] { strip()->setController(nullptr); });
    EXPECT_EQ(first->journal, wholeStroke) << "cleared meanwhile, the touch stays with its controller";
    EXPECT_EQ(strip()->contentOffset().x, 0) << "the strip never moved";

    first->journal.clear();
    stroke([&] { strip()->setController(second); });
    EXPECT_EQ(first->journal, Journal{}) << "a touch begun on the strip is the strip's";
    EXPECT_EQ(second->journal, Journal{}) << "a controller set mid-touch does not steal it";
    EXPECT_EQ(strip()->contentOffset().x, 241) << "the strip paged";

    stroke([&] { strip()->setController(first); });
    EXPECT_EQ(second->journal, wholeStroke) << "replaced meanwhile, the touch stays with its controller";
    EXPECT_EQ(first->journal, Journal{});
    EXPECT_EQ(strip()->contentOffset().x, 241);

    // Nothing changes during this stroke, so it goes to first, the controller set in the previous
    // stroke.
    stroke([] {});
    EXPECT_EQ(first->journal, wholeStroke) << "the next touch goes to the controller set now";
}

TEST_F(PhotoStripTest, APhotoThatCannotBeReadShowsAPlaceholderAndNeverStopsTheStrip) {
    auto broken = importBrokenItem("Item 900");
    importSolidPhotos({0xffffff});
    openEditScreen();
    scrollTo(241);
    // The broken item is the one on page 1.
    EXPECT_EQ(vlItemController::controller().item(), broken);
    kit::Frame frame = render(2);
    const auto& layer = vlItemLayers::of(broken).layer();
    EXPECT_EQ(layer->image(), nullptr);
    EXPECT_EQ(layer->bounds().size, vltItemLayer::placeholderSize);
    // Probes inside the placeholder box at x 30, above it at y 80, and at its middle, x 120, where
    // the mark is.
    int inside = probe(frame, {30, 192});
    EXPECT_GT(inside, background + 5) << "a faint box where the photo would be";
    EXPECT_LT(inside, background + 40);
    EXPECT_EQ(probe(frame, {30, 80}), background) << "above the box, the strip";
    EXPECT_GT(probe(frame, {120, 192}), inside + 20) << "and a mark in its middle";

    // Page 2 holds the white photo, which renders fully white.
    scrollTo(482);
    EXPECT_EQ(probe(render(2), {120, 192}), white) << "the next photo shows as ever";
    leaveEditScreen();
    // rfind with position 0 returning 0 means the line starts with the message.
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [](const std::string& line) {
        return line.rfind("ERROR: cannot read the photo of Item 900", 0) == 0;
    })) << "the photo's fault is said";
}

} // namespace
