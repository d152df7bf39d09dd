/*
 * Drives vlNavigation through the NavigationTest fixture, whose screen and splitScreen controllers
 * write their life cycle messages to a shared journal and whose advance and now step and read the
 * time that animations and timers follow. A push or pop hands the new view to a vlTransitionView,
 * which slides the old and new views by animating their layers' position; once finishDelay has
 * passed the old view is hidden and canDoSomething turns true again. Split screens share static
 * views from vlSplitViewController, so a change between two of them slides only the right-hand
 * panel. Pushes and pops asked for while a slide runs are held and made after it, and the bar's
 * items must end up matching the stack.
 */
#include "kit/compositing/Animation.h"
#include "kit/compositing/Layer.h"
#include "kit/compositing/TimingFunction.h"
#include "kit/interface/NavigationBar.h"
#include "ui/vlNavigation.h"
#include "ui/vlSplitImageView.h"
#include "ui/vlSplitViewController.h"
#include "ui/vlSubTransitionView.h"
#include "ui/vlTransitionView.h"

#include "UiTestSupport.h"
#include "tests/kit/compositing/LayerTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

namespace {

using kit::Point;
using kit::Rect;
using ui_testing::Journal;
using ui_testing::NavigationTest;

// expectSlide samples the motion at its start, its midpoint and this end; the layer animation
// itself lasts 1.5 s, as the push test checks.
constexpr double slideEnd = 0.3;     // the motion ends at key time 0.2 of 1.5 s
// The push test shows that 0.32 s is not yet enough and 0.33 s is, so tests advance by exactly
// this to cross the finish.
constexpr double finishDelay = 0.33; // the old view is hidden and the navigation idle again

/// A slide's centre x half way through its motion: the first segment is eased in.
double halfWay(double from, double to) {
    // Uses the ease-in curve's value at half time, so for a slide from 240 to −240 the expected
    // centre is 240 − 480 × easeIn(0.5), not the linear 0.
    return from + (to - from) * kit::TimingFunction::easeIn().valueAt(0.5);
}

/// Expects view to slide from x fromX to x toX along y = 160 from start on.
void expectSlide(const kit::View& view, double start, double fromX, double toX) {
    // The y of 160 is the middle of the 320-point-high areas that every view here lives in.
    const double times[] = {start, start + slideEnd / 2, start + slideEnd};
    const double xs[] = {fromX, halfWay(fromX, toX), toX};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(times[i] - start);
        // presentationValue gives an optional variant that is dereferenced and read as a Point, so
        // the position key must hold a point at each sampled time.
        Point at = std::get<Point>(*view.layer()->presentationValue("position", times[i]));
        EXPECT_NEAR(at.x, xs[i], 1e-6);
        EXPECT_NEAR(at.y, 160, 1e-9);
    }
}

// The first screen is placed with no animation keys on its layer, yet its didAppear still reports
// animated, as did messages do throughout these tests.
TEST_F(NavigationTest, FirstPushShowsItsViewWithoutSlideAndIsIdleAtOnce) {
    auto home = screen("Home");
    navigation->pushViewController(home, false);

    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_EQ(navigation->view()->view(), home->view());
    EXPECT_FALSE(navigation->view()->isSliding());
    EXPECT_TRUE(home->view()->layer()->animationKeys().empty());
    EXPECT_EQ(journal, (Journal{"Home willAppear still", "Home didAppear animated"}));
    EXPECT_EQ(navigation->visibleViewController(), home);
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_EQ(home->navigationController(), navigation.get());
    EXPECT_EQ(barTitles(), std::vector<std::string>{"Home"});
}

