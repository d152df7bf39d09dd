/*
 * Checks the editing column and the item controller that feeds it, by driving the real views with
 * simulated touches, a test clock and rendered frames from the EditTest fixture. The controller
 * announces item and album changes by notification, and the column stacks one header per filter,
 * each with a view that is attached only while expanded. Sliders in those views write into the
 * current item's presets, which in turn re-render its preview and store the values. Most tests
 * must call showColumn before looking up an inspector or tapping a header. After an expand, a
 * scroll or an item change they call settle so animations finish before frames are read.
 */
#include "imaging/vlPreset.h"
#include "imaging/vltCurvesChannel.h"
#include "kit/compositing/Layer.h"
#include "ui/vlItemController.h"
#include "ui/vlTriangleLayer.h"
#include "ui/vltCurvesView.h"
#include "ui/vltNumberRow.h"
#include "ui/vltSlider.h"

#include "EditTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using edit_testing::EditTest;
using kit::Point;
using kit::Rect;
using kit::Touch;

/// The number rows of an inspector, in order.
std::vector<std::shared_ptr<vltSlider>> slidersOf(const vltInspector& inspector) {
    // Keeps only the subviews that cast to vltSlider, in subview order, so row indices match the
    // rows from top to bottom; an inspector without slider rows, such as Curves, gives an empty
    // list.
    std::vector<std::shared_ptr<vltSlider>> sliders;
    for (const auto& view : inspector.view()->subviews())
        if (auto slider = std::dynamic_pointer_cast<vltSlider>(view))
            sliders.push_back(slider);
    return sliders;
}

// The undo control counts as mirrored only when its transform is exactly a horizontal flip; the
// tests read that as the reset state that is waiting to be restored.
bool isMirrored(const kit::Layer& layer) {
    return layer.transform() == kit::AffineTransform::scaling(-1, 1);
}

class InspectorColumnTest : public EditTest {
protected:
    std::shared_ptr<vlPreset> contrastOf(const vltItemPtr& edited) const {
        return edited->presetForFilter("Contrast");
    }
    /// The screen point of the slider's thumb centre at a fraction of its travel.
    Point sliderPoint(const vltSlider& slider, double fraction) const {
        // The thumb centre can travel from half a thumb inside the left end to half a thumb inside
        // the right end. So fraction 0 maps to minX + d/2 and fraction 1 to minX + width - d/2.
        // The y value is the slider's vertical middle, converted to window coordinates so it can
        // be handed to the touch helpers.
        Rect track = slider.trackRect();
        double x = track.minX() + kit::Slider::thumbDiameter / 2 +
                   fraction * (track.size.width - kit::Slider::thumbDiameter);
        return onScreen(slider, {x, slider.bounds().midY()});
    }
    // Index 0 is the first Contrast row, with range 0 to 2; the column must already be shown or
    // the lookup has nothing to return.
    std::shared_ptr<vltSlider> contrastSlider() const { return slidersOf(*inspectorNamed("Contrast"))[0]; }
};

// The item controller

TEST_F(InspectorColumnTest, SettingTheItemAnnouncesEveryChangeOnce) {
    // A second item, so that setItem has something to switch between.
    auto second = importPhoto(testing_support::makeSolidImage(60, 40, 0x336699));
    std::vector<vltItemPtr> announced;
    kit::ScopedObserver observer("itemChanged", [&](const kit::Notification& note) {
        EXPECT_EQ(note.object.get(), &vlItemController::controller());
        auto shown = note.userInfoValue<vltItemPtr>("item");
        // An announcement with no "item" entry is recorded as nullptr, and the next check ties
        // that case to an empty userInfo.
        announced.push_back(shown ? *shown : nullptr);
        EXPECT_EQ(shown == nullptr, note.userInfo.empty());
    });
    auto& controller = vlItemController::controller();
    controller.setItem(second);
    controller.setItem(second);
    controller.setItem(nullptr);
    controller.setItem(nullptr);
    controller.setItem(item);
    // The repeated calls with second and with nullptr add nothing, so only real changes are
    // announced; the first call is announced as well, so the fixture's item was current before it.
    EXPECT_EQ(announced, (std::vector<vltItemPtr>{second, nullptr, item}));
    EXPECT_EQ(controller.item(), item);
}

