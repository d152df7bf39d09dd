/*
 * Checks the scroll indicator bars of a 100 × 100 scroll view at the top left of a window. It
 * covers bar frames for given content sizes, insets and offsets. It covers when bars appear and
 * fade: after drags, glides, offset changes, wheel scrolls and flashes. It also covers style
 * colours, and that bars are layers outside the subview list that hit testing skips. Time moves
 * only through the fixture's advance. Bar frames are in the scroll view's bounds coordinates,
 * which shift with the content offset, so onScreen subtracts it. A table view case checks that
 * bars stay above cells and an added sublayer.
 */
#include "kit/compositing/Layer.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/TableView.h"
#include "kit/interface/TableViewDataSource.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using kit::EdgeInsets;
using kit::IndicatorStyle;
using kit::Layer;
using kit::Point;
using kit::Rect;
using kit::ScrollView;
using kit::Size;
using kit::Touch;
using layer_testing::Argb;

const kit::Color blue{0, 0, 1, 1};

bool near(const Argb& a, const Argb& b) {
    // A tolerance of 2 on each channel absorbs rounding in blending.
    return std::abs(a.alpha - b.alpha) <= 2 && std::abs(a.red - b.red) <= 2 &&
           std::abs(a.green - b.green) <= 2 && std::abs(a.blue - b.blue) <= 2;
}

void expectNear(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9);
    EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9);
    EXPECT_NEAR(actual.size.width, expected.size.width, 1e-9);
    EXPECT_NEAR(actual.size.height, expected.size.height, 1e-9);
}

double opacityShown(const Layer& layer, double time) {
    // Reads the animated, not the model, opacity at the given time. std::get throws if the value
    // is not a double.
    return std::get<double>(*layer.presentationValue("opacity", time));
}

/// A 100 × 100 scroll view at the top left of the landscape screen, on an opaque blue background.
class ScrollIndicatorTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window->landscapeView()->addSubview(scrollView);
        scrollView->setBackgroundColor(blue);
    }

    const Layer& vertical() const { return scrollView->verticalScrollIndicatorLayer(); }
    const Layer& horizontal() const { return scrollView->horizontalScrollIndicatorLayer(); }

    /// Where a bar lies on screen: its frame less the content offset, which the bounds move it by.
    Rect onScreen(const Layer& bar) const {
        Rect frame = bar.frame();
        Point offset = scrollView->contentOffset();
        return Rect(frame.minX() - offset.x, frame.minY() - offset.y, frame.size.width, frame.size.height);
    }
    // Visible and at full model opacity. A fading bar has model opacity 0 while its animation
    // runs, so it does not count as shown.
    static bool shows(const Layer& bar) { return !bar.isHidden() && bar.opacity() == 1; }

    /// Drags by each of moves, one every 1/60 s; with pause the finger rests before it lifts.
    void drag(Point start, const std::vector<Point>& moves, bool pause) {
        window->handleFinger(Touch::Phase::began, 0, start);
        Point finger = start;
        for (Point move : moves) {
            advance(1.0 / 60);
            finger = Point{finger.x + move.x, finger.y + move.y};
            window->handleFinger(Touch::Phase::moved, 0, finger);
        }
        if (pause) {
            // The rest and a repeated move at the same point let the finger lift without glide.
            // The drag-offset check relies on this.
            advance(0.5);
            window->handleFinger(Touch::Phase::moved, 0, finger);
        }
        window->handleFinger(Touch::Phase::ended, 0, finger);
    }

    /// The pixel at point (points) of the scroll view rendered at scale 2.
    Argb pixelAt(Point point) {
        // Renders again on every call, so the pixel reflects the current state. Reading target.at
        // afterwards uses this same render.
        target.render(*scrollView->layer(), 2);
        return target.at(int(point.x * 2), int(point.y * 2));
    }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<ScrollView> scrollView = std::make_shared<ScrollView>(Rect(0, 0, 100, 100));
    // 200 × 200 pixels is the 100-point view at scale 2.
    layer_testing::Target target{200, 200};
};

struct PlacementCase {
    std::string name;
    Size contentSize;
    EdgeInsets contentInset;
    EdgeInsets indicatorInsets;
    Point offset;
    /// Empty for an indicator that does not show.
    Rect vertical;
    Rect horizontal;
};