TEST_F(NavigationTest, PushSlidesTheNewScreenInFromTheRightAndHidesTheOldOneAfterwards) {
    auto home = screen("Home");
    auto albums = screen("Albums");
    navigation->pushViewController(home, false);
    const double start = now();
    navigation->pushViewController(albums, true);

    EXPECT_FALSE(navigation->canDoSomething());
    EXPECT_EQ(navigation->view()->view(), albums->view());
    EXPECT_EQ(navigation->view()->oldView(), home->view());
    EXPECT_EQ(navigation->view()->subviews().front(), albums->view())
        << "the new screen goes in at the bottom";
    EXPECT_EQ(albums->view()->layer()->animation("position")->duration(), 1.5);
    // On a 480-wide area the leaving screen moves from the centre 240 to the left place −240,
    // while the new one comes from the right place 720 to 240.
    expectSlide(*home->view(), start, 240, -240);
    expectSlide(*albums->view(), start, 720, 240);

    // One hundredth of a second before the finish the old screen is still shown and the navigation
    // is still busy.
    advance(finishDelay - 0.01);
    EXPECT_FALSE(home->view()->isHidden());
    EXPECT_FALSE(navigation->canDoSomething());
    advance(0.01);
    EXPECT_TRUE(home->view()->isHidden()) << "hidden, not removed";
    EXPECT_EQ(home->view()->superview(), navigation->view().get());
    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_EQ(navigation->topViewController(), home) << "the root, not the visible screen";
    EXPECT_EQ(navigation->visibleViewController(), albums);
}

// Handing the transition view the view it already shows must neither restart the slide nor end the
// running one, with or without the extra arguments.
TEST_F(NavigationTest, SettingTheViewAlreadyShownStartsNoSlideAndFinishesNothing) {
    auto home = screen("Home");
    auto albums = screen("Albums");
    navigation->pushViewController(home, false);
    navigation->pushViewController(albums, true);
    // The running slide is kept so that the test can check later that setting the same view adds
    // no new one.
    auto slide = albums->view()->layer()->animation("position");
    const auto before = journal;

    navigation->view()->setView(albums->view());
    EXPECT_FALSE(navigation->canDoSomething()) << "no finish: the navigation is still busy";
    navigation->view()->setView(albums->view(), "", false);
    EXPECT_EQ(albums->view()->layer()->animation("position"), slide) << "no new slide";
    EXPECT_EQ(navigation->view()->oldView(), home->view());
    EXPECT_EQ(journal, before);

    advance(finishDelay);
    EXPECT_TRUE(navigation->canDoSomething()) << "the first slide's timer still finishes";
}

// The centre place is half the view's width, truncated, and the left and right places subtract or
// add the area's width: 241 in 240 gives 120, −120 and 360, while a 480 view in a 240 area gives
// 240, 0 and 480.
TEST_F(NavigationTest, SlidePlacesAreCentresOfTheMovingViewInItsArea) {
    struct Case {
        double viewWidth, areaWidth;
        double left, centre, right;
    };
    const Case cases[] = {
        {480, 480, -240, 240, 720}, // a whole screen in the main area
        {240, 240, -120, 120, 360}, // a panel in the right half
        {241, 240, -120, 120, 360}, // halves are truncated
        {480, 240, 0, 240, 480},    // a wider view keeps its own centre offset
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.viewWidth) + " in " + std::to_string(c.areaWidth));
        kit::View view(Rect(0, 0, c.viewWidth, 320));
        kit::View area(Rect(0, 0, c.areaWidth, 320));
        EXPECT_EQ(vlTransitionView::replacePlace(vlTransitionView::leftPlace, view, area), c.left);
        EXPECT_EQ(vlTransitionView::replacePlace(vlTransitionView::centrePlace, view, area), c.centre);
        EXPECT_EQ(vlTransitionView::replacePlace(vlTransitionView::rightPlace, view, area), c.right);
    }
}

// The first push puts the split view in as a whole; the second changes only the panel inside
// subView, whose places are worked out on a 240-wide area, so the edit panel leaves from 120 to
// −120 and the crop panel enters from 360.
TEST_F(NavigationTest, SplitAfterSplitSlidesOnlyTheRightHalf) {
    auto home = screen("Home");
    auto edit = splitScreen("Edit");
    auto crop = splitScreen("Crop");
    navigation->pushViewController(home, false);
    navigation->pushViewController(edit, true);
    const auto& splitView = vlSplitViewController::splitView();
    const auto& subView = vlSplitViewController::subView();
    EXPECT_EQ(navigation->view()->view(), splitView) << "a split screen over an ordinary one slides whole";
    EXPECT_EQ(subView->view(), edit->view());
    EXPECT_TRUE(navigation->canDoSomething()) << "its panel was set without a slide, which finished at once";
    // Two seconds outlast the 1.5 s animations, so the next push starts from still layers.
    advance(2); // every animation over

    const Point photoAt = vlSplitViewController::splitImageView()->center();
    const double start = now();
    navigation->pushViewController(crop, true);
    EXPECT_FALSE(navigation->canDoSomething());
    EXPECT_EQ(navigation->view()->view(), splitView);
    EXPECT_TRUE(splitView->layer()->animationKeys().empty()) << "the main area stays still";
    EXPECT_TRUE(vlSplitViewController::splitImageView()->layer()->animationKeys().empty());
    EXPECT_EQ(vlSplitViewController::splitImageView()->center(), photoAt);
    EXPECT_EQ(subView->view(), crop->view());
    expectSlide(*edit->view(), start, 120, -120);
    expectSlide(*crop->view(), start, 360, 120);
    advance(finishDelay);
    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_TRUE(edit->view()->isHidden());
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Home", "Edit", "Crop"}));
}

