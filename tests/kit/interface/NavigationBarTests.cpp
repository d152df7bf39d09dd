/*
 * Checks a navigation bar placed in a window's landscape view by pushing and popping items and
 * then inspecting the result. Each test renders the window into a 960 × 640 target at scale 2 and
 * reads either the bar's subviews (buttons and title label) or the bright pixels of its titles.
 * Recorder receives bar button actions through its selector table. Delegate counts the pop
 * questions it is asked and can refuse them. SetUp wires the delegate and attaches the bar, so a
 * test that replaces the bar must attach it again, and set a delegate again if it needs one.
 * Slides are checked through the "navigation" animation on the bar's layer and driven by the
 * fixture's advance clock.
 */
#include "kit/compositing/Layer.h"
#include "kit/compositing/Transition.h"
#include "kit/foundation/Object.h"
#include "kit/interface/BarButtonItem.h"
#include "kit/interface/Button.h"
#include "kit/interface/Label.h"
#include "kit/interface/NavigationBar.h"
#include "kit/interface/NavigationItem.h"
#include "kit/interface/TabBar.h"
#include "kit/interface/Window.h"

#include "ControlTestSupport.h"
#include "tests/kit/compositing/LayerTestSupport.h"

#include <algorithm>
#include <cairo.h>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using control_testing::Ink;
using kit::BarButtonItem;
using kit::Button;
using kit::NavigationBar;
using kit::NavigationItem;
using kit::Point;
using kit::Rect;
using kit::Touch;

/// Counts taps and keeps the sender it was given.
class Recorder : public kit::Object {
public:
    int taps = 0;
    std::shared_ptr<kit::Object> sender;

    // Maps the action name "tapped:" to the private tapped method. The function-local static
    // builds the table once, and every Recorder shares it.
    const kit::SelectorTable& selectors() const override {
        static const auto table = kit::SelectorTable::of<Recorder>({{"tapped:", &Recorder::tapped}});
        return table;
    }

private:
    // Reached only through the selector table. Each dispatch adds one tap and overwrites sender,
    // so only the latest sender is kept.
    void tapped(const std::shared_ptr<kit::Object>& from) {
        ++taps;
        sender = from;
    }
};

/// Answers pops as told and counts what it is asked and told.
class Delegate : public kit::NavigationBarDelegate {
public:
    bool allow = true;
    int asked = 0;
    std::vector<std::string> popped;

    // Counts every question, including those it refuses. didPopItem records titles in pop order,
    // and tests compare that order exactly.
    bool shouldPopItem(NavigationBar&, NavigationItem&) override {
        ++asked;
        return allow;
    }
    void didPopItem(NavigationBar&, NavigationItem& item) override { popped.push_back(item.title()); }
};

std::shared_ptr<NavigationItem> item(const std::string& title) {
    return std::make_shared<NavigationItem>(title);
}