// The view is 100 × 100: a lone bar's track runs 96 points from 2 to 98, 2 points in from the right or
// bottom edge.
TEST_F(ScrollIndicatorTest, BarsMeasureTheVisiblePartOfTheContent) {
    // The bar length is the track times the visible share: 96 × 100 / 200 = 48. At offset 50 of a
    // maximum of 100 it starts at 2 + (96 − 48) × 0.5 = 26. Content of 1000 would give 9.6, which
    // rises to the 36-point minimum. With a top inset of 20, the track is 22…98 (76 points) and 80
    // of 160 points are visible, so the bar is 38.
    const std::vector<PlacementCase> cases = {
        {"half the content, at the top", {100, 200}, {}, {}, {0, 0}, Rect(95, 2, 3, 48), {}},
        {"half the content, halfway", {100, 200}, {}, {}, {0, 50}, Rect(95, 26, 3, 48), {}},
        {"half the content, at the bottom", {100, 200}, {}, {}, {0, 100}, Rect(95, 50, 3, 48), {}},
        {"long content gets the shortest bar", {100, 1000}, {}, {}, {0, 0}, Rect(95, 2, 3, 36), {}},
        {"long content, at the bottom", {100, 1000}, {}, {}, {0, 900}, Rect(95, 62, 3, 36), {}},
        {"insets", {100, 160}, {20, 0, 0, 0}, {20, 0, 0, 0}, {0, -20}, Rect(95, 22, 3, 38), {}},
        {"insets, at the bottom", {100, 160}, {20, 0, 0, 0}, {20, 0, 0, 0}, {0, 60}, Rect(95, 60, 3, 38), {}},
        {"right inset", {100, 200}, {}, {0, 0, 0, 10}, {0, 0}, Rect(85, 2, 3, 48), {}},
        {"pulled past the top", {100, 200}, {}, {}, {0, -30}, Rect(95, 2, 3, 18), {}},
        {"pulled far past the top", {100, 200}, {}, {}, {0, -100}, Rect(95, 2, 3, 7), {}},
        {"pulled past the bottom", {100, 200}, {}, {}, {0, 130}, Rect(95, 80, 3, 18), {}},
        {"shortest bar pulled past the top", {100, 1000}, {}, {}, {0, -20}, Rect(95, 2, 3, 16), {}},
        {"fits vertically, scrolls sideways", {300, 100}, {}, {}, {200, 0}, {}, Rect(62, 95, 36, 3)},
        {"fits once the inset is taken", {100, 80}, {20, 0, 0, 0}, {}, {0, 10}, {}, {}},
        {"both axes leave the corner free",
         {200, 200},
         {},
         {},
         {0, 0},
         Rect(95, 2, 3, 45.5),
         Rect(2, 95, 45.5, 3)},
    };
    // Pulling past an end shortens the bar by the overshoot: −30 gives 48 − 30 = 18, and −100
    // stops at 7. With both axes scrolling, each track loses 5 points to the corner: 91 × 100 /
    // 200 = 45.5.
    for (const PlacementCase& c : cases) {
        SCOPED_TRACE(c.name);
        scrollView->setContentSize(c.contentSize);
        scrollView->setContentInset(c.contentInset);
        scrollView->setScrollIndicatorInsets(c.indicatorInsets);
        scrollView->setContentOffset(c.offset);
        // Flashing shows every bar that applies, so the hidden state checked next reflects only
        // placement.
        scrollView->flashScrollIndicators();
        EXPECT_EQ(!vertical().isHidden(), !c.vertical.isEmpty());
        EXPECT_EQ(!horizontal().isHidden(), !c.horizontal.isEmpty());
        if (!c.vertical.isEmpty()) {
            expectNear(onScreen(vertical()), c.vertical);
        }
        if (!c.horizontal.isEmpty()) {
            expectNear(onScreen(horizontal()), c.horizontal);
        }
        // A radius of 1.5 is half the bar's 3-point width.
        EXPECT_EQ(vertical().cornerRadius(), 1.5);
    }
}

