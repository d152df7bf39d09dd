/*
 * Tests kit::ActionSheet inside a Window, run on the fixture's clock and rendered to a pixel
 * Target. The tests cover button order and indices, the slide-up over a dimmed cover, the wrapping
 * title, and how taps, keys, removal of the host view and code dismissal end the sheet. The
 * fixture puts a white 480 x 320 screen in the landscape view and records how many subviews that
 * view then holds, so tests can check that the cover added by showInView is gone again. A Delegate
 * logs each call as a string, so order and count compare directly. Most tests end with an
 * unanimated dismiss.
 */
#include "kit/compositing/Layer.h"
#include "kit/foundation/Object.h"
#include "kit/interface/ActionSheet.h"
#include "kit/interface/Button.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit::ActionSheet;
using kit::Point;
using kit::Rect;
using kit::Touch;

/// Writes down what the sheet told it, in order.
class Delegate : public kit::ActionSheetDelegate {
public:
    // Entries read "clicked <index> <title>" or "cancel".
    std::vector<std::string> calls;

    void clickedButtonAtIndex(ActionSheet& sheet, int index) override {
        // The title is read back from the sheet when the call arrives, so the log shows that index
        // and title agree.
        calls.push_back("clicked " + std::to_string(index) + " " + sheet.buttonTitleAtIndex(index));
    }
    void actionSheetCancel(ActionSheet&) override { calls.push_back("cancel"); }
};

/// Counts taps on a button beneath the sheet.
class TapCounter : public kit::Object {
public:
    int taps = 0;

    const kit::SelectorTable& selectors() const override {
        // Built once; it maps the selector name "tap", which the button's addTarget call uses, to
        // the private tap method.
        static const auto table = kit::SelectorTable::of<TapCounter>({{"tap", &TapCounter::tap}});
        return table;
    }

private:
    void tap() { ++taps; }
};

// A white landscape screen of 480 x 320 points, as the application's screens are.
class ActionSheetTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        screen->setBackgroundColor(kit::Color{1, 1, 1, 1});
        window->landscapeView()->addSubview(screen);
        // Counted after the screen is added, so it is the landscape view's baseline with no sheet
        // up.
        screenViews = window->landscapeView()->subviews().size();
    }

    std::shared_ptr<ActionSheet> makeSheet() {
        return std::make_shared<ActionSheet>("Remove the photo from the album?", &delegate, "Cancel",
                                             "Delete", std::vector<std::string>{"Copy", "Move"});
    }

    // A tap is a began and an ended touch for finger 0 at one point, given in landscape-view
    // coordinates.
    void tap(Point point) {
        window->handleFinger(Touch::Phase::began, 0, point);
        window->handleFinger(Touch::Phase::ended, 0, point);
    }

    // Only Button subviews, in subview order, which the tests take to be top-to-bottom order.
    std::vector<std::shared_ptr<kit::Button>> buttonsOf(const ActionSheet& sheet) const {
        std::vector<std::shared_ptr<kit::Button>> found;
        for (const auto& view : sheet.subviews())
            if (auto button = std::dynamic_pointer_cast<kit::Button>(view))
                found.push_back(button);
        return found;
    }

    /// The centre of a view on the landscape screen.
    Point centreOf(const kit::View& view) const {
        // Converts into the landscape view's coordinates, the space that tap() takes.
        return view.convertPoint(Point{view.bounds().midX(), view.bounds().midY()},
                                 window->landscapeView().get());
    }

    // Rendered at scale 2 into a 960 x 640 target, so target pixel = 2 * point.
    void render() { target.composite(*window, 2); }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<kit::View> screen = std::make_shared<kit::View>(Rect(0, 0, 480, 320));
    Delegate delegate;
    /// What the landscape view holds while no sheet is up.
    std::size_t screenViews = 0;
    layer_testing::Target target{960, 640};
};