// The three views come from static accessors, so every split controller shares them. The photo is
// 241 wide while the panel starts at x 240, so the two overlap by one point, and the panel comes
// later in subviews to be drawn on top.
TEST_F(NavigationTest, SplitViewsAreSharedAndLaidOutAsHalves) {
    const auto& splitView = vlSplitViewController::splitView();
    const auto& imageView = vlSplitViewController::splitImageView();
    const auto& subView = vlSplitViewController::subView();
    EXPECT_EQ(imageView, vlSplitImageView::view());
    EXPECT_EQ(imageView->frame(), Rect(0, 0, 241, 320));
    EXPECT_FALSE(imageView->clipsToBounds());
    EXPECT_TRUE(imageView->isPagingEnabled());
    EXPECT_EQ(subView->frame(), Rect(240, 0, 240, 320));
    EXPECT_TRUE(subView->clipsToBounds());
    EXPECT_EQ(splitView->frame(), Rect(0, 0, 480, 320));
    ASSERT_EQ(splitView->subviews().size(), 2u);
    EXPECT_EQ(splitView->subviews()[0], imageView);
    EXPECT_EQ(splitView->subviews()[1], subView) << "the panel lies above the photo's last column";
    vlSplitViewController split;
    EXPECT_TRUE(split.isSplitViewController());
    EXPECT_TRUE(split.shouldAutorotateToInterfaceOrientation(1));
    EXPECT_FALSE(split.shouldAutorotateToInterfaceOrientation(3));
}

// Both split screens are pushed and settled first; each step then pops one and checks which area
// slides: the panel when the screen below is also split, the whole area when it is ordinary.
TEST_F(NavigationTest, PopsSlideTheScreenBelowBackInFromTheLeft) {
    auto home = screen("Home");
    auto edit = splitScreen("Edit");
    auto crop = splitScreen("Crop");
    navigation->pushViewController(home, false);
    navigation->pushViewController(edit, true);
    advance(2);
    navigation->pushViewController(crop, true);
    advance(2);
    const auto& splitView = vlSplitViewController::splitView();
    const auto& subView = vlSplitViewController::subView();

    struct Step {
        const char* what;
        std::shared_ptr<vlViewController> popped;
        vlTransitionView* area; // the area that slides
        std::shared_ptr<kit::View> leaving, entering;
        double leavingTo, enteringFrom, enteringTo;
    };
    const Step steps[] = {
        {"split to split: only the panel", crop, subView.get(), crop->view(), edit->view(), 360, -120, 120},
        {"split to ordinary: the whole area", edit, navigation->view().get(), splitView, home->view(), 720,
         -240, 240},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const double start = now();
        // Leaving views start at the centre of their area: 120 in the 240-wide panel, 240 in the
        // 480-wide main area.
        const double leavingFrom = step.area == subView.get() ? 120 : 240;
        EXPECT_EQ(navigation->popViewController(true), step.popped);
        EXPECT_EQ(step.area->view(), step.entering);
        EXPECT_TRUE(step.area->isSliding());
        expectSlide(*step.leaving, start, leavingFrom, step.leavingTo);
        expectSlide(*step.entering, start, step.enteringFrom, step.enteringTo);
        if (step.area == subView.get()) {
            EXPECT_EQ(navigation->view()->view(), splitView) << "the main area is not touched";
            EXPECT_TRUE(splitView->layer()->animationKeys().empty());
        }
        advance(finishDelay);
        EXPECT_TRUE(navigation->canDoSomething());
        EXPECT_TRUE(step.leaving->isHidden());
        // The extra two seconds let the 1.5 s animation end before the next pop.
        advance(2);
    }
    EXPECT_EQ(navigation->visibleViewController(), home);
}