TEST_F(ScrollIndicatorTest, ABarFollowsTheDragAndFadesOutAfterTheFingerLifts) {
    scrollView->setContentSize({100, 200});
    EXPECT_TRUE(vertical().isHidden());
    window->handleFinger(Touch::Phase::began, 0, {50, 80});
    advance(1.0 / 60);
    window->handleFinger(Touch::Phase::moved, 0, {50, 60});
    EXPECT_TRUE(shows(vertical()));
    // The finger moved up 20 points, an offset of 20 out of a maximum of 100, so the bar starts
    // 0.2 of the way along its 48 points of travel.
    expectNear(onScreen(vertical()), Rect(95, 2 + 48 * 0.2, 3, 48));
    EXPECT_TRUE(horizontal().isHidden()) << "the content fits across";

    advance(0.6);
    EXPECT_TRUE(shows(vertical())) << "a finger holding the content keeps it";
    window->handleFinger(Touch::Phase::moved, 0, {50, 60});
    window->handleFinger(Touch::Phase::ended, 0, {50, 60});
    // The finger rested before lifting, so no glide starts and the fade timing begins at the lift.
    ASSERT_FALSE(scrollView->isDecelerating());

    // The fade begins about 0.5 s after the lift. Just before that point no animation is attached.
    advance(0.49);
    EXPECT_TRUE(shows(vertical()));
    EXPECT_TRUE(vertical().animationKeys().empty());
    advance(0.02);
    EXPECT_FALSE(vertical().isHidden()) << "fading";
    // Once fading, the model opacity is 0 at once while the presentation starts at 1 and reaches
    // half at 0.15 s.
    EXPECT_EQ(vertical().opacity(), 0);
    EXPECT_NEAR(opacityShown(vertical(), now()), 1, 1e-9);
    EXPECT_NEAR(opacityShown(vertical(), now() + 0.15), 0.5, 1e-6);
    advance(0.31);
    // After the fade the bar is hidden and its animation removed, so a render leaves nothing
    // waiting to composite.
    EXPECT_TRUE(vertical().isHidden());
    EXPECT_TRUE(vertical().animationKeys().empty());
    target.render(*scrollView->layer(), 2);
    EXPECT_FALSE(scrollView->layer()->needsComposite()) << "nothing is left to composite";
}

TEST_F(ScrollIndicatorTest, ABarStaysWhileTheContentGlidesAndFadesAfterItRests) {
    scrollView->setContentSize({100, 10000});
    // Two quick 30-point moves with no rest give the content speed, so it glides after the lift.
    drag({50, 90}, {{0, -30}, {0, -30}}, false);
    ASSERT_TRUE(scrollView->isDecelerating());
    for (int frame = 0; frame < 60; ++frame) {
        advance(1.0 / 60);
        ASSERT_TRUE(scrollView->isDecelerating());
        ASSERT_TRUE(shows(vertical())) << "frame " << frame;
    }
    // Waits for the glide to stop, then expects the same 0.5 s delay before the fade starts.
    kit::RunLoop::main().runUntil([&] { return !scrollView->isDecelerating(); }, 30);
    advance(0.45);
    EXPECT_TRUE(shows(vertical()));
    advance(0.1);
    EXPECT_EQ(vertical().opacity(), 0);
    EXPECT_FALSE(vertical().animationKeys().empty());
}

TEST_F(ScrollIndicatorTest, EveryWayOfMovingTheContentShowsTheBars) {
    const std::vector<std::pair<std::string, std::function<void(ScrollView&)>>> moves = {
        {"offset",
         [](ScrollView& view) {
             view.setContentOffset({0, 50});
         }},
        {"animated offset",
         [](ScrollView& view) {
             view.setContentOffset({0, 50}, true);
         }},
        {"wheel", [](ScrollView& view) { view.scrollByWheel(0, -20); }},
        {"flash", [](ScrollView& view) { view.flashScrollIndicators(); }},
    };
    for (const auto& [name, move] : moves) {
        SCOPED_TRACE(name);
        scrollView->setContentSize({100, 300});
        scrollView->setContentOffset({0, 0});
        // Two long advances let any earlier fade finish, so each move starts with the bar hidden.
        advance(2);
        advance(2);
        ASSERT_TRUE(vertical().isHidden());
        move(*scrollView);
        advance(0.4);
        EXPECT_TRUE(shows(vertical()));
        advance(0.6);
        EXPECT_EQ(vertical().opacity(), 0);
        EXPECT_FALSE(vertical().isHidden());
        advance(0.31);
        EXPECT_TRUE(vertical().isHidden());
    }
}