TEST_F(InspectorColumnTest, ANewAlbumKeepsItsItemOrShowsItsFirst) {
    auto second = importPhoto(testing_support::makeSolidImage(60, 40, 0x336699));
    auto other = vltAlbum::album();
    other->setName("Other");
    vltAlbumController::controller().addAlbum(other);
    // This item goes only into "Other", so switching to that album has to pick it.
    auto elsewhere = vltItem::itemWithImage(testing_support::makeSolidImage(30, 30, 0x808080)).value();
    other->addItem(elsewhere);
    auto empty = vltAlbum::album();
    empty->setName("Empty");
    vltAlbumController::controller().addAlbum(empty);

    auto& controller = vlItemController::controller();
    std::vector<vltAlbumPtr> albums;
    kit::ScopedObserver observer("albumChanged", [&](const kit::Notification& note) {
        // Every albumChanged is expected to carry an album, so the value is dereferenced without a
        // check.
        albums.push_back(*note.userInfoValue<vltAlbumPtr>("album"));
    });
    controller.setItem(second);
    // Setting the album that is already current records no notification, which is why the expected
    // list below starts with other.
    controller.setAlbum(album());
    EXPECT_EQ(controller.item(), second) << "the item is in the album, which was already current";
    controller.setAlbum(other);
    EXPECT_EQ(controller.item(), elsewhere);
    controller.setAlbum(album());
    // Switching back to the first album shows its first item, the fixture's item, and not second,
    // even though second was shown there before.
    EXPECT_EQ(controller.item(), item) << "the first of the album";
    controller.setAlbum(empty);
    EXPECT_EQ(controller.item(), nullptr);
    EXPECT_EQ(albums, (std::vector<vltAlbumPtr>{other, album(), empty}));
}

// The column

TEST_F(InspectorColumnTest, ColumnStacksEveryFilterInPositionOrder) {
    // Each header is 44 high, starting at y 64, at x 1 with width 239. For example, Contrast at
    // index 4 sits at 64 + 4 * 44 = 240, and seven collapsed headers give a content height of 64 +
    // 308 = 372.
    showColumn();
    const std::vector<std::string> expected = {"Focus",         "Noise Reduction", "Shadows & Highlights",
                                               "White Balance", "Contrast",        "Color Balance",
                                               "Curves"};
    ASSERT_EQ(column->inspectors().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& inspector = column->inspectors()[i];
        EXPECT_EQ(inspector->name(), expected[i]);
        EXPECT_EQ(inspector->header()->frame(), Rect(1, 64 + 44.0 * double(i), 239, 44)) << expected[i];
        EXPECT_EQ(inspector->header()->superview(), column.get());
        EXPECT_EQ(inspector->view()->superview(), nullptr) << "collapsed";
    }
    EXPECT_EQ(column->contentSize(), (kit::Size{239, 64 + 44.0 * 7}));

    // One added later takes its place by position.
    auto early = std::make_shared<vltInspector>();
    early->setName("Early");
    early->setPosition(15);
    early->setView(std::make_shared<vltInspectorView>());
    column->addInspector(early);
    // A null inspector is ignored, so the count stays at eight.
    column->addInspector(nullptr);
    // Frames are only updated by a layout pass, so one is forced before reading them.
    window->layoutIfNeeded();
    ASSERT_EQ(column->inspectors().size(), 8u);
    EXPECT_EQ(column->inspectors()[1], early);
    EXPECT_EQ(early->header()->frame().minY(), 64 + 44);
    // Noise Reduction is pushed down one header, from 64 + 44 to 64 + 88.
    EXPECT_EQ(inspectorNamed("Noise Reduction")->header()->frame().minY(), 64 + 88);
}