// Each change starts from an empty journal; the first list is what arrives during the call and the
// second what has arrived two seconds later, so did messages come only after the slide, except in
// the split-over-ordinary case, where the panel appears at once.
TEST_F(NavigationTest, LifeCycleMessagesComeInOrder) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Journal atOnce;     // right after the call
        Journal afterSlide; // once the slide is over
    };
    auto home = screen("Home");
    auto albums = screen("Albums");
    auto edit = splitScreen("Edit");
    auto crop = splitScreen("Crop");
    navigation->pushViewController(home, false);
    journal.clear();
    const Case cases[] = {
        {"push: the covered screen hears nothing",
         [&] { navigation->pushViewController(albums, true); },
         {"Albums willAppear animated"},
         {"Albums willAppear animated", "Albums didAppear animated"}},
        {"pop: the will messages carry the caller's flag, the did messages true",
         [&] { navigation->popViewController(false); },
         {"Albums willDisappear still", "Home willAppear still"},
         {"Albums willDisappear still", "Home willAppear still", "Albums didDisappear animated",
          "Home didAppear animated"}},
        {"split over ordinary: its panel appears before the slide is over",
         [&] { navigation->pushViewController(edit, false); },
         {"Edit willAppear still", "Edit didAppear animated"},
         {"Edit willAppear still", "Edit didAppear animated"}},
        {"split over split",
         [&] { navigation->pushViewController(crop, true); },
         {"Crop willAppear animated"},
         {"Crop willAppear animated", "Crop didAppear animated"}},
        {"split back to split",
         [&] { navigation->popViewController(true); },
         {"Crop willDisappear animated", "Edit willAppear animated"},
         {"Crop willDisappear animated", "Edit willAppear animated", "Crop didDisappear animated",
          "Edit didAppear animated"}},
        {"split back to ordinary",
         [&] { navigation->popViewController(true); },
         {"Edit willDisappear animated", "Home willAppear animated"},
         {"Edit willDisappear animated", "Home willAppear animated", "Edit didDisappear animated",
          "Home didAppear animated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal.clear();
        c.change();
        EXPECT_EQ(journal, c.atOnce);
        advance(2);
        EXPECT_EQ(journal, c.afterSlide);
        EXPECT_TRUE(navigation->canDoSomething());
    }
}

// A split screen over an ordinary one leaves the navigation idle while the whole area still slides; a
// pop then must not be finished early by that slide's timer.
TEST_F(NavigationTest, ChangeDuringAnEarlierSlideIsFinishedByItsOwnTimer) {
    auto home = screen("Home");
    auto edit = splitScreen("Edit");
    navigation->pushViewController(home, false);
    navigation->pushViewController(edit, true);
    ASSERT_TRUE(navigation->canDoSomething());
    advance(0.1);
    EXPECT_EQ(navigation->popViewController(true), edit);
    EXPECT_FALSE(home->view()->isHidden()) << "the screen coming back is shown";
    EXPECT_EQ(navigation->view()->oldView(), vlSplitViewController::splitView());
    // This reaches 0.33 s after the push but only 0.23 s after the pop, so only the push's timer
    // has fired.
    advance(finishDelay - 0.1);
    EXPECT_FALSE(navigation->canDoSomething()) << "the push's slide is not the pop's";
    EXPECT_FALSE(vlSplitViewController::splitView()->isHidden());
    // Now 0.33 s after the pop, the pop's own timer hides the split view.
    advance(0.1);
    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_TRUE(vlSplitViewController::splitView()->isHidden());
    EXPECT_FALSE(home->view()->isHidden());
}

// Popping an empty stack or the lone root gives nullptr and sends no messages, and pushing nullptr
// leaves the stack at one screen.
TEST_F(NavigationTest, TheRootScreenIsNotPopped) {
    auto home = screen("Home");
    EXPECT_EQ(navigation->popViewController(true), nullptr) << "an empty stack";
    navigation->pushViewController(home, false);
    journal.clear();
    EXPECT_EQ(navigation->popViewController(true), nullptr);
    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_EQ(navigation->visibleViewController(), home);
    EXPECT_TRUE(journal.empty());
    navigation->pushViewController(nullptr, true);
    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// WithButtons counts how often the navigation asks for its right button, showing that the
// navigation item is made on first request and reused afterwards.
TEST_F(NavigationTest, NavigationItemIsBuiltOnceFromTitleAndBarButtons) {
    class WithButtons : public ui_testing::Screen {
    public:
        using ui_testing::Screen::Screen;
        std::shared_ptr<kit::BarButtonItem> rightBarButtonItem() override {
            ++asked;
            return right;
        }
        int asked = 0;
        std::shared_ptr<kit::BarButtonItem> right =
            kit::BarButtonItem::withTitle("Save", kit::BarButtonItem::Style::done, {}, "");
    };
    auto album = std::make_shared<WithButtons>("New Album", journal, 480);
    navigation->pushViewController(album, false);
    auto item = navigation->navigationItemForVisibleController();
    ASSERT_TRUE(item);
    EXPECT_EQ(item, album->navigationItem());
    EXPECT_EQ(item->title(), "New Album");
    EXPECT_EQ(item->rightBarButtonItem(), album->right);
    EXPECT_EQ(item->leftBarButtonItem(), nullptr);
    EXPECT_EQ(navigation->navigationItemForVisibleController(), item);
    EXPECT_EQ(album->asked, 1) << "bar buttons are read once";
    EXPECT_EQ(navigation->navigationBar()->topItem(), item);
}

// The bar lies below the status bar, over every screen, and lets the screen show through.
TEST_F(NavigationTest, BarIsBlackTranslucentAtTwentyPointsAboveTheScreens) {
    auto home = screen("Home", kit::Color{1, 0, 0, 1});
    navigation->pushViewController(home, false);
    const auto& bar = navigation->navigationBar();
    // At y 20 with height 44 the bar covers y 20 up to 64, which is why row 65 must show the
    // screen's pure red.
    EXPECT_EQ(bar->frame(), Rect(0, 20, 480, 44));
    EXPECT_EQ(bar->style(), kit::NavigationBar::Style::blackTranslucent);
    EXPECT_EQ(bar->delegate(), navigation.get());
    const auto& landscape = window->landscapeView()->subviews();
    auto barAt = std::find(landscape.begin(), landscape.end(), bar);
    auto screensAt = std::find(landscape.begin(), landscape.end(), navigation->view());
    ASSERT_NE(barAt, landscape.end());
    ASSERT_NE(screensAt, landscape.end());
    // Later subviews are drawn above earlier ones, so the bar must come after the screens' view in
    // the landscape view's list.
    EXPECT_GT(barAt, screensAt);
    EXPECT_EQ(navigation->view()->frame(), Rect(0, 0, 480, 320));
    EXPECT_TRUE(navigation->view()->transform().isIdentity()) << "the landscape view is already turned";

    layer_testing::Target screenShot(480, 320);
    window->composite(screenShot.cairo(), 1);
    EXPECT_EQ(screenShot.at(240, 65), layer_testing::opaqueRed) << "the bar ends at 64";
    EXPECT_EQ(screenShot.at(240, 200), layer_testing::opaqueRed);
    // Rows 22, 42 and 62 fall inside the bar: red must be dimmed there but still be the strongest
    // channel.
    for (int y : {22, 42, 62}) {
        auto pixel = screenShot.at(8, y);
        EXPECT_LT(pixel.red, 250) << "the bar darkens the screen at y " << y;
        EXPECT_GT(pixel.red, std::max(pixel.green, pixel.blue)) << "and lets it show through at y " << y;
    }
}

// A tap that arrives while a slide runs waits for it instead of being lost.
class NavigationWhileBusy : public NavigationTest {
protected:
    // Home is pushed without a slide, so each test starts idle with Home as the root.
    void SetUp() override {
        NavigationTest::SetUp();
        navigation->pushViewController(home, false);
    }

    /// The bar and the stack name the same screens, in the same order.
    void expectConsistent() {
        EXPECT_EQ(barTitles(), stackTitles());
        for (const auto& controller : navigation->viewControllers())
            EXPECT_EQ(controller->navigationController(), navigation.get()) << controller->title();
    }

    std::shared_ptr<ui_testing::Screen> home = screen("Home");
    std::shared_ptr<ui_testing::Screen> albums = screen("Albums");
    std::shared_ptr<ui_testing::Screen> settings = screen("Settings");
};

// The Albums slide that started at 0 ends at 0.33, so the Settings push made at 0.1 waits 0.23 s,
// and its own slide then needs another finishDelay.
TEST_F(NavigationWhileBusy, PushDuringASlideIsMadeAfterIt) {
    navigation->pushViewController(albums, true);
    advance(0.1);
    navigation->pushViewController(settings, true);
    EXPECT_EQ(stackTitles(), (std::vector<std::string>{"Home", "Albums"})) << "it waits";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Settings willAppear animated"), 0);

    advance(finishDelay - 0.1);
    EXPECT_EQ(stackTitles(), (std::vector<std::string>{"Home", "Albums", "Settings"}));
    EXPECT_EQ(journal,
              (Journal{"Home willAppear still", "Home didAppear animated", "Albums willAppear animated",
                       "Albums didAppear animated", "Settings willAppear animated"}))
        << "the waiting push starts once the first slide is over";
    EXPECT_FALSE(navigation->canDoSomething());
    EXPECT_EQ(navigation->view()->view(), settings->view());
    advance(finishDelay);
    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_EQ(journal.back(), "Settings didAppear animated");
    expectConsistent();
}

// The bar pop and the direct pop are both held: the first is made when the push ends at 0.33 and
// starts a slide of its own, and the second, made after that slide, finds only the root.
TEST_F(NavigationWhileBusy, PopDuringASlideIsMadeAfterItAndAnswersNone) {
    navigation->pushViewController(albums, true);
    advance(0.2);
    // What a Save button does: ask the bar to pop, which pops the screen through the delegate.
    EXPECT_TRUE(navigation->navigationBar()->popItem(true));
    EXPECT_EQ(barTitles(), std::vector<std::string>{"Home"}) << "the bar lets go of its item at once";
    EXPECT_EQ(navigation->visibleViewController(), albums);
    EXPECT_EQ(navigation->popViewController(true), nullptr) << "a direct pop while busy waits too";

    advance(finishDelay - 0.2);
    EXPECT_EQ(navigation->visibleViewController(), home) << "the pop is made when the push is over";
    EXPECT_FALSE(navigation->canDoSomething());
    advance(finishDelay);
    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_EQ(stackTitles(), std::vector<std::string>{"Home"}) << "the second pop finds only the root";
    EXPECT_EQ(journal.back(), "Home didAppear animated");
    expectConsistent();
}

// The repeat of Settings is dropped because it is already in the stack, and the repeat of Albums
// because a push of it is already waiting, so each appears once in the journal.
TEST_F(NavigationWhileBusy, DoubleTapPushesOnce) {
    navigation->pushViewController(settings, true);
    navigation->pushViewController(settings, true); // in the stack already
    navigation->pushViewController(albums, true);
    navigation->pushViewController(albums, true); // waiting already
    advance(2);
    EXPECT_EQ(stackTitles(), (std::vector<std::string>{"Home", "Settings", "Albums"}));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Settings willAppear animated"), 1);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Albums willAppear animated"), 1);
    EXPECT_TRUE(navigation->canDoSomething());
    expectConsistent();
}

