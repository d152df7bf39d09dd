/*
 * Checks the edit screen's controller. Each tab slides its panel in from one side and retitles the
 * screen. Panel controllers receive appearance messages in order and after a delay. Entering and
 * leaving prepare the photo and rewrite stale renditions, and arrow keys, the mouse wheel and an
 * unreadable photo are handled. ProcessControllerTest reads a panel's animated position and the
 * navigation bar's title, and swaps in RecordingPanelController instances whose journals record
 * each message; these must be installed before the screen opens to catch its first messages.
 */
#include "EditScreenTestSupport.h"
#include "UiTestSupport.h"

#include "imaging/vlPreset.h"
#include "kit/compositing/Layer.h"
#include "kit/display/HeadlessDisplay.h"
#include "kit/display/WindowHost.h"
#include "kit/interface/NavigationBar.h"
#include "kit/interface/TabBarItem.h"
#include "ui/vlSubTransitionView.h"
#include "ui/vlTabs.h"
#include "ui/vlView.h"

#include <gtest/gtest.h>

namespace {

using edit_testing::EditScreenTest;
using edit_testing::RecordingPanelController;
using Journal = std::vector<std::string>;
using kit::Point;
using Panel = vlProcessController::Panel;

class ProcessControllerTest : public EditScreenTest {
protected:
    /// The x at which the panel's slide shows its centre now.
    double panelCentreX(Panel tag) const {
        // presentationValue gives the position as it is shown mid-animation rather than its
        // target, so the start of a slide can be measured.
        auto position = process->panel(tag)->layer()->presentationValue("position");
        return std::get<Point>(*position).x;
    }
    std::string barTitle() const { return navigation()->navigationBar()->topItem()->title(); }