TEST_F(InspectorColumnTest, RowsGrowTheirInspectorView) {
    showColumn();
    struct Case {
        const char* name;
        double height;
        std::size_t sliders;
    };
    // A view is 22 high above its rows plus 45 per slider row, so Color Balance gets 22 + 3 * 45 =
    // 157. Curves has no slider rows but still grows by 120.
    const Case cases[] = {{"Focus", 22 + 45, 1},
                          {"Contrast", 22 + 90, 2},
                          {"Color Balance", 22 + 135, 3},
                          {"Curves", 22 + 120, 0}};
    for (const Case& c : cases) {
        auto inspector = inspectorNamed(c.name);
        EXPECT_EQ(inspector->view()->frame().size, (kit::Size{239, c.height})) << c.name;
        auto sliders = slidersOf(*inspector);
        ASSERT_EQ(sliders.size(), c.sliders) << c.name;
        // Each row sits at x 12 with width 215 and height 23, spaced 45 apart; Color Balance's
        // third row is at y 22 + 90 = 112.
        for (std::size_t i = 0; i < sliders.size(); ++i)
            EXPECT_EQ(sliders[i]->frame(), Rect(12, 22 + 45.0 * double(i), 215, 23)) << c.name << " " << i;
    }
    auto contrast = slidersOf(*inspectorNamed("Contrast"));
    EXPECT_EQ(contrast[0]->minimum(), 0);
    EXPECT_EQ(contrast[0]->maximum(), 2);
    EXPECT_EQ(contrast[0]->value(), 1);
    // The second Contrast row is the one other tests read as "brightness", centred on zero.
    EXPECT_EQ(contrast[1]->minimum(), -0.5);
    EXPECT_EQ(contrast[1]->maximum(), 0.5);
    EXPECT_NE(contrast[0]->minimumValueImage(), nullptr);
    EXPECT_NE(contrast[0]->maximumValueImage(), nullptr);
}

TEST_F(InspectorColumnTest, TappingAHeaderExpandsItsInspectorIntoViewAndTappingAgainCollapsesIt) {
    showColumn();
    auto contrast = inspectorNamed("Contrast");
    auto colorBalance = inspectorNamed("Color Balance");
    // Taken while everything is collapsed, so the shift after expanding can be checked against the
    // 112-point height of the Contrast view.
    double below = colorBalance->header()->frame().minY();

    // An x of 60 hits the body of the header; 220 at the right end hits the undo control instead,
    // as later tests show.
    tapHeader("Contrast", 60);
    EXPECT_NE(contrast->isExpanded(), 0);
    Rect header = contrast->header()->frame();
    EXPECT_EQ(contrast->view()->superview(), column.get());
    // The expanded view is inserted directly below its own header at the column's width, and
    // everything after it moves down by its height.
    EXPECT_EQ(contrast->view()->frame(), Rect(1, header.maxY(), 239, 112));
    EXPECT_EQ(colorBalance->header()->frame().minY(), below + 112);
    // The collapsed content height is 372, plus the 112-point view, giving 484.
    EXPECT_EQ(column->contentSize().height, 64 + 44 * 7 + 112);
    // The disclosure triangle turns a quarter turn to point down while the inspector is open.
    EXPECT_EQ(contrast->header()->disclosureTriangle()->transform(),
              kit::AffineTransform::rotation(M_PI / 2));

    // The opened inspector slides into view: the header and every row.
    settle();
    // Once the scroll animation has finished, the column has scrolled far enough for both the
    // header and the bottom row to sit inside a 320-point-tall visible area.
    double offset = column->contentOffset().y;
    EXPECT_GT(offset, 0);
    EXPECT_LE(contrast->view()->frame().maxY(), offset + 320);
    EXPECT_GE(header.minY(), offset);

    tapHeader("Contrast", 60);
    EXPECT_EQ(contrast->isExpanded(), 0);
    EXPECT_EQ(contrast->view()->superview(), nullptr);
    EXPECT_EQ(colorBalance->header()->frame().minY(), below);
    EXPECT_EQ(contrast->header()->disclosureTriangle()->transform(), kit::AffineTransform());
}

TEST_F(InspectorColumnTest, ADoubleTapCountsAsItsFirstTapOnly) {
    showColumn();
    auto focus = inspectorNamed("Focus");
    Point point = onScreen(*focus->header(), {60, 22});
    // Each tap is held for 0.05 and followed by a 0.1 gap, so the second tap counts as the second
    // of a double tap. Only the first tap toggles the inspector, leaving it open.
    for (int tapCount = 0; tapCount < 2; ++tapCount) {
        finger(Touch::Phase::began, point);
        clock->advance(0.05);
        finger(Touch::Phase::ended, point);
        clock->advance(0.1);
    }
    window->layoutIfNeeded();
    EXPECT_NE(focus->isExpanded(), 0);

    // Three quick taps: the first toggles, the rest are multiple taps.
    clock->advance(1);
    for (int tapCount = 0; tapCount < 3; ++tapCount) {
        finger(Touch::Phase::began, point);
        clock->advance(0.05);
        finger(Touch::Phase::ended, point);
        clock->advance(0.1);
    }
    // The first of the three taps collapses the inspector again, and the other two change nothing.
    EXPECT_EQ(focus->isExpanded(), 0);
}