// Albums is pushed without a slide and settled; tapping the Albums bar button during the Settings
// slide takes Settings' item off the bar at once, while the stack follows when the slide ends.
TEST_F(NavigationWhileBusy, BackButtonDuringASlideKeepsBarAndStackTogether) {
    navigation->pushViewController(albums, false);
    advance(1);
    navigation->pushViewController(settings, true);
    advance(0.1);
    ASSERT_TRUE(tapBarButton("Albums"));
    EXPECT_EQ(barTitles(), (std::vector<std::string>{"Home", "Albums"}));
    EXPECT_EQ(navigation->visibleViewController(), settings) << "the pop waits for the slide";
    advance(finishDelay - 0.1);
    EXPECT_EQ(navigation->visibleViewController(), albums);
    advance(finishDelay);
    EXPECT_TRUE(navigation->canDoSomething());
    expectConsistent();
    EXPECT_EQ(navigation->view()->view(), albums->view());
}

// With Settings waiting behind the Albums slide, the back tap removes Albums' item; once the slide
// ends Albums leaves the stack, and the waiting Settings push is still made on top of Home.
TEST_F(NavigationWhileBusy, BackButtonWhileAPushWaitsTakesOutTheScreenWhoseItemWentAway) {
    navigation->pushViewController(albums, true);
    navigation->pushViewController(settings, true); // waits
    ASSERT_TRUE(tapBarButton("Home"));              // takes Albums' item off the bar
    EXPECT_EQ(barTitles(), std::vector<std::string>{"Home"});
    advance(2);
    EXPECT_TRUE(navigation->canDoSomething());
    EXPECT_EQ(stackTitles(), (std::vector<std::string>{"Home", "Settings"}));
    expectConsistent();
    EXPECT_EQ(navigation->view()->view(), settings->view());
}