    std::shared_ptr<RecordingPanelController> recordPanel(Panel tag) {
        auto recorder = std::make_shared<RecordingPanelController>();
        // Replaces the panel's controller; call this before openEditScreen to see the opening
        // messages.
        process->setPanelController(tag, recorder);
        return recorder;
    }
};

TEST_F(ProcessControllerTest, EachTabSlidesItsPanelInFromItsSideAndTitlesTheScreen) {
    openEditScreen();
    EXPECT_EQ(process->transitionView()->view(), process->panel(vlProcessController::adjustPanel));
    EXPECT_EQ(barTitle(), "Adjust");
    ASSERT_TRUE(
        process->processView()->isDescendantOf(process->panel(vlProcessController::adjustPanel).get()));

    struct Case {
        Panel tag;
        const char* title;
        double enteringX; // the new panel's centre as the slide starts
    };
    // The panels run adjust, crop, send from left to right. A panel to the right of the shown one
    // enters centred at 360 (240 + 120), one to its left at -120, and every slide ends at 120.
    const Case cases[] = {
        {vlProcessController::sendPanel, "Send", 360},  // from the right
        {vlProcessController::cropPanel, "Crop", -120}, // further left: from the left
        {vlProcessController::adjustPanel, "Adjust", -120},
        {vlProcessController::cropPanel, "Crop", 360},
    };
    for (const Case& change : cases) {
        SCOPED_TRACE(change.title);
        // Remembered so the panel left behind can be checked as hidden after the slide.
        Panel old = process->shownPanel();
        tapTab(change.tag);
        EXPECT_EQ(process->shownPanel(), change.tag);
        EXPECT_EQ(process->title(), change.title);
        EXPECT_EQ(barTitle(), change.title);
        EXPECT_EQ(process->transitionView()->view(), process->panel(change.tag));
        EXPECT_NEAR(panelCentreX(change.tag), change.enteringX, 1e-6);
        settle();
        EXPECT_NEAR(panelCentreX(change.tag), 120, 1e-6);
        EXPECT_TRUE(process->panel(old)->isHidden());
        EXPECT_FALSE(process->panel(change.tag)->isHidden());
    }
}

TEST_F(ProcessControllerTest, PanelControllersHearTheWillMessagesAtOnceAndTheDidMessagesAfterTwoTenths) {
    auto adjust = recordPanel(vlProcessController::adjustPanel);
    auto crop = recordPanel(vlProcessController::cropPanel);
    openEditScreen();
    EXPECT_EQ(adjust->journal, (Journal{"willAppear animated", "didAppear animated"}));
    adjust->journal.clear();

    tapTab(vlProcessController::cropPanel);
    EXPECT_EQ(adjust->journal, Journal{"willDisappear animated"});
    EXPECT_EQ(crop->journal, Journal{"willAppear animated"});
    // The check runs 0.02 s before didMessageDelay and again 0.01 s after it.
    ui_testing::advance(vlProcessController::didMessageDelay - 0.02);
    EXPECT_EQ(crop->journal.size(), 1u) << "not yet";
    ui_testing::advance(0.03);
    EXPECT_EQ(adjust->journal, (Journal{"willDisappear animated", "didDisappear animated"}));
    EXPECT_EQ(crop->journal, (Journal{"willAppear animated", "didAppear animated"}));

    // The screen passes its own comings and goings to the panel shown.
    leaveEditScreen();
    // Leaving sends its will and did messages only to crop, the panel shown; adjust keeps its two
    // earlier entries.
    EXPECT_EQ(crop->journal, (Journal{"willAppear animated", "didAppear animated", "willDisappear animated",
                                      "didDisappear animated"}));
    EXPECT_EQ(adjust->journal.size(), 2u);
}

TEST_F(ProcessControllerTest, OverAnotherSplitScreenTheScreenHasAppearedOnlyWhenItsPanelHasSlidIn) {
    ui_testing::Journal journal;
    auto browser = std::make_shared<ui_testing::SplitScreen>("Browser", journal, 240);
    // A recording split screen is pushed first, so the edit screen arrives over it.
    navigation()->pushViewController(browser, true);
    settle();
    auto adjust = recordPanel(vlProcessController::adjustPanel);

    navigation()->pushViewController(process, true);
    EXPECT_EQ(adjust->journal, Journal{"willAppear animated"});
    EXPECT_FALSE(navigation()->canDoSomething()) << "busy while the panel slides";
    // There is no didAppear at 0.3 s; by 0.35 s the panel has slid in and the navigation accepts
    // actions again.
    ui_testing::advance(0.3);
    EXPECT_EQ(adjust->journal.size(), 1u);
    ui_testing::advance(0.05);
    EXPECT_EQ(adjust->journal, (Journal{"willAppear animated", "didAppear animated"}));
    EXPECT_TRUE(navigation()->canDoSomething());
    EXPECT_EQ(splitsOf(item), 1);
}

TEST_F(ProcessControllerTest, ChoosingTheTabShownChangesNothing) {
    auto adjust = recordPanel(vlProcessController::adjustPanel);
    openEditScreen();
    adjust->journal.clear();
    // Tapping the tab of the panel already shown sends no messages, starts no slide and adds no
    // animation.
    tapTab(vlProcessController::adjustPanel);
    settle();
    EXPECT_TRUE(adjust->journal.empty());
    EXPECT_FALSE(process->transitionView()->isSliding());
    EXPECT_TRUE(process->panel(vlProcessController::adjustPanel)->layer()->animationKeys().empty());
    EXPECT_EQ(barTitle(), "Adjust");
}

TEST_F(ProcessControllerTest, EnteringPreparesThePhotoAndHidesTheOpenViewUntilTheScreenLeaves) {
    auto openView = std::make_shared<kit::View>(kit::Rect(70, 280, 100, 30));
    strip()->addSubview(openView);
    strip()->setOpenView(openView);
    EXPECT_EQ(splitsOf(item), 0);

    navigation()->pushViewController(process, true);
    EXPECT_EQ(openView->alpha(), 0) << "gone as the slide starts";
    settle();
    EXPECT_EQ(splitsOf(item), 1) << "setup splits the photo before the first edit";

    // The open view is back at full alpha as soon as the pop starts, before anything settles.
    navigation()->navigationBar()->popItem(true);
    EXPECT_EQ(openView->alpha(), 1);
    settle();
}

TEST_F(ProcessControllerTest, LeavingRewritesTheRenditionsTheEditMadeStale) {
    openEditScreen();
    auto thumbBefore = kit::readFile(item->thumbPath()).value();
    auto microthumbBefore = kit::readFile(item->microthumbPath()).value();
    // Changing a setting marks the thumb as stale, which the assertion confirms before the screen
    // is left.
    item->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    ASSERT_TRUE(item->ignoreThumbFile());

    leaveEditScreen();
    EXPECT_FALSE(item->ignorePreviewFile());
    EXPECT_FALSE(item->ignoreThumbFile());
    EXPECT_FALSE(item->ignoreMicrothumbFile());
    EXPECT_NE(kit::readFile(item->thumbPath()).value(), thumbBefore) << "the grid shows the edit";
    EXPECT_NE(kit::readFile(item->microthumbPath()).value(), microthumbBefore) << "so does the home screen";
    // The stale flag is also gone from the properties file on disk.
    auto stored = kit::readPropertyListFile(item->path() + "/properties").value();
    EXPECT_EQ(stored.find("Ignore Thumb File"), nullptr);
}

TEST_F(ProcessControllerTest, ArrowKeysPageThroughThePhotosOnlyWhileTheScreenIsShown) {
    auto items = importSolidPhotos({0x808080, 0x404040});
    openEditScreen();
    struct Step {
        const char* key;
        std::size_t shown;
    };
    // The first right arrow is checked on its own, for the photo being split.
    window->handleKey("right");
    settle();
    EXPECT_EQ(splitsOf(items[1]), 1) << "a photo paged to by key is prepared like one swiped to";
    // Starting on photo 1, right twice stops at the last photo, up changes nothing, and left stops
    // at the first; the offset is 241 per photo.
    const Step steps[] = {{"right", 2}, {"right", 2}, {"left", 1}, {"up", 1}, {"left", 0}, {"left", 0}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key);
        window->handleKey(step.key);
        settle();
        EXPECT_EQ(vlItemController::controller().item(), items[step.shown]);
        EXPECT_EQ(strip()->contentOffset().x, 241.0 * double(step.shown));
    }