TEST_F(ActionSheetTest, ButtonsRunDestructiveThenOthersThenCancel) {
    struct Case {
        const char* name;
        std::string cancel, destructive;
        std::vector<std::string> others;
        std::vector<std::string> titles;
        int cancelIndex, destructiveIndex;
    };
    // Destructive comes first, then the others, then cancel; a kind with no title is left out and
    // reports index -1.
    for (const Case& test : {
             Case{"all kinds",
                  "Cancel",
                  "Delete",
                  {"Copy", "Move"},
                  {"Delete", "Copy", "Move", "Cancel"},
                  3,
                  0},
             Case{"cancel only", "OK", "", {}, {"OK"}, 0, -1},
             Case{"destructive only", "", "Erase", {}, {"Erase"}, -1, 0},
             Case{"others only", "", "", {"One", "Two"}, {"One", "Two"}, -1, -1},
             Case{"no buttons", "", "", {}, {}, -1, -1},
         }) {
        SCOPED_TRACE(test.name);
        auto sheet =
            std::make_shared<ActionSheet>("Title", &delegate, test.cancel, test.destructive, test.others);
        ASSERT_EQ(sheet->numberOfButtons(), int(test.titles.size()));
        for (int index = 0; index < sheet->numberOfButtons(); ++index)
            EXPECT_EQ(sheet->buttonTitleAtIndex(index), test.titles[std::size_t(index)]);
        // Indices outside 0 to numberOfButtons - 1 give an empty title.
        EXPECT_EQ(sheet->buttonTitleAtIndex(-1), "");
        EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->numberOfButtons()), "");
        EXPECT_EQ(sheet->cancelButtonIndex(), test.cancelIndex);
        EXPECT_EQ(sheet->destructiveButtonIndex(), test.destructiveIndex);

        // On screen the buttons stand in the same order, top to bottom, below the title.
        sheet->showInView(*screen);
        // The slide must finish before the frames are read.
        advance(ActionSheet::slideDuration);
        auto buttons = buttonsOf(*sheet);
        ASSERT_EQ(buttons.size(), test.titles.size());
        double previousBottom = 0;
        for (std::size_t index = 0; index < buttons.size(); ++index) {
            EXPECT_EQ(buttons[index]->currentTitle(), test.titles[index]);
            EXPECT_GT(buttons[index]->frame().minY(), previousBottom) << "in order, not overlapping";
            EXPECT_GE(buttons[index]->frame().size.height, 40);
            previousBottom = buttons[index]->frame().maxY();
        }
        // Removed at once without animation, so each case starts with no sheet up.
        sheet->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(ActionSheetTest, SlidesUpToTheBottomOfTheViewOverADimmedScreen) {
    auto sheet = makeSheet();
    render();
    // Pixel (480, 70) is point (240, 35) on the white screen; it is read again once the cover lies
    // over it.
    EXPECT_EQ(target.at(480, 70), layer_testing::opaqueWhite);

    sheet->showInView(*screen);
    EXPECT_TRUE(sheet->isVisible());
    double height = sheet->frame().size.height;
    // position is the layer's centre: at rest it is 320 - height / 2, so the bottom edge meets
    // 320, and it starts at 320 + height / 2, just below the screen.
    double restingY = 320 - height / 2;
    EXPECT_DOUBLE_EQ(sheet->layer()->presentation(now()).position.y, 320 + height / 2) << "starts below";
    advance(ActionSheet::slideDuration / 2);
    double halfWayY = sheet->layer()->presentation(now()).position.y;
    // Half way through, the centre must be at least 10 points from both ends, so the sheet moves
    // gradually rather than jumping.
    EXPECT_GT(halfWayY, restingY + 10);
    EXPECT_LT(halfWayY, 320 + height / 2 - 10);
    advance(ActionSheet::slideDuration);
    EXPECT_DOUBLE_EQ(sheet->layer()->presentation(now()).position.y, restingY);

    Rect frame = sheet->convertRect(sheet->bounds(), screen.get());
    EXPECT_DOUBLE_EQ(frame.minX(), 0);
    EXPECT_DOUBLE_EQ(frame.size.width, 480);
    EXPECT_DOUBLE_EQ(frame.maxY(), 320) << "resting on the bottom edge";
    EXPECT_GT(frame.minY(), 20) << "the top of the screen stays uncovered";

    render();
    layer_testing::Argb dimmed = target.at(480, 70);
    EXPECT_LT(dimmed.red, 200) << "the screen above the sheet is dimmed";
    EXPECT_GT(dimmed.red, 100) << "dimmed, not blacked out";
    auto buttons = buttonsOf(*sheet);
    // Probed above the title text, which is centred in the button.
    Point destructive = centreOf(*buttons.front());
    // The centre doubled gives the pixel; 30 pixels up is 15 points above the centre.
    layer_testing::Argb red = target.at(int(destructive.x * 2), int(destructive.y * 2) - 30);
    EXPECT_GT(red.red, red.green + 80) << "the destructive button is red: " << red;
    Point cancel = centreOf(*buttons.back());
    layer_testing::Argb dark = target.at(int(cancel.x * 2), int(cancel.y * 2) - 30);
    EXPECT_LT(dark.red, 130) << "the cancel button is dark: " << dark;
    Point plain = centreOf(*buttons[1]);
    layer_testing::Argb light = target.at(int(plain.x * 2), int(plain.y * 2) - 30);
    EXPECT_GT(light.red, 180) << "the other buttons are light: " << light;
    sheet->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ActionSheetTest, ALongTitleWrapsAboveTheButtons) {
    auto titleLabel = [](const ActionSheet& sheet) {
        for (const auto& view : sheet.subviews())
            if (auto label = std::dynamic_pointer_cast<kit::Label>(view))
                return label;
        return std::shared_ptr<kit::Label>();
    };
    std::string words;
    for (int index = 0; index < 30; ++index)
        words += "word ";
    auto shortSheet = std::make_shared<ActionSheet>("Short", &delegate, "OK", "", std::vector<std::string>{});
    auto longSheet = std::make_shared<ActionSheet>(words, &delegate, "OK", "", std::vector<std::string>{});
    auto untitled = std::make_shared<ActionSheet>("", &delegate, "OK", "", std::vector<std::string>{});
    double shortHeight = shortSheet->sizeThatFits({320, 480}).height;
    EXPECT_GT(longSheet->sizeThatFits({320, 480}).height, shortHeight + 20) << "several lines";
    // A sheet with no title is shorter than one with a one-word title.
    EXPECT_LT(untitled->sizeThatFits({320, 480}).height, shortHeight);

    longSheet->showInView(*screen);
    advance(ActionSheet::slideDuration);
    auto label = titleLabel(*longSheet);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), words);
    EXPECT_EQ(label->textAlignment(), kit::TextAlignment::center);
    EXPECT_LE(label->frame().maxY(), buttonsOf(*longSheet).front()->frame().minY());
    EXPECT_LE(label->frame().maxX(), longSheet->bounds().maxX());
    longSheet->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ActionSheetTest, ShownInAPortraitScreenItTakesThatScreensWidth) {
    window->setOrientation(kit::Window::Orientation::portrait);
    auto portrait = std::make_shared<kit::View>(Rect(0, 0, 320, 480));
    window->addSubview(portrait);
    auto sheet = makeSheet();
    sheet->showInView(*portrait);
    advance(ActionSheet::slideDuration);
    Rect frame = sheet->convertRect(sheet->bounds(), portrait.get());
    EXPECT_DOUBLE_EQ(frame.size.width, 320);
    EXPECT_DOUBLE_EQ(frame.maxY(), 480);
    // The sheet's superview is the cover, and the cover's superview is the portrait view.
    EXPECT_EQ(sheet->superview()->superview(), portrait.get()) << "the cover lies on the portrait screen";
    EXPECT_DOUBLE_EQ(sheet->superview()->frame().size.height, 480);
    sheet->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ActionSheetTest, ATappedButtonSlidesAwayThenTellsTheDelegateOnce) {
    // Indices 0 to 3 are Delete, Copy, Move and Cancel, the order makeSheet's titles take.
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        delegate.calls.clear();
        std::weak_ptr<ActionSheet> shown;
        Point button;
        {
            auto sheet = makeSheet();
            sheet->showInView(*screen);
            advance(ActionSheet::slideDuration);
            button = centreOf(*buttonsOf(*sheet)[std::size_t(index)]);
            shown = sheet;
        }
        ASSERT_FALSE(shown.expired()) << "a shown sheet keeps itself alive";
        tap(button);
        // The second tap lands while the sheet slides away and must not cause a second call.
        tap(button);
        EXPECT_TRUE(delegate.calls.empty()) << "not before the slide";
        advance(ActionSheet::slideDuration / 2);
        EXPECT_TRUE(delegate.calls.empty());
        ASSERT_FALSE(shown.expired());
        EXPECT_TRUE(shown.lock()->isVisible());
        // One and a half slide durations after the tap, the slide has ended and the delegate has
        // been told.
        advance(ActionSheet::slideDuration);
        std::vector<std::string> expected{
            "clicked " + std::to_string(index) + " " +
            std::vector<std::string>{"Delete", "Copy", "Move", "Cancel"}[index]};
        EXPECT_EQ(delegate.calls, expected) << "once, though tapped twice";
        EXPECT_TRUE(shown.expired()) << "gone once nobody holds it";
        EXPECT_EQ(window->landscapeView()->subviews().size(), screenViews) << "the cover went with it";
    }
}