TEST_F(InspectorColumnTest, ADragThatStartsOnAHeaderScrollsTheColumnInsteadOfTapping) {
    showColumn();
    auto contrast = inspectorNamed("Contrast");
    Point start = onScreen(*contrast->header(), {60, 22});
    // A 60-point upward drag that starts on a header becomes a scroll, not a tap. The header also
    // goes back to its resting tint instead of staying lit.
    drag(start, {start.x, start.y - 60});
    settle();
    EXPECT_GT(column->contentOffset().y, 0);
    EXPECT_EQ(contrast->isExpanded(), 0);
    EXPECT_EQ(contrast->header()->backgroundColor(), (kit::Color{0, 0, 0, 0.25}));
}

TEST_F(InspectorColumnTest, AHeaderLightsUpWhileTouched) {
    showColumn();
    auto header = inspectorNamed("Focus")->header();
    Point point = onScreen(*header, {60, 22});
    finger(Touch::Phase::began, point);
    // Touching down lights the header at once, before any tap is recognised.
    EXPECT_EQ(header->backgroundColor(), kit::Color::fromHSB(0.6, 1, 1));
    // A cancelled touch restores the resting colour and does not toggle the inspector.
    finger(Touch::Phase::cancelled, point);
    EXPECT_EQ(header->backgroundColor(), (kit::Color{0, 0, 0, 0.25}));
    EXPECT_EQ(inspectorNamed("Focus")->isExpanded(), 0);
}

// Sliders edit the current item

TEST_F(InspectorColumnTest, DraggingTheContrastSliderEditsTheStoredPresetAndThePreview) {
    showColumn();
    tapHeader("Contrast", 60);
    settle();
    auto slider = contrastSlider();
    std::uint32_t before = item->preview()->rgbAt(10, 10);

    Point leftEnd = sliderPoint(*slider, 0);
    // The drag ends 30 points past the left end, so the value is clamped to the row's minimum of
    // 0.
    drag(sliderPoint(*slider, 0.5), {leftEnd.x - 30, leftEnd.y});
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(contrastOf(item)->valueForKey("contrast"), 0);
    EXPECT_EQ(contrastOf(item)->valueForKey("brightness"), 0) << "the other row is untouched";
    // Waits for at least one fresh render of the preview, so the pixel checks below see the edit.
    EXPECT_GE(waitForPreview(item), 1);

    // Contrast 0 turns every pixel to middle grey, stored with the item.
    EXPECT_NE(before, 0x808080u);
    EXPECT_EQ(item->preview()->rgbAt(10, 10), 0x808080u);
    EXPECT_EQ(item->preview()->rgbAt(200, 150), 0x808080u);
    kit::PlistValue stored = storedPreset(*item, "Contrast");
    // Each find is guarded, so a stored preset with no "values" entry fails the assertion instead
    // of dereferencing null.
    const kit::PlistValue* number = stored.find("values") ? stored.find("values")->find("contrast") : nullptr;
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(number->find("value")->asReal(), 0.0);
}

TEST_F(InspectorColumnTest, TheUndoControlResetsAndRestoresThePreset) {
    showColumn();
    tapHeader("Contrast", 60);
    settle();
    auto header = inspectorNamed("Contrast")->header();
    auto slider = contrastSlider();
    // The undo control is fully transparent while the preset has no edits.
    EXPECT_EQ(header->undoLayer()->opacity(), 0) << "nothing to undo yet";

    drag(sliderPoint(*slider, 0.5), sliderPoint(*slider, 0.75));
    double edited = slider->value();
    // Moving from fraction 0.5 to 0.75 of the 0 to 2 range moves the value from 1 to 1.5.
    ASSERT_NEAR(edited, 1.5, 0.01);
    waitForPreview(item);
    EXPECT_EQ(header->undoLayer()->opacity(), 0.75);
    EXPECT_FALSE(isMirrored(*header->undoLayer()));

    // Reset: the defaults show, the user's number is held and stored.
    tapHeader("Contrast", 220);
    settle();
    auto preset = contrastOf(item);
    EXPECT_TRUE(preset->canRedo());
    EXPECT_EQ(preset->valueForKey("contrast"), 1);
    EXPECT_EQ(slider->value(), 1);
    EXPECT_EQ(header->undoLayer()->opacity(), 0.75);
    EXPECT_TRUE(isMirrored(*header->undoLayer()));
    EXPECT_NE(inspectorNamed("Contrast")->isExpanded(), 0) << "the tap was on the control, not the header";
    waitForPreview(item);
    kit::PlistValue stored = storedPreset(*item, "Contrast");
    EXPECT_EQ(stored.find("Can Redo")->asBool(), true);
    // What is stored is the user's edited value together with the redo flag, not the default value
    // that is shown.
    EXPECT_NEAR(*stored.find("values")->find("contrast")->find("value")->asReal(), edited, 1e-6);

    // Restore.
    tapHeader("Contrast", 220);
    settle();
    EXPECT_FALSE(preset->canRedo());
    EXPECT_EQ(preset->valueForKey("contrast"), float(edited));
    EXPECT_EQ(slider->value(), float(edited));
    EXPECT_FALSE(isMirrored(*header->undoLayer()));
    EXPECT_EQ(header->undoLayer()->opacity(), 0.75);
}

