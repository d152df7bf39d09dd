/*
 * Drives a three-item tab bar through the window's finger handling and checks the resulting
 * selection, delegate calls, rendering and item ownership. A tab is selected only when a finger
 * goes down and lifts on the same enabled tab. The delegate hears only such taps, never selections
 * made in code, and always after selectedItem has changed. Brightness sums over composited pixels
 * show the selected tab drawn brighter. Giving items to another bar removes them from this one,
 * and the selection goes with them.
 */
#include "kit/graphics/Picture.h"
#include "kit/interface/TabBar.h"
#include "kit/interface/TabBarItem.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Point;
using kit::Rect;
using kit::TabBar;
using kit::TabBarItem;
using kit::Touch;

/// Records every selection it is told about, by tag.
class Delegate : public kit::TabBarDelegate {
public:
    std::vector<int> selected;
    void didSelectItem(TabBar& bar, TabBarItem& item) override {
        // Fails the test if the bar calls the delegate while still reporting the old selection.
        EXPECT_EQ(bar.selectedItem().get(), &item) << "told after the selection changed";
        selected.push_back(item.tag());
    }
};

kit::PicturePtr picture(const std::string& name) {
    // A missing resource records a failure and returns nullptr instead of aborting, so the
    // remaining checks still run.
    auto loaded = kit::Picture::named(name, 2);
    EXPECT_TRUE(loaded) << name;
    return loaded ? loaded.value() : nullptr;
}

// Three 80-point tabs at points 100...340 across and 200...249 down.
class TabBarTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        bar->setItems(items);
        // Item 0 starts selected; the case table and the brightness test both take that as the
        // starting state.
        bar->setSelectedItem(items[0]);
        bar->setDelegate(&delegate);
        window->landscapeView()->addSubview(bar);
    }

    // Every gesture uses finger 0, and the points are landscape screen points.
    void finger(Touch::Phase phase, Point point) { window->handleFinger(phase, 0, point); }
    void tap(Point point) {
        finger(Touch::Phase::began, point);
        finger(Touch::Phase::ended, point);
    }

    /// The summed brightness of the tab at index, rendered at scale 2.
    long brightness(std::size_t index) {
        // At scale 2, tab i covers pixels 200+160i to 359+160i across and 400 to 497 down. For
        // example, tab 1 spans pixels 360 to 519, which is points 180 to 260. The red, green and
        // blue values are summed over that block.
        window->composite(screen.cairo(), 2);
        long sum = 0;
        for (int y = 400; y < 498; ++y)
            for (int x = 200 + int(index) * 160; x < 360 + int(index) * 160; ++x) {
                auto pixel = screen.at(x, y);
                sum += pixel.red + pixel.green + pixel.blue;
            }
        return sum;
    }

    // Items 0 and 1 share a title and picture, so their renderings can differ only by selection
    // state; the last argument is the tag the delegate records.
    std::vector<std::shared_ptr<TabBarItem>> items{
        std::make_shared<TabBarItem>("Adjust", picture("tab-adjust"), 0),
        std::make_shared<TabBarItem>("Adjust", picture("tab-adjust"), 1),
        std::make_shared<TabBarItem>("Send", picture("tab-send"), 2),
    };
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    // 240 points over three items gives 80-point tabs at 100-180, 180-260 and 260-340.
    std::shared_ptr<TabBar> bar = std::make_shared<TabBar>(Rect(100, 200, 240, TabBar::height));
    Delegate delegate;
    layer_testing::Target screen{960, 640};
};

TEST_F(TabBarTest, TapSelectsTheTabUnderTheFingerAndTellsTheDelegateOnce) {
    struct Case {
        const char* name;
        Point down, up;
        bool enabled;
        std::vector<int> told;
        int selected;
    };
    // Example: (339, 248) lies in the last tab, 260-340 across and 200-249 down, so tag 2 is
    // reported and selected. Lifting over another tab, lifting off the bar, or touching a disabled
    // tab reports nothing and keeps item 0.
    std::vector<Case> cases{
        {"middle tab", {180, 220}, {180, 220}, true, {1}, 1},
        {"right edge of the last tab", {339, 248}, {339, 248}, true, {2}, 2},
        {"the selected tab again", {120, 220}, {120, 220}, true, {0}, 0},
        {"lifted over another tab", {120, 220}, {260, 220}, true, {}, 0},
        {"lifted off the bar", {180, 220}, {180, 300}, true, {}, 0},
        {"disabled tab", {180, 220}, {180, 220}, false, {}, 0},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        bar->setSelectedItem(items[0]);
        // The enabled flag is rewritten in every case, so the disabled case cannot carry over into
        // a later one.
        items[1]->setEnabled(test.enabled);
        delegate.selected.clear();
        finger(Touch::Phase::began, test.down);
        finger(Touch::Phase::moved, test.up);
        finger(Touch::Phase::ended, test.up);
        EXPECT_EQ(delegate.selected, test.told);
        EXPECT_EQ(bar->selectedItem(), items[test.selected]);
    }
}

TEST_F(TabBarTest, SelectedTabIsDrawnBrighterThanAnIdenticalOne) {
    long first = brightness(0), second = brightness(1);
    // The selected tab must be more than 10% brighter: if the second tab sums to 1000, the first
    // must exceed 1100.
    EXPECT_GT(first, second + second / 10) << "tab 0 selected";

    tap({180, 220});
    long firstAfter = brightness(0), secondAfter = brightness(1);
    EXPECT_GT(secondAfter, firstAfter + firstAfter / 10) << "tab 1 selected";
    // After the selection moves to tab 1, tab 0 must sum to exactly what tab 1 summed when it was
    // unselected, so a tab's position does not change how an unselected tab looks.
    EXPECT_EQ(firstAfter, second) << "an unselected tab looks the same wherever it is";

    bar->setSelectedItem(nullptr);
    EXPECT_EQ(brightness(1), brightness(0));
    EXPECT_EQ(delegate.selected, std::vector<int>{1}) << "selecting in code tells nobody";
}

TEST_F(TabBarTest, ItemsBelongToOneBarAndTheSelectionFollowsThem) {
    auto other = std::make_shared<TabBar>();
    // Taking items 0 and 2 leaves this bar with item 1 only, and the bar drops its selection
    // because item 0 was selected.
    other->setItems({items[0], items[2]});
    EXPECT_EQ(bar->items(), (std::vector<std::shared_ptr<TabBarItem>>{items[1]})) << "taken from this bar";
    EXPECT_FALSE(bar->selectedItem()) << "the selected item left";

    bar->setSelectedItem(items[2]);
    EXPECT_FALSE(bar->selectedItem()) << "not this bar's item";
    bar->setSelectedItem(items[1]);
    EXPECT_EQ(bar->selectedItem(), items[1]);

    // With one item, the tab spans 100-340, so x 300 hits item 1; the delegate hears it even
    // though item 1 was already selected.
    tap({300, 220});
    EXPECT_EQ(delegate.selected, std::vector<int>{1}) << "one tab now spans the bar";
}

} // namespace