TEST_F(ActionSheetTest, TapsBesideTheSheetAreSwallowed) {
    auto beneath = std::make_shared<kit::Button>(Rect(0, 0, 480, 60));
    auto counter = std::make_shared<TapCounter>();
    beneath->addTarget(counter, "tap", kit::ControlEvent::touchUpInside);
    screen->addSubview(beneath);
    // (240, 30) lies on the 480 x 60 button beneath, so it counts as a tap while no sheet is up.
    tap({240, 30});
    ASSERT_EQ(counter->taps, 1) << "the button works while no sheet is up";

    auto sheet = makeSheet();
    sheet->showInView(*screen);
    advance(ActionSheet::slideDuration);
    tap({240, 30});
    // On the sheet, but on its title rather than a button.
    Point title = sheet->convertPoint(Point{240, 20}, window->landscapeView().get());
    tap(title);
    // Two durations leave time for any delayed delegate call to arrive.
    advance(ActionSheet::slideDuration * 2);
    EXPECT_EQ(counter->taps, 1);
    EXPECT_TRUE(delegate.calls.empty());
    EXPECT_TRUE(sheet->isVisible());
    sheet->dismissWithClickedButtonIndex(0, false);
}

TEST_F(ActionSheetTest, EscapeCancelsAndOtherKeysDoNothing) {
    auto sheet = makeSheet();
    sheet->showInView(*screen);
    advance(ActionSheet::slideDuration);
    // Return and "a" are expected to be ignored.
    window->handleKey("return");
    window->handleKey("a");
    advance(ActionSheet::slideDuration);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(delegate.calls.empty());

    window->handleKey("escape");
    EXPECT_TRUE(delegate.calls.empty()) << "not before the slide";
    // The extra 0.01 s takes the clock just past the end of the slide.
    advance(ActionSheet::slideDuration + 0.01);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"cancel"});
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_FALSE(window->firstResponder()) << "the sheet gave the keys back";
}