TEST_F(ScrollIndicatorTest, APagingStripShowsOnlyItsHorizontalBar) {
    scrollView->setPagingEnabled(true);
    scrollView->setContentSize({300, 100});
    drag({80, 50}, {{-20, 0}, {-20, 0}}, false);
    EXPECT_TRUE(shows(horizontal()));
    EXPECT_TRUE(vertical().isHidden());
    kit::RunLoop::main().runUntil([&] { return !scrollView->isDecelerating(); }, 30);
    // Paging settles on whole pages of 100 points. The 36-point bar then sits at 2 + 60 × 100 /
    // 200 = 32.
    ASSERT_EQ(scrollView->contentOffset(), (Point{100, 0}));
    expectNear(onScreen(horizontal()), Rect(32, 95, 36, 3));
    advance(0.51);
    advance(0.31);
    EXPECT_TRUE(horizontal().isHidden());
}

TEST_F(ScrollIndicatorTest, TurnedOffIndicatorsNeverShow) {
    scrollView->setContentSize({300, 300});
    scrollView->setContentOffset({10, 10});
    ASSERT_TRUE(shows(vertical()));
    scrollView->setShowsVerticalScrollIndicator(false);
    // Turning a bar off hides it immediately, without waiting for a fade.
    EXPECT_TRUE(vertical().isHidden()) << "at once";
    // At 10 of 200 along a track of 96 less the bar's 36.
    EXPECT_NEAR(onScreen(horizontal()).minX(), 2 + 60 * 0.05, 1e-9)
        << "the horizontal bar takes the corner back";

    scrollView->setShowsHorizontalScrollIndicator(false);
    // With both bars off, neither a move nor a flash shows them.
    scrollView->setContentOffset({50, 50});
    scrollView->flashScrollIndicators();
    EXPECT_TRUE(vertical().isHidden());
    EXPECT_TRUE(horizontal().isHidden());

    scrollView->setShowsVerticalScrollIndicator(true);
    scrollView->setContentOffset({50, 60});
    EXPECT_TRUE(shows(vertical()));
    EXPECT_TRUE(horizontal().isHidden());
}

TEST_F(ScrollIndicatorTest, ContentShrinkingToFitHidesTheBar) {
    scrollView->setContentSize({100, 300});
    scrollView->setContentOffset({0, 10});
    ASSERT_TRUE(shows(vertical()));
    // Once the content fits, the bar hides immediately.
    scrollView->setContentSize({100, 100});
    EXPECT_TRUE(vertical().isHidden());
}

TEST_F(ScrollIndicatorTest, StylesColourTheBar) {
    struct StyleCase {
        IndicatorStyle style;
        Argb middle;
        Argb edge;
    };
    // Half-transparent bars over opaque blue; the standard bar has a faint white edge one pixel wide.
    const std::vector<StyleCase> cases = {
        {IndicatorStyle::standard, {255, 0, 0, 128}, {255, 77, 77, 166}},
        {IndicatorStyle::black, {255, 0, 0, 128}, {255, 0, 0, 128}},
        {IndicatorStyle::white, {255, 128, 128, 255}, {255, 128, 128, 255}},
    };
    scrollView->setContentSize({100, 200});
    for (const StyleCase& c : cases) {
        SCOPED_TRACE(int(c.style));
        scrollView->setIndicatorStyle(c.style);
        EXPECT_EQ(scrollView->indicatorStyle(), c.style);
        scrollView->flashScrollIndicators();
        // The bar covers x 95 to 98 and y 2 to 50: pixels 190 to 195 across.
        Argb middle = pixelAt({96.5, 20});
        // Pixel column 190 is the bar's first column at scale 2, where the standard style's
        // lighter edge lies.
        Argb edge = target.at(190, 40);
        EXPECT_TRUE(near(middle, c.middle)) << middle;
        EXPECT_TRUE(near(edge, c.edge)) << edge;
        // Column 188 lies left of the bar, and row 110 (55 points) lies below its end at 50
        // points. Both must stay opaque blue.
        EXPECT_EQ(target.at(188, 40), (Argb{255, 0, 0, 255})) << "nothing beside the bar";
        EXPECT_EQ(target.at(193, 110), (Argb{255, 0, 0, 255})) << "nothing below the bar";
    }
}