TEST_F(InspectorColumnTest, TheRightEndOfAHeaderWithoutEditsStillToggles) {
    showColumn();
    // With no edits to undo, the right end behaves like the rest of the header and only expands
    // the inspector.
    tapHeader("Contrast", 220);
    EXPECT_NE(inspectorNamed("Contrast")->isExpanded(), 0);
    EXPECT_FALSE(contrastOf(item)->canRedo());
}

TEST_F(InspectorColumnTest, ChangingTheCurrentItemMovesEverySliderToItsValues) {
    auto second = importPhoto(testing_support::makeSolidImage(60, 40, 0x336699));
    // The second item is given its own values before the column is shown, so switching to it has
    // to move the sliders.
    contrastOf(second)->setValueForKey(0.5, "contrast");
    second->presetForFilter("Color Balance")->setValueForKey(-0.25, "green");
    showColumn();
    tapHeader("Contrast", 60);
    settle();
    auto contrast = contrastSlider();
    // Index 1 is the "green" row of Color Balance.
    auto green = slidersOf(*inspectorNamed("Color Balance"))[1];
    auto contrastHeader = inspectorNamed("Contrast")->header();

    vlItemController::controller().setItem(second);
    // The thumb slides there.
    ui_testing::advance(kit::Slider::valueAnimationDuration / 2);
    EXPECT_FALSE(contrast->thumbLayer()->animationKeys().empty());
    settle();
    EXPECT_EQ(contrast->value(), 0.5);
    EXPECT_EQ(green->value(), -0.25);
    // The second item has an edit to Contrast, so its undo control shows.
    EXPECT_EQ(contrastHeader->undoLayer()->opacity(), 0.75);

    // The slider now edits the second item only.
    drag(sliderPoint(*contrast, 0.25), sliderPoint(*contrast, 0.5));
    EXPECT_EQ(contrastOf(second)->valueForKey("contrast"), float(contrast->value()));
    EXPECT_NE(contrast->value(), 0.5);
    EXPECT_EQ(contrastOf(item)->valueForKey("contrast"), 1);

    vlItemController::controller().setItem(item);
    settle();
    EXPECT_EQ(contrast->value(), 1);
    EXPECT_EQ(green->value(), 0);
    // Back on the unedited item, every slider returns to its default and the undo control is
    // hidden again.
    EXPECT_EQ(contrastHeader->undoLayer()->opacity(), 0);
}

TEST_F(InspectorColumnTest, WithoutACurrentItemTheSlidersAreOff) {
    showColumn();
    tapHeader("Contrast", 60);
    settle();
    vlItemController::controller().setItem(nullptr);
    auto slider = contrastSlider();
    EXPECT_FALSE(slider->isEnabled());
    // With no current item the slider is disabled, so this drag leaves it at 1.
    drag(sliderPoint(*slider, 0.5), sliderPoint(*slider, 0));
    EXPECT_EQ(slider->value(), 1);
    // With no item there is no edit to reset, so the right end just collapses the open inspector.
    tapHeader("Contrast", 220);
    EXPECT_EQ(inspectorNamed("Contrast")->isExpanded(), 0);

    vlItemController::controller().setItem(item);
    EXPECT_TRUE(slider->isEnabled());
}

// Drawing