// Each sequence mixes pushes and bar pops at short gaps, including pops on a bare root and split
// screens; after five quiet seconds the navigation must be idle, the bar and the stack must agree,
// and the visible screen must be the one shown.
TEST_F(NavigationWhileBusy, EveryMixOfTapsEndsIdleAndConsistent) {
    auto edit = splitScreen("Edit");
    auto crop = splitScreen("Crop");
    struct Tap {
        double after; // seconds after the previous tap
        std::function<void()> act;
    };
    auto push = [&](std::shared_ptr<vlViewController> controller) {
        return [this, controller] { navigation->pushViewController(controller, true); };
    };
    auto back = [&] { navigation->navigationBar()->popItem(true); };
    const std::vector<std::vector<Tap>> sequences = {
        {{0, push(albums)}, {0.05, back}, {0.05, push(settings)}, {0.05, back}},
        {{0, push(edit)}, {0.01, push(crop)}, {0.01, back}, {0.01, back}, {0.01, push(crop)}},
        {{0, push(edit)}, {0.4, push(crop)}, {0.1, push(albums)}, {0.1, back}, {0.1, back}, {0.1, back}},
        {{0, back}, {0, back}, {0, push(albums)}, {0.33, back}, {0.0, push(albums)}},
    };
    for (std::size_t i = 0; i < sequences.size(); ++i) {
        SCOPED_TRACE(i);
        for (const Tap& tap : sequences[i]) {
            advance(tap.after);
            tap.act();
        }
        advance(5);
        EXPECT_TRUE(navigation->canDoSomething());
        expectConsistent();
        ASSERT_FALSE(navigation->viewControllers().empty());
        auto visible = navigation->visibleViewController();
        // A split controller is shown through the shared split view rather than through its own
        // view.
        auto shown = visible->isSplitViewController() ? vlSplitViewController::splitView() : visible->view();
        EXPECT_EQ(navigation->view()->view(), shown);
        EXPECT_FALSE(shown->isHidden());
        // Pops through the bar without slides, one second apart, bring each sequence back to the
        // root before the next one, and the eight tries bound the loop.
        for (int back = 0; back < 8 && navigation->viewControllers().size() > 1; ++back) {
            navigation->navigationBar()->popItem(false);
            advance(1);
        }
        ASSERT_EQ(navigation->viewControllers().size(), 1u);
    }
}

} // namespace