TEST_F(ScrollIndicatorTest, HiddenBarsDrawNothing) {
    scrollView->setContentSize({100, 200});
    scrollView->setIndicatorStyle(IndicatorStyle::white);
    scrollView->flashScrollIndicators();
    ASSERT_NE(pixelAt({96.5, 20}), (Argb{255, 0, 0, 255}));
    advance(0.51);
    advance(0.31);
    // After the fade delay and the fade itself, the bar's spot shows only the blue background.
    EXPECT_EQ(pixelAt({96.5, 20}), (Argb{255, 0, 0, 255}));
}

TEST_F(ScrollIndicatorTest, BarsAreNeitherViewsNorHit) {
    auto content = std::make_shared<kit::View>(Rect(0, 0, 100, 300));
    scrollView->addSubview(content);
    scrollView->setContentSize({100, 300});
    scrollView->setContentOffset({0, 100});
    ASSERT_TRUE(shows(vertical()));
    // The only subview is the content, so the bars are not views.
    EXPECT_EQ(scrollView->subviews().size(), 1u);

    // The middle of the bar; the scroll view's top left is the screen's.
    Rect bar = onScreen(vertical());
    Point onBar{bar.midX(), bar.midY()};
    // Adds back the offset that onScreen removed, then converts to window coordinates for hitTest.
    Point inWindow = scrollView->convertPoint(
        Point{onBar.x + scrollView->contentOffset().x, onBar.y + scrollView->contentOffset().y}, nullptr);
    EXPECT_EQ(window->hitTest(inWindow), content.get());

    // A finger put down on the bar drags the content.
    drag(onBar, {{0, -20}, {0, -20}}, true);
    // The finger moved 40 points up from offset 100, and the rest before lifting prevents glide.
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 140}));
}

/// Rows of opaque blue cells.
class BlueRows : public kit::TableViewDataSource {
public:
    int numberOfRows(kit::TableView&, int) override { return 30; }
    std::shared_ptr<kit::TableViewCell> cellForRow(kit::TableView& table, kit::IndexPath) override {
        // Reuses a cell by identifier before making a new one.
        auto cell = table.dequeueReusableCell("blue");
        if (!cell)
            cell = std::make_shared<kit::TableViewCell>("blue");
        cell->setBackgroundColor(blue);
        return cell;
    }
};

TEST_F(ScrollIndicatorTest, ATableKeepsItsBarsAboveItsCells) {
    auto table = std::make_shared<kit::TableView>(Rect(0, 0, 100, 100), kit::TableView::Style::plain);
    window->landscapeView()->addSubview(table);
    BlueRows rows;
    table->setDataSource(&rows);
    table->setIndicatorStyle(IndicatorStyle::white);
    table->layoutIfNeeded();
    std::size_t cellCount = table->visibleCells().size();

    // Drawn straight into the table's layer after the bars are, as an overlay would be.
    auto overlay = layer_testing::solidLayer(Rect(0, 0, 100, 2000), blue);
    // A half-transparent white bar over opaque blue.
    const Argb barOverBlue{255, 128, 128, 255};
    for (double y : {40.0, 300.0, 700.0, 1000.0}) {
        SCOPED_TRACE(y);
        table->setContentOffset({0, y});
        table->layoutIfNeeded();
        if (!overlay->superlayer())
            table->layer()->addSublayer(overlay);
        const Layer& bar = table->verticalScrollIndicatorLayer();
        ASSERT_TRUE(shows(bar));
        Rect frame = bar.frame();
        target.render(*table->layer(), 2);
        Argb pixel = target.at(int((frame.midX() - table->contentOffset().x) * 2),
                               int((frame.midY() - table->contentOffset().y) * 2));
        EXPECT_TRUE(near(pixel, barOverBlue)) << pixel;
        // The visible cell count may grow by one with scrolling, but the bars must not add to it.
        EXPECT_LE(table->visibleCells().size(), cellCount + 1) << "the bars are not counted as cells";
    }
    // The table keeps the address of rows, a local, while the window still holds the table, so the
    // data source is cleared before rows is destroyed.
    table->setDataSource(nullptr);
}

} // namespace