TEST_F(InspectorColumnTest, HeadersShowTheirNameTheirTriangleAndTheirUndoControl) {
    showColumn();
    // Contrast gets an edit before rendering, so its undo control is drawn and Focus's is not.
    contrastOf(item)->setValueForKey(1.5, "contrast");
    tapHeader("Contrast", 60);
    settle();
    kit::Frame frame = render(2);
    auto pixel = [&](vltInspector& inspector, Point point) {
        Point screen = onScreen(*inspector.header(), point);
        // A point in the header is mapped to the window and then doubled, to match the frame
        // rendered at scale 2.
        return edit_testing::brightness(frame.pixelAt(int(screen.x * 2), int(screen.y * 2)));
    };
    auto contrast = inspectorNamed("Contrast");
    auto focus = inspectorNamed("Focus");
    // A plain spot in the Focus header serves as the reference brightness for the probes below.
    int background = pixel(*focus, {100, 35});

    // The triangle: pointing right while collapsed, down while expanded.
    EXPECT_GT(pixel(*focus, {15.5, 25.5}), background + 40) << "left edge of a right-pointing triangle";
    EXPECT_LT(pixel(*focus, {24, 17}), background + 10);
    EXPECT_GT(pixel(*contrast, {24, 17}), background + 40) << "top edge of a down-pointing triangle";
    EXPECT_LT(pixel(*contrast, {15.5, 25.5}), background + 10);

    // The name, inside its box and nowhere below the header's middle.
    auto brightestIn = [&](vltInspector& inspector, Rect box) {
        // Steps of half a point visit every frame pixel at scale 2.
        int brightest = 0;
        for (double y = box.minY(); y < box.maxY(); y += 0.5)
            for (double x = box.minX(); x < box.maxX(); x += 0.5)
                brightest = std::max(brightest, pixel(inspector, {x, y}));
        return brightest;
    };
    // The name must be drawn inside the box from y 12 to 27, and nothing may show in the band from
    // y 30 to 42.
    EXPECT_GT(brightestIn(*focus, Rect(40, 12, 60, 15)), 150);
    EXPECT_LT(brightestIn(*focus, Rect(40, 30, 150, 12)), background + 10);

    // The undo control shows for the edited filter only.
    EXPECT_GT(brightestIn(*contrast, Rect(206, 14, 28, 15)), 120);
    EXPECT_LT(brightestIn(*focus, Rect(206, 14, 28, 15)), background + 10);
}

TEST_F(InspectorColumnTest, TheInspectorSliderDrawsItsEndPicturesInSquaresOfItsHeight) {
    auto solid = [](double red, double blue) {
        // Makes a 10-point square picture at scale 2 painted in one colour.
        return kit::Picture::draw(kit::Size{10, 10}, 2,
                                  [=](cairo_t* cairo) {
                                      cairo_set_source_rgba(cairo, red, 0, blue, 1);
                                      cairo_paint(cairo);
                                  })
            .value();
    };
    auto slider = std::make_shared<vltSlider>(Rect(40, 100, 215, 23));
    slider->setMinimumValueImage(solid(1, 0));
    slider->setMaximumValueImage(solid(0, 1));
    backdrop->addSubview(slider);
    kit::Frame frame = render(2);
    // Each 10-point picture fills a 23-point square one point above the slider, (40, 99) and (232, 99), as
    // far as the slider's own bounds show it: probed inside its edges and just beyond them (frame pixels).
    const std::uint32_t red = 0xffff0000, blue = 0xff0000ff;
    // The left square spans frame pixels 80 to 125 across and 198 to 243 down, so (81, 201) and
    // (124, 241) fall inside it. Below it, pixel 245 is past the square but still inside the
    // slider, whose bottom is at 246. To its right, x 128 lies beyond the square's last column at
    // 125.
    EXPECT_EQ(frame.pixelAt(81, 201), red);
    EXPECT_EQ(frame.pixelAt(124, 241), red);
    auto reddish = [&](int x, int y) { return (frame.pixelAt(x, y) >> 16 & 0xff) > 0x80; };
    EXPECT_FALSE(reddish(100, 245)) << "the square ends a point above the slider's bottom";
    EXPECT_FALSE(reddish(128, 220)) << "right of the square";
    // The right square starts at point 232, which covers frame pixels 464 to 509; the probes at
    // 466 and 508 fall inside it, and 462 lies to its left.
    EXPECT_EQ(frame.pixelAt(466, 201), blue);
    EXPECT_EQ(frame.pixelAt(508, 241), blue);
    EXPECT_NE(frame.pixelAt(462, 220), blue) << "left of the square";
    // The track keeps clear of both 23-point end squares.
    EXPECT_GE(slider->trackRect().minX(), 23);
    EXPECT_LE(slider->trackRect().maxX(), 215 - 23);
}

} // namespace