/// The box around the near-white pixels (titles) in a region of the screen.
Ink brightIn(const layer_testing::Target& screen, int x0, int y0, int x1, int y1) {
    Ink ink;
    // Bounds are screen pixels, half-open: x0 ≤ x < x1 and y0 ≤ y < y1.
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            auto pixel = screen.at(x, y);
            // A pixel counts only when its weakest channel exceeds 200, so blue, grey and dark
            // pixels are skipped. A region with no such pixel leaves the Ink at its defaults,
            // which tests read as empty.
            if (std::min({pixel.red, pixel.green, pixel.blue}) <= 200)
                continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// The bar lies where screens have it: points 0...480 across and 20...64 down.
class NavigationBarTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        // The delegate is set before any push, so every pop in a test, programmatic or tapped,
        // goes through it.
        bar->setDelegate(&delegate);
        window->landscapeView()->addSubview(bar);
    }

    void tap(Point point) {
        // Begins and ends at the same point with no time in between, using touch index 0, so it
        // acts as a tap rather than a drag.
        window->handleFinger(Touch::Phase::began, 0, point);
        window->handleFinger(Touch::Phase::ended, 0, point);
    }

    void render() {
        // Clears to transparent inside save/restore, so the CLEAR operator does not leak into
        // compositing. At scale 2 the bar's points 20…64 down become pixels 40…128, the band the
        // tests scan.
        cairo_save(screen.cairo());
        cairo_set_operator(screen.cairo(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(screen.cairo());
        cairo_restore(screen.cairo());
        window->composite(screen.cairo(), 2);
    }

    std::vector<std::shared_ptr<Button>> buttons() const {
        // Keeps subview order. Tests that compare title vectors depend on it.
        std::vector<std::shared_ptr<Button>> found;
        for (const auto& view : bar->subviews())
            if (auto button = std::dynamic_pointer_cast<Button>(view))
                found.push_back(button);
        return found;
    }

    std::shared_ptr<Button> button(const std::string& title) const {
        // Returns the first button whose current title matches, or null. Tests use null to assert
        // that a button is absent.
        for (const auto& button : buttons())
            if (button->currentTitle() == title)
                return button;
        return nullptr;
    }

    std::shared_ptr<kit::Label> titleLabel() const {
        // Returns the first Label among the subviews, or null. It is null when a title view
        // replaces the title.
        for (const auto& view : bar->subviews())
            if (auto label = std::dynamic_pointer_cast<kit::Label>(view))
                return label;
        return nullptr;
    }

    /// The centre of a subview of the bar, in screen points.
    Point centreOf(const kit::View& view) const {
        // Converts into the landscape view the bar sits in, which the fixture treats as the
        // screen. tap hands the result straight to handleFinger.
        return view.convertPoint(Point{view.bounds().midX(), view.bounds().midY()},
                                 window->landscapeView().get());
    }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<NavigationBar> bar =
        std::make_shared<NavigationBar>(Rect(0, 20, 480, NavigationBar::height));
    Delegate delegate;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    // 960 × 640 pixels, which is 480 × 320 points at the render scale of 2.
    layer_testing::Target screen{960, 640};
};

TEST_F(NavigationBarTest, TitleIsCentredOnTheBarAndTruncatedBetweenTheButtons) {
    bar->pushItem(item("Album"), false);
    render();
    // Scans the bar's pixel band across the full width. A midX of 480 pixels is 240 points, the
    // centre of the 480-point bar.
    Ink alone = brightIn(screen, 0, 40, 960, 128);
    ASSERT_FALSE(alone.empty());
    EXPECT_NEAR(alone.midX(), 480, 3) << "centred on the bar";
    EXPECT_GT(alone.minY, 40);
    EXPECT_LT(alone.maxY, 128);

    auto crowded = item("A title far too long to fit between the two buttons of the bar at all");
    crowded->setRightBarButtonItem(
        BarButtonItem::withSystemItem(BarButtonItem::SystemItem::done, recorder, "tapped:"));
    bar->pushItem(crowded, false);
    render();
    auto back = button("Album");
    auto done = button("Done");
    ASSERT_TRUE(back && done);
    auto label = titleLabel();
    ASSERT_TRUE(label);
    Rect title = label->frame();
    EXPECT_GE(title.minX(), back->frame().maxX() + 4);
    EXPECT_LE(title.maxX(), done->frame().minX() - 4);
    // Frames are in bar points. Because the bar starts at x 0, doubling gives pixel columns
    // directly.
    int gapFrom = int(back->frame().maxX() * 2), gapTo = int(done->frame().minX() * 2);
    Ink text = brightIn(screen, gapFrom, 40, gapTo, 128);
    ASSERT_FALSE(text.empty());
    // The text must span more than three quarters of the gap. A label that truncates by shrinking
    // would fail this.
    EXPECT_GT(text.maxX - text.minX, (gapTo - gapFrom) * 3 / 4) << "the title fills the room it has";
    // Scans the 6 pixel columns just right of the back button. maxX stays -1 when no bright pixel
    // is found there.
    EXPECT_EQ(brightIn(screen, gapFrom, 40, gapFrom + 6, 128).maxX, -1) << "no title over the back button";
}

TEST_F(NavigationBarTest, BackButtonShowsThePreviousItemsBackTitleUnlessReplacedOrHidden) {
    struct Case {
        const char* name;
        std::shared_ptr<BarButtonItem> back;
        std::shared_ptr<BarButtonItem> left;
        bool hides;
        std::vector<std::string> titles;
    };
    auto backItem = BarButtonItem::withTitle("Back", BarButtonItem::Style::bordered, {}, "");
    auto cancel = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::cancel, recorder, "tapped:");
    std::vector<Case> cases{
        {"previous title", nullptr, nullptr, false, {"Albums"}},
        {"back item's title", backItem, nullptr, false, {"Back"}},
        {"left item instead", nullptr, cancel, false, {"Cancel"}},
        {"hidden", nullptr, nullptr, true, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Each case starts with a fresh bar, so items from the previous case are not left on the
        // stack. No delegate is set, because nothing is popped here.
        auto freshBar = std::make_shared<NavigationBar>(Rect(0, 20, 480, NavigationBar::height));
        bar->removeFromSuperview();
        bar = freshBar;
        window->landscapeView()->addSubview(bar);
        auto below = item("Albums");
        below->setBackBarButtonItem(test.back);
        auto top = item("Photo");
        top->setLeftBarButtonItem(test.left);
        top->setHidesBackButton(test.hides);
        bar->pushItem(below, false);
        bar->pushItem(top, false);
        render();
        std::vector<std::string> titles;
        for (const auto& shown : buttons())
            titles.push_back(shown->currentTitle());
        EXPECT_EQ(titles, test.titles);
        // The item below the top is the back item in every case, including when its button is
        // replaced or hidden.
        EXPECT_EQ(bar->backItem(), below);
    }
}

TEST_F(NavigationBarTest, TappingBackAsksTheDelegateWhichMayRefuse) {
    for (bool allow : {false, true}) {
        SCOPED_TRACE(allow);
        // Assigning a new Delegate resets the counters without moving the object, so the address
        // passed to setDelegate stays valid.
        delegate = Delegate{};
        delegate.allow = allow;
        auto first = item("Albums");
        auto second = item("Photo");
        // A new bar each pass. The previous bar was removed from the view at the end of the loop.
        bar = std::make_shared<NavigationBar>(Rect(0, 20, 480, NavigationBar::height));
        bar->setDelegate(&delegate);
        window->landscapeView()->addSubview(bar);
        bar->pushItem(first, false);
        bar->pushItem(second, false);
        render();
        auto back = button("Albums");
        ASSERT_TRUE(back);
        tap(centreOf(*back));
        EXPECT_EQ(delegate.asked, 1);
        // When refused, the stack is unchanged and didPopItem is not called.
        EXPECT_EQ(bar->topItem(), allow ? first : second);
        EXPECT_EQ(delegate.popped, allow ? std::vector<std::string>{"Photo"} : std::vector<std::string>{});
        render();
        EXPECT_EQ(titleLabel()->text(), allow ? "Albums" : "Photo");
        // After an allowed pop, "Albums" is the bottom item, so no back button titled "Albums"
        // remains.
        EXPECT_EQ(button("Albums") != nullptr, !allow) << "the bottom item has no back button";
        bar->removeFromSuperview();
    }
}

TEST_F(NavigationBarTest, RightItemSendsItsActionOncePerTapAndNotWhenDisabled) {
    for (auto kind : {BarButtonItem::SystemItem::done, BarButtonItem::SystemItem::save}) {
        auto right = BarButtonItem::withSystemItem(kind, recorder, "tapped:");
        auto top = item("New Album");
        top->setRightBarButtonItem(right);
        bar->pushItem(top, false);
        render();
        ASSERT_EQ(buttons().size(), 1u);
        auto shown = buttons().front();
        SCOPED_TRACE(shown->currentTitle());
        // A maxX of 475 leaves a 5-point margin to the bar's right edge at 480.
        EXPECT_NEAR(shown->frame().maxX(), 475, 0.5) << "at the right end";
        EXPECT_NEAR(shown->frame().midY(), NavigationBar::height / 2, 0.5);
        // Samples 12 pixels in from the button's left and 12 up from its bottom. Because the frame
        // is in bar points, the bar's 20-point top (40 pixels) is added.
        auto fill =
            screen.at(int(shown->frame().minX() * 2) + 12, 20 * 2 + int(shown->frame().maxY() * 2) - 12);
        EXPECT_GT(fill.blue, fill.red + 60) << "a confirming button is blue";

        // The recorder is shared across loop passes, so the count is reset first.
        recorder->taps = 0;
        tap(centreOf(*shown));
        tap(centreOf(*shown));
        EXPECT_EQ(recorder->taps, 2);
        EXPECT_EQ(recorder->sender, right) << "the item is the sender";

        // Disabling the item must reach the button that is already shown, without a new layout.
        right->setEnabled(false);
        tap(centreOf(*shown));
        EXPECT_EQ(recorder->taps, 2);
        EXPECT_FALSE(shown->isEnabled());
        // Empties the bar, since the next pass asserts exactly one button. The default delegate
        // allows the pop.
        bar->popItem(false);
    }
}

TEST_F(NavigationBarTest, PushingThreeItemsAndPoppingBackRestoresEachTitle) {
    std::vector<std::string> names{"Home", "Album", "Adjust"};
    for (std::size_t level = 0; level < names.size(); ++level) {
        bar->pushItem(item(names[level]), true);
        EXPECT_EQ(bar->layer()->animation("navigation") != nullptr, true) << "an animated push slides";
        // One second is taken to be enough for the slide to finish before rendering.
        advance(1);
        render();
        EXPECT_EQ(titleLabel()->text(), names[level]);
        if (level > 0) {
            EXPECT_TRUE(button(names[level - 1]));
        }
    }
    for (std::size_t level = names.size() - 1; level > 0; --level) {
        // The pop at level 2 is animated and the pop at level 1 is not, so both paths restore the
        // titles.
        auto popped = bar->popItem(level % 2 == 0);
        ASSERT_TRUE(popped);
        EXPECT_EQ(popped->title(), names[level]);
        advance(1);
        render();
        EXPECT_EQ(titleLabel()->text(), names[level - 1]);
        std::vector<std::string> titles;
        for (const auto& shown : buttons())
            titles.push_back(shown->currentTitle());
        EXPECT_EQ(titles,
                  level > 1 ? std::vector<std::string>{names[level - 2]} : std::vector<std::string>{});
    }
    // Only the two pops so far have consulted the delegate. Programmatic pops ask it too.
    EXPECT_EQ(delegate.asked, 2);
    EXPECT_EQ(delegate.popped, (std::vector<std::string>{"Adjust", "Album"}));
    EXPECT_FALSE(bar->layer()->animation("navigation")) << "slides end";
    // Pops "Home", the last item, so the next pop finds nothing and returns null.
    bar->popItem(false);
    EXPECT_FALSE(bar->popItem(false)) << "nothing left to pop";
    EXPECT_FALSE(bar->topItem());
}

TEST_F(NavigationBarTest, AnimatedPushAndPopSlideTheTitlesFromOppositeSides) {
    bar->pushItem(item("Home"), false);
    render();
    // Pixels 380…485 are points 190…242.5, around the bar's centre at 240, where a title at rest
    // lies.
    EXPECT_FALSE(brightIn(screen, 380, 40, 485, 128).empty()) << "at rest the title is in the middle";
    for (bool pushing : {true, false}) {
        SCOPED_TRACE(pushing);
        if (pushing)
            bar->pushItem(item("Album"), true);
        else
            bar->popItem(true);
        auto transition =
            std::dynamic_pointer_cast<const kit::Transition>(bar->layer()->animation("navigation"));
        ASSERT_TRUE(transition);
        // A push slides in from the right and a pop from the left.
        EXPECT_EQ(transition->side(), pushing ? kit::Transition::Side::right : kit::Transition::Side::left);
        advance(transition->duration() / 2);
        render();
        EXPECT_TRUE(brightIn(screen, 380, 40, 485, 128).empty())
            << "half way both titles are off the middle (the back button enters right of it)";
        // A further full duration makes sure the slide has ended before the final check.
        advance(transition->duration());
        render();
        EXPECT_FALSE(brightIn(screen, 380, 40, 485, 128).empty());
        EXPECT_EQ(titleLabel()->text(), pushing ? "Album" : "Home");
    }
}

TEST_F(NavigationBarTest, ChangesToShownItemsShowAtOnceAndAnItemBelongsToOneBar) {
    auto below = item("Albums");
    auto top = item("Photo");
    bar->pushItem(below, false);
    bar->pushItem(top, false);
    auto right = BarButtonItem::withSystemItem(BarButtonItem::SystemItem::edit, recorder, "tapped:");
    top->setRightBarButtonItem(right);
    // Layout alone, without rendering, must bring the subviews up to date with the changed items.
    window->layoutIfNeeded();
    ASSERT_TRUE(button("Edit"));
    double editWidth = button("Edit")->frame().size.width;

    top->setTitle("Crop");
    below->setTitle("Library");
    right->setTitle("Edit the whole album");
    window->layoutIfNeeded();
    EXPECT_EQ(titleLabel()->text(), "Crop");
    EXPECT_TRUE(button("Library"));
    auto edit = button("Edit the whole album");
    ASSERT_TRUE(edit);
    // The button widens by more than 40 points and stays right-aligned at 475.
    EXPECT_GT(edit->frame().size.width, editWidth + 40) << "the bar makes room for the longer title";
    EXPECT_NEAR(edit->frame().maxX(), 475, 0.5);

    auto other = std::make_shared<NavigationBar>();
    other->pushItem(top, false);
    // top is still in bar, so the push is refused and other stays empty. Popping it from bar frees
    // it for other.
    EXPECT_TRUE(other->items().empty()) << "refused: the item is in another bar";
    bar->popItem(false);
    other->pushItem(top, false);
    EXPECT_EQ(other->topItem(), top);
}

TEST_F(NavigationBarTest, CustomViewsKeepTheirSizeAndTakeTheirOwnTouches) {
    auto tabs = std::make_shared<kit::TabBar>(Rect(0, 0, 150, NavigationBar::height));
    tabs->setItems({std::make_shared<kit::TabBarItem>("Photo", nullptr, 0),
                    std::make_shared<kit::TabBarItem>("Options", nullptr, 1)});
    auto heading = std::make_shared<kit::View>(Rect(0, 0, 60, 20));
    auto top = item("Album");
    top->setRightBarButtonItem(BarButtonItem::withCustomView(tabs));
    top->setTitleView(heading);
    bar->pushItem(top, false);
    render();
    EXPECT_EQ(tabs->superview(), bar.get());
    // x 325 is 475 − 150: the custom view keeps its own width, ends at the same 5-point right
    // margin, and spans the bar's full height.
    EXPECT_EQ(tabs->frame(), Rect(325, 0, 150, NavigationBar::height));
    // 210 is (480 − 60) / 2 and 12 is (44 − 20) / 2, taking the bar height of 44 from the 20…64
    // span.
    EXPECT_EQ(heading->frame(), Rect(210, 12, 60, 20)) << "centred in place of the title";
    EXPECT_FALSE(titleLabel()) << "the title view replaces the title";

    // Screen point x 440 lies in the right half of the tab bar's 325…475 span, and y 40 is inside
    // the bar. The touch goes to the tab bar, not to the navigation bar.
    tap(Point{440, 40});
    EXPECT_EQ(tabs->selectedItem(), tabs->items()[1]);
}

TEST_F(NavigationBarTest, StyleAndTintColourTheBar) {
    struct Case {
        const char* name;
        NavigationBar::Style style;
        std::optional<kit::Color> tint;
        bool opaque, reddish;
    };
    std::vector<Case> cases{
        {"standard", NavigationBar::Style::standard, std::nullopt, true, false},
        {"black", NavigationBar::Style::black, std::nullopt, true, false},
        {"black translucent", NavigationBar::Style::blackTranslucent, std::nullopt, false, false},
        {"tinted", NavigationBar::Style::standard, kit::Color{0.8, 0.1, 0.1, 1}, true, true},
    };
    std::vector<layer_testing::Argb> seen;
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        bar->setStyle(test.style);
        bar->setTintColor(test.tint);
        render();
        // Pixel (20, 110) is point (10, 55), low on the bar's left and clear of titles and
        // buttons.
        auto pixel = screen.at(20, 110);
        EXPECT_EQ(pixel.alpha == 255, test.opaque);
        EXPECT_EQ(pixel.red > pixel.blue + 60, test.reddish);
        // Every case must give a pixel unlike all earlier ones, so no two styles or tints render
        // the same.
        EXPECT_TRUE(std::find(seen.begin(), seen.end(), pixel) == seen.end()) << "each looks different";
        seen.push_back(pixel);
    }
}

} // namespace