    // While a panel controller is set on the strip, the arrows leave the photo alone.
    strip()->setController(std::make_shared<RecordingPanelController>());
    window->handleKey("right");
    settle();
    EXPECT_EQ(vlItemController::controller().item(), items[0])
        << "a panel that takes the photo's touches holds it";
    strip()->setController(nullptr);

    leaveEditScreen();
    window->handleKey("right");
    settle();
    EXPECT_EQ(vlItemController::controller().item(), items[0]) << "the home screen takes no arrows";
}

TEST_F(ProcessControllerTest, TheMouseWheelScrollsTheInspectorColumn) {
    openEditScreen();
    const auto& column = process->processView();
    // The column must be taller than its bounds, or there would be nothing for the wheel to
    // scroll.
    ASSERT_GT(column->contentSize().height, column->bounds().size.height);
    kit::HeadlessDisplay display;
    // The headless host passes raw input events to the window as if they came from a display.
    kit::WindowHost host(*window, display, kit::RunLoop::main());
    // Turning the wheel towards the user shows what lies below.
    host.handle(kit::InputEvent::scroll({360, 200}, 0, -40));
    EXPECT_EQ(column->contentOffset().y, 40);
    // x 120 is over the photo on the left, whereas x 360 above was over the column on the right.
    host.handle(kit::InputEvent::scroll({120, 200}, 0, -40));
    EXPECT_EQ(column->contentOffset().y, 40) << "over the photo the wheel leaves the column alone";
}

TEST_F(ProcessControllerTest, APhotoThatCannotBeReadIsRefusedForEditingWithALogLine) {
    auto broken = importBrokenItem("Item 900");
    vlItemController::controller().setItem(broken);
    openEditScreen();
    EXPECT_TRUE(logged("ERROR: Item 900 cannot be edited: its photo cannot be read"));
    column = process->processView();
    EXPECT_FALSE(column->isUserInteractionEnabled());
    EXPECT_LT(column->alpha(), 1);
    tapHeader("Contrast");
    // isExpanded stays 0 because the tap never reached the header.
    EXPECT_EQ(inspectorNamed("Contrast")->isExpanded(), 0) << "the column takes no touches";

    // Choosing a readable photo again re-enables the column and brings back full alpha.
    vlItemController::controller().setItem(item);
    EXPECT_TRUE(column->isUserInteractionEnabled()) << "a readable photo is edited again";
    EXPECT_EQ(column->alpha(), 1);
}

} // namespace