namespace {

/// A user going back and forth between two screens as fast as the taps come, at a steady pace: the
/// back button whenever the bar shows one, the row that opens the second screen whenever the first one
/// shows with its own bar.
TEST_F(NavigationWhileBusy, ForwardAndBackAtAnyPaceStaysInStep) {
    // The paces run below, at and just past finishDelay, so taps land during a slide, exactly at
    // its end and just after it.
    for (double pace : {0.05, 0.1, 0.2, 0.3, 0.33, 0.34, 0.5}) {
        SCOPED_TRACE(pace);
        // Anything logged during the run fails the test.
        testing_support::LogCapture log;
        int taps = 0;
        for (int step = 0; step < 30; ++step) {
            // When the bar's top item is Home's, the user pushes Settings if Home is also the
            // visible screen, and otherwise waits for the slide to settle.
            bool barAtHome = navigation->navigationBar()->topItem() == home->navigationItem();
            if (!barAtHome) {
                ASSERT_TRUE(tapBarButton("Home"));
                ++taps;
            } else if (navigation->visibleViewController() == home) {
                navigation->pushViewController(settings, true);
                ++taps;
            }
            advance(pace);
        }
        // Thirty steps must yield at least ten taps, so the taps cannot stall for good.
        EXPECT_GE(taps, 10);
        advance(2);
        EXPECT_TRUE(navigation->canDoSomething());
        expectConsistent();
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

} // namespace