TEST_F(ActionSheetTest, TheViewLeavingTheWindowCancelsTheSheet) {
    std::weak_ptr<ActionSheet> shown;
    {
        auto sheet = makeSheet();
        sheet->showInView(*screen);
        shown = sheet;
    }
    advance(ActionSheet::slideDuration);
    screen->removeFromSuperview();
    advance(1);
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"cancel"});
    EXPECT_TRUE(shown.expired());
    // The screen itself was removed, hence one fewer than the baseline.
    EXPECT_EQ(window->landscapeView()->subviews().size(), screenViews - 1)
        << "no cover left over the next screen";
}

TEST_F(ActionSheetTest, DismissingInCodeTellsNobodyAndCanShowAgain) {
    auto sheet = makeSheet();
    sheet->showInView(*screen);
    // Showing an already shown sheet adds no second cover.
    sheet->showInView(*screen);
    EXPECT_EQ(window->landscapeView()->subviews().size(), screenViews + 1) << "shown once";
    // An unanimated dismiss hides the sheet and removes the cover at once, without telling the
    // delegate.
    sheet->dismissWithClickedButtonIndex(1, false);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_EQ(window->landscapeView()->subviews().size(), screenViews);

    sheet->showInView(*screen);
    advance(ActionSheet::slideDuration);
    // An animated dismiss keeps the sheet visible until its slide ends.
    sheet->dismissWithClickedButtonIndex(1, true);
    EXPECT_TRUE(sheet->isVisible()) << "still sliding";
    advance(ActionSheet::slideDuration + 0.01);
    EXPECT_FALSE(sheet->isVisible());
    EXPECT_TRUE(delegate.calls.empty());
}

} // namespace
