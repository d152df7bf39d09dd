/*
 * Tests a grouped table view placed in the landscape view. It covers the layout of headers, rows
 * and footers, the tiling that gives cells only to visible rows and recycles scrolled-off ones
 * through dequeueReusableCell, touch handling, reloads and scrolling. Rows acts as both data
 * source and delegate: it answers from its height table and records every request, selection and
 * scroll event. Cell paints green when lit and counts reuses and state changes. The clock, advance
 * and runDueWork inherited from LayerTest drive time through highlight delays, drags, gliding and
 * animated scrolls.
 */
#include "kit/foundation/Log.h"
#include "kit/foundation/Object.h"
#include "kit/interface/Button.h"
#include "kit/interface/TableView.h"
#include "kit/interface/TableViewCell.h"
#include "kit/interface/TableViewDataSource.h"
#include "kit/interface/TableViewDelegate.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <algorithm>
#include <cairo.h>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

using kit::IndexPath;
using kit::Point;
using kit::Rect;
using kit::Size;
using kit::TableView;
using kit::TableViewCell;
using kit::Touch;
using kit::View;
using layer_testing::Argb;

/// Green while selected or highlighted, red otherwise; counts what the table does to it.
class Cell : public TableViewCell {
public:
    explicit Cell(std::string identifier = "row") : TableViewCell(std::move(identifier)) {
        // Marked for display at construction, so the first composite paints it.
        setNeedsDisplay();
    }

    int reuses = 0;
    int stateChanges = 0;

    void prepareForReuse() override {
        ++reuses;
        // The expectation checks that the table has cleared both selection and highlight before it
        // hands a pooled cell back out.
        EXPECT_FALSE(isSelected() || isHighlighted()) << "the table clears both states first";
    }

protected:
    void stateChanged() override {
        // Counts each state change before the base class handles it; the quick-tap test expects
        // exactly one change for a selection made without a highlight.
        ++stateChanges;
        TableViewCell::stateChanged();
    }
    void draw(cairo_t* cairo, const Rect&) override {
        bool lit = isSelected() || isHighlighted();
        // Paints red (1, 0, 0) when neither selected nor highlighted, and green (0, 1, 0)
        // otherwise; the screen test probes for exactly these two colours.
        cairo_set_source_rgb(cairo, lit ? 0 : 1, lit ? 1 : 0, 0);
        cairo_paint(cairo);
    }
};

/// Sections of rows of the given heights; records what the table asks and tells.
class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    // The outer index is the section and the inner index the row: the sizes give the section and
    // row counts, and the values give the heights.
    std::vector<std::vector<double>> heights;
    // A section with no entry gets a null header view.
    std::map<int, std::shared_ptr<View>> headers;
    /// Called with every cell handed out.
    std::function<void(Cell&)> dress;
    /// A row whose cell is of a kind of its own, which no other row reuses.
    std::optional<IndexPath> loner;

    std::vector<IndexPath> asked;
    int made = 0;
    int headerRequests = 0;
    std::vector<IndexPath> selected;
    int scrolls = 0;
    std::vector<std::string> scrollEvents;

    int numberOfSections(TableView&) override { return int(heights.size()); }
    int numberOfRows(TableView&, int section) override { return int(heights[std::size_t(section)].size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath indexPath) override {
        asked.push_back(indexPath);
        // An unset optional never equals a path, so without a loner every row uses "row". A loner
        // row dequeues under its own identifier, so its cell is never handed to another row.
        std::string identifier = loner == indexPath ? "loner" : "row";
        // A pooled cell is reused when the table has one for the identifier; otherwise a new cell
        // is built and counted in made, which the tests read to tell reuse from creation.
        auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(identifier));
        if (!cell) {
            cell = std::make_shared<Cell>(identifier);
            ++made;
        }
        if (dress)
            dress(*cell);
        return cell;
    }
    double heightForRow(TableView&, IndexPath indexPath) override {
        // There is no bounds check, so the table must ask only for rows inside the counts it was
        // given.
        return heights[std::size_t(indexPath.section)][std::size_t(indexPath.row)];
    }
    std::shared_ptr<View> viewForHeader(TableView&, int section) override {
        ++headerRequests;
        auto found = headers.find(section);
        return found == headers.end() ? nullptr : found->second;
    }
    void didSelectRow(TableView&, IndexPath indexPath) override { selected.push_back(indexPath); }
    void scrollViewDidScroll(kit::ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(kit::ScrollView&) override {
        scrollEvents.push_back("willBeginDragging");
    }
    void scrollViewDidEndDragging(kit::ScrollView&, bool) override {
        scrollEvents.push_back("didEndDragging");
    }
    void scrollViewDidEndScrollingAnimation(kit::ScrollView&) override {
        scrollEvents.push_back("didEndScrollingAnimation");
    }
};

std::vector<double> uniform(int count, double height) {
    return std::vector<double>(std::size_t(count), height);
}

/// A grouped 200 × 300 table at the top left of the landscape screen, so screen points are the
/// table's own until it scrolls. Grouped sections start with a 10-point header and end with a
/// 10-point footer.
class TableViewTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window->landscapeView()->addSubview(table);
        table->setDataSource(&rows);
        table->setDelegate(&rows);
    }
    void TearDown() override {
        // The window is destroyed last and still holds the table as a subview, while Rows goes
        // before it; clearing the pointers here keeps the table from reaching a destroyed Rows.
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        LayerTest::TearDown();
    }

    void load(std::vector<std::vector<double>> heights) {
        // Reloading makes the table ask again for counts, heights, headers and the cells of the
        // visible rows.
        rows.heights = std::move(heights);
        table->reloadData();
    }
    std::shared_ptr<Cell> cell(IndexPath indexPath) {
        // Returns null when the row has no cell at the moment.
        return std::dynamic_pointer_cast<Cell>(table->cellForRow(indexPath));
    }
    /// The rows that have cells, top to bottom, each checked to be where its row lies.
    std::vector<IndexPath> shownRows() {
        // Walks every row, keeps those that have a cell, and checks each cell is a direct subview
        // at rectForRow. Comparing with visibleCells then catches stray cells that belong to no
        // row.
        std::vector<IndexPath> shown;
        for (int section = 0; section < table->numberOfSections(); ++section) {
            for (int row = 0; row < table->numberOfRows(section); ++row) {
                auto shownCell = table->cellForRow({section, row});
                if (!shownCell)
                    continue;
                shown.push_back({section, row});
                EXPECT_EQ(shownCell->superview(), table.get());
                EXPECT_EQ(shownCell->frame(), table->rectForRow({section, row}));
            }
        }
        EXPECT_EQ(table->visibleCells().size(), shown.size());
        return shown;
    }
    static std::vector<IndexPath> range(int section, int first, int last) {
        // Both ends are included: range(0, 9, 16) holds eight paths.
        std::vector<IndexPath> paths;
        for (int row = first; row <= last; ++row)
            paths.push_back({section, row});
        return paths;
    }

    void finger(Touch::Phase phase, Point point) { window->handleFinger(phase, 0, point); }
    void tap(Point point) {
        finger(Touch::Phase::began, point);
        // A 0.05 s hold is shorter than the highlight delay, which the tap test shows lies between
        // 0.05 s and 0.11 s; a tap therefore selects without highlighting first.
        advance(0.05);
        finger(Touch::Phase::ended, point);
    }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    Rows rows;
    // With the 10-point first header and 44-point rows, the 300-point height reaches into row 6
    // (274-318), so rows 0 to 6 get cells at first.
    std::shared_ptr<TableView> table =
        std::make_shared<TableView>(Rect(0, 0, 200, 300), TableView::Style::grouped);
};

// Geometry

TEST_F(TableViewTest, SectionsStackHeaderRowsAndFooter) {
    // Section 0: header 0-10, rows 10-54 and 54-98, footer 98-108. Section 1: header 108-118, rows
    // 118-148, 148-208 and a row of no height at 208, footer 208-218.
    load({{44, 44}, {30, 60, -5}});
    // The height is the 218 worked out above, and the width follows the table.
    EXPECT_EQ(table->contentSize(), (Size{200, 218}));
    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(1), 3);
    // Section 2 does not exist and is reported as having no rows.
    EXPECT_EQ(table->numberOfRows(2), 0);

    struct RectCase {
        const char* name;
        Rect actual;
        Rect expected;
    };
    // Any path outside the data gives an empty Rect; the -5 height is clamped to zero, leaving a
    // row of no height at 208.
    const RectCase rects[] = {
        {"first row", table->rectForRow({0, 0}), Rect(0, 10, 200, 44)},
        {"second section's second row", table->rectForRow({1, 1}), Rect(0, 148, 200, 60)},
        {"a negative height", table->rectForRow({1, 2}), Rect(0, 208, 200, 0)},
        {"a row past the end", table->rectForRow({1, 3}), Rect()},
        {"a negative row", table->rectForRow({0, -1}), Rect()},
        {"a section past the end", table->rectForRow({2, 0}), Rect()},
        {"second header", table->rectForHeader(1), Rect(0, 108, 200, 10)},
        {"first footer", table->rectForFooter(0), Rect(0, 98, 200, 10)},
        {"second section", table->rectForSection(1), Rect(0, 108, 200, 110)},
        {"no such section", table->rectForSection(-1), Rect()},
    };
    for (const RectCase& test : rects) {
        SCOPED_TRACE(test.name);
        EXPECT_EQ(test.actual, test.expected);
    }

    struct PointCase {
        Point point;
        std::optional<IndexPath> expected;
    };
    // Rows are half-open: y 53.9 is still row 0 and 54 starts row 1. The header and footer bands
    // 0-10, 98-118 and 208-218 hit no row, nor does the zero-height row at 208. The x range is 0
    // up to, but not including, 200.
    const PointCase points[] = {
        {{5, 0}, std::nullopt},        {{5, 9.9}, std::nullopt},   {{5, 10}, IndexPath{0, 0}},
        {{5, 53.9}, IndexPath{0, 0}},  {{5, 54}, IndexPath{0, 1}}, {{5, 97.9}, IndexPath{0, 1}},
        {{5, 98}, std::nullopt},       {{5, 117.9}, std::nullopt}, {{5, 118}, IndexPath{1, 0}},
        {{5, 207.9}, IndexPath{1, 1}}, {{5, 208}, std::nullopt},   {{5, 218}, std::nullopt},
        {{5, -1}, std::nullopt},       {{-1, 20}, std::nullopt},   {{199.9, 20}, IndexPath{0, 0}},
        {{200, 20}, std::nullopt},
    };
    for (const PointCase& test : points) {
        SCOPED_TRACE(kit::stringFromPoint(test.point));
        EXPECT_EQ(table->indexPathForRowAtPoint(test.point), test.expected);
    }
}

TEST_F(TableViewTest, StylesStartWithTheirOwnHeightsAndBackgrounds) {
    auto plain = std::make_shared<TableView>(Rect(0, 0, 120, 300), TableView::Style::plain);
    EXPECT_EQ(plain->style(), TableView::Style::plain);
    EXPECT_EQ(plain->rowHeight(), 44);
    EXPECT_EQ(plain->sectionHeaderHeight(), 0);
    EXPECT_EQ(plain->sectionFooterHeight(), 0);
    EXPECT_EQ(plain->backgroundColor(), (kit::Color{1, 1, 1, 1}));
    EXPECT_EQ(table->sectionHeaderHeight(), 10);
    EXPECT_EQ(table->sectionFooterHeight(), 10);
    // A grouped table starts with a clear background, so the window shows through the header
    // bands.
    EXPECT_EQ(table->backgroundColor().alpha, 0);

    // Without a delegate every row is rowHeight tall, and changing it moves the rows at once.
    rows.heights = {uniform(3, 0), uniform(2, 0)};
    plain->setDataSource(&rows);
    plain->reloadData();
    // Section 0's three 44-point rows fill 0-132 with no headers or footers. After the changes, 5
    // + 3 × 30 + 5 = 100, and the content is 2 × 5 + 5 × 30 = 160.
    EXPECT_EQ(plain->rectForRow({1, 0}), Rect(0, 132, 120, 44));
    plain->setRowHeight(30);
    plain->setSectionHeaderHeight(5);
    EXPECT_EQ(plain->rectForRow({1, 0}), Rect(0, 100, 120, 30));
    EXPECT_EQ(plain->contentSize(), (Size{120, 160}));
    plain->setDataSource(nullptr);
}

// Tiling

// 100 rows of 44 points: row i lies from 10 + 44i to 54 + 44i.
TEST_F(TableViewTest, OnlyVisibleRowsHaveCellsAndScrolledAwayCellsAreReused) {
    load({uniform(100, 44)});
    // Only rows 0 to 6 lie within 0-300, so they are the only rows the data source is asked for.
    EXPECT_EQ(rows.asked, range(0, 0, 6));
    EXPECT_EQ(shownRows(), range(0, 0, 6));
    std::set<std::shared_ptr<TableViewCell>> first;
    for (const auto& visible : table->visibleCells())
        first.insert(visible);

    // 440-740 shows rows 9 to 16: seven cells come back from the pool and one is new.
    rows.asked.clear();
    table->setContentOffset({0, 440});
    EXPECT_EQ(rows.asked, range(0, 9, 16));
    EXPECT_EQ(shownRows(), range(0, 9, 16));
    // made counts seven cells from the first load plus the one new cell.
    EXPECT_EQ(rows.made, 8);
    int reused = 0;
    for (const auto& visible : table->visibleCells())
        reused += first.count(visible);
    EXPECT_EQ(reused, 7);
    for (const auto& old : first) {
        // Each of the first seven cells went through prepareForReuse exactly once.
        EXPECT_EQ(std::dynamic_pointer_cast<Cell>(old)->reuses, 1);
    }

    // Row 9 leaves at 450; at 470 row 17 comes in and gets its cell.
    auto ninth = cell({0, 9});
    ASSERT_NE(ninth, nullptr);
    rows.asked.clear();
    // At 450, row 9 (406-450) ends exactly at the top and loses its cell, while the visible range
    // 450-750 does not yet reach row 17 (758-802), so nothing is asked.
    table->setContentOffset({0, 450});
    EXPECT_EQ(table->cellForRow({0, 9}), nullptr);
    EXPECT_EQ(ninth->superview(), nullptr);
    EXPECT_TRUE(rows.asked.empty());
    table->setContentOffset({0, 470});
    EXPECT_EQ(rows.asked, (std::vector<IndexPath>{{0, 17}}));
    // Row 9's pooled cell is handed to row 17, so no new cell is made.
    EXPECT_EQ(cell({0, 17}), ninth);
    EXPECT_EQ(rows.made, 8);
}

TEST_F(TableViewTest, TheFirstLayoutLoadsAndResizingRetiles) {
    rows.heights = {uniform(100, 44)};
    // Until a layout happens the table has not asked its data source anything, so it reports no
    // sections; the first layoutIfNeeded performs the load.
    EXPECT_EQ(table->numberOfSections(), 0);
    table->layoutIfNeeded();
    EXPECT_EQ(shownRows(), range(0, 0, 6));

    table->setFrame(Rect(0, 0, 150, 100));
    table->layoutIfNeeded();
    // A 100-point height shows rows 0 to 2, since row 2 spans 98-142.
    EXPECT_EQ(shownRows(), range(0, 0, 2));
    EXPECT_EQ(table->contentSize().width, 150);
    EXPECT_EQ(cell({0, 2})->frame(), Rect(0, 98, 150, 44));
    // The single header request shows the data was loaded only once.
    EXPECT_EQ(rows.headerRequests, 1) << "resizing does not reload";
}

TEST_F(TableViewTest, TheScreenShowsEachCellOverItsRow) {
    window->setStatusBarHidden(true); // it would cover the rows probed at the top
    load({uniform(100, 44)});
    layer_testing::Target screen(960, 640);
    auto pixel = [&](double x, double y) { return screen.at(int(x * 2), int(y * 2)); };
    // pixel maps points to scale-2 pixels. y 30 lies in row 0 and y 70 in selected row 1.
    table->selectRow({0, 1}, false);
    window->composite(screen.cairo(), 2);
    EXPECT_EQ(pixel(50, 30), layer_testing::opaqueRed);
    EXPECT_EQ(pixel(50, 70), layer_testing::opaqueGreen);
    // y 5 lies in the clear header band, so it must match a point at x 300, outside the 200-wide
    // table.
    EXPECT_EQ(pixel(50, 5), pixel(300, 5)) << "a grouped table leaves its headers clear";

    // Scrolled by 40, the selected row lies at 14-58 on the screen.
    table->setContentOffset({0, 40});
    window->composite(screen.cairo(), 2);
    // Screen y 12, 20 and 60 are content y 52, 60 and 100: rows 0, 1 and 2.
    EXPECT_EQ(pixel(50, 12), layer_testing::opaqueRed);
    EXPECT_EQ(pixel(50, 20), layer_testing::opaqueGreen);
    EXPECT_EQ(pixel(50, 60), layer_testing::opaqueRed);
}

TEST_F(TableViewTest, BadAnswersFromTheDataSourceLeaveRowsEmpty) {
    class Broken : public kit::TableViewDataSource {
    public:
        int numberOfSections(TableView&) override { return 2; }
        // A negative row count is read as no rows; section 1's two rows get no cells.
        int numberOfRows(TableView&, int section) override { return section == 0 ? -3 : 2; }
        std::shared_ptr<TableViewCell> cellForRow(TableView&, IndexPath) override { return nullptr; }
    } broken;
    std::vector<std::string> lines;
    // Log lines are captured only during the reload, and the empty function afterwards clears the
    // sink.
    kit::setLogSink([&](const std::string& line) { lines.push_back(line); });
    table->setDataSource(&broken);
    table->setDelegate(nullptr);
    table->reloadData();
    kit::setLogSink({});
    table->setDataSource(nullptr);

    EXPECT_EQ(table->numberOfRows(0), 0);
    // Section 0 is only its header and footer (0-20); section 1's header takes 20-30, and with no
    // delegate rows are 44 tall, so row 1 lies at 74-118.
    EXPECT_EQ(table->rectForRow({1, 1}), Rect(0, 74, 200, 44));
    EXPECT_TRUE(table->visibleCells().empty());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "ERROR: The table's data source gave no cell for row 1 of section 1.");
}

// Touches

TEST_F(TableViewTest, ATapSelectsTheRowAndTellsTheDelegateOnce) {
    load({uniform(100, 44)});
    auto second = cell({0, 1});
    // The finger goes down on row 1 (54-98); the highlight waits, off after 0.05 s and on after
    // 0.11 s in all.
    finger(Touch::Phase::began, {50, 70});
    advance(0.05);
    EXPECT_FALSE(second->isHighlighted());
    advance(0.06);
    EXPECT_TRUE(second->isHighlighted());
    EXPECT_TRUE(rows.selected.empty());
    // Lifting a couple of points away but still inside the row selects it once and drops the
    // highlight.
    finger(Touch::Phase::ended, {52, 71});
    EXPECT_FALSE(second->isHighlighted());
    EXPECT_TRUE(second->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_EQ(rows.selected, (std::vector<IndexPath>{{0, 1}}));

    // The selection outlives the row's cell scrolling away and comes back with the row.
    table->setContentOffset({0, 100});
    // At offset 100, row 1 (54-98) is off screen and its cell is pooled unselected, but the table
    // keeps the selection as an index path and reapplies it when the row returns.
    EXPECT_FALSE(second->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    for (const auto& visible : table->visibleCells())
        EXPECT_FALSE(visible->isSelected());
    table->setContentOffset({0, 0});
    second = cell({0, 1});
    EXPECT_TRUE(second->isSelected());

    // A quick tap on another row moves the selection there, without a highlight on the way.
    auto fourth = cell({0, 3});
    int changes = fourth->stateChanges;
    // y 150 lies in row 3 (142-186); the 0.05 s tap ends before the highlight delay, so the
    // selection is the cell's only state change.
    tap({50, 150});
    EXPECT_FALSE(second->isSelected());
    EXPECT_TRUE(fourth->isSelected());
    EXPECT_EQ(fourth->stateChanges, changes + 1);
    EXPECT_EQ(rows.selected, (std::vector<IndexPath>{{0, 1}, {0, 3}}));

    table->deselectRow({0, 3}, true);
    EXPECT_FALSE(fourth->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_EQ(rows.selected.size(), 2u) << "deselecting in code does not tell the delegate";
}

TEST_F(TableViewTest, TapsOffTheRowsOrOnGlidingContentSelectNothing) {
    load({uniform(100, 44)});
    // y 5 lies in section 0's header band.
    tap({50, 5});
    EXPECT_TRUE(rows.selected.empty()) << "a header";

    // Released on another row than it went down on (with scrolling off, moving is no drag).
    table->setScrollEnabled(false);
    finger(Touch::Phase::began, {50, 30});
    advance(0.2);
    EXPECT_TRUE(cell({0, 0})->isHighlighted());
    finger(Touch::Phase::moved, {50, 80});
    // Moving off the row drops its highlight and highlights no other row.
    EXPECT_FALSE(cell({0, 0})->isHighlighted());
    EXPECT_FALSE(cell({0, 1})->isHighlighted());
    finger(Touch::Phase::ended, {50, 80});
    EXPECT_TRUE(rows.selected.empty());
    table->setScrollEnabled(true);

    // A flick, then a tap that stops the gliding.
    finger(Touch::Phase::began, {50, 290});
    // Six 20-point moves at 60 Hz make a fast upward flick, which leaves the table gliding after
    // the lift.
    for (int step = 1; step <= 6; ++step) {
        clock->advance(1.0 / 60);
        finger(Touch::Phase::moved, {50, 290 - 20.0 * step});
    }
    finger(Touch::Phase::ended, {50, 170});
    advance(0.1);
    ASSERT_TRUE(table->isDecelerating());
    // y 100 lies over a row, but a tap on a gliding table only stops the glide.
    tap({50, 100});
    EXPECT_FALSE(table->isDecelerating());
    EXPECT_TRUE(rows.selected.empty());
}

TEST_F(TableViewTest, ADragScrollsTakesTheHighlightOffAndSelectsNothing) {
    load({uniform(100, 44)});
    auto fifth = cell({0, 4});
    finger(Touch::Phase::began, {50, 200});
    advance(0.2);
    EXPECT_TRUE(fifth->isHighlighted());
    // Ten 10-point moves at 60 Hz turn the touch into a drag, which takes the highlight off the
    // cell.
    for (int step = 1; step <= 10; ++step) {
        clock->advance(1.0 / 60);
        finger(Touch::Phase::moved, {50, 200 - 10.0 * step});
    }
    EXPECT_TRUE(table->isDragging());
    EXPECT_FALSE(fifth->isHighlighted());
    // The 0.5 s pause lets the finger's speed fall away, so the lift ends the drag without gliding
    // and leaves the offset at exactly the 100 points moved.
    advance(0.5);
    finger(Touch::Phase::moved, {50, 100});
    finger(Touch::Phase::ended, {50, 100});

    EXPECT_EQ(table->contentOffset(), (Point{0, 100}));
    EXPECT_TRUE(rows.selected.empty());
    EXPECT_FALSE(fifth->isSelected());
    // Offset 100 shows 100-400, from row 2 (98-142) to row 8 (362-406).
    EXPECT_EQ(shownRows(), range(0, 2, 8)) << "dragging tiles";
    EXPECT_EQ(rows.scrollEvents, (std::vector<std::string>{"willBeginDragging", "didEndDragging"}));
    EXPECT_GT(rows.scrolls, 0);
}

TEST_F(TableViewTest, ACancelledTouchOrAReloadTakesTheHighlightOff) {
    load({uniform(100, 44)});
    auto first = cell({0, 0});
    finger(Touch::Phase::began, {50, 30});
    advance(0.2);
    EXPECT_TRUE(first->isHighlighted());
    finger(Touch::Phase::cancelled, {50, 30});
    // The cancellation drops the highlight at once, and the later advance does not bring it back.
    EXPECT_FALSE(first->isHighlighted());
    advance(0.2);
    EXPECT_FALSE(first->isHighlighted());

    // A reload under a resting finger forgets it: the old row is gone.
    finger(Touch::Phase::began, {50, 30});
    advance(0.2);
    // After the reload the row's old cell is no longer tied to the touch, so the fresh cell is not
    // highlighted and the lift selects nothing.
    table->reloadData();
    first = cell({0, 0});
    EXPECT_FALSE(first->isHighlighted());
    finger(Touch::Phase::ended, {50, 30});
    EXPECT_TRUE(rows.selected.empty());
}

TEST_F(TableViewTest, AFingerKeepsScrollingAfterItsCellLeftTheScreen) {
    // The loner identifier keeps row 6's cell out of other rows' reuse, so its removal can be
    // checked on that same object.
    rows.loner = IndexPath{0, 6};
    load({uniform(100, 44)});
    auto seventh = cell({0, 6});
    // The finger goes down on row 6 (274-318) and pushes it 400 points up, past the screen's top.
    finger(Touch::Phase::began, {50, 290});
    // Forty 10-point moves push the content 400 points up, to offset 400.
    for (int step = 1; step <= 40; ++step) {
        clock->advance(1.0 / 60);
        finger(Touch::Phase::moved, {50, 290 - 10.0 * step});
    }
    EXPECT_EQ(table->contentOffset(), (Point{0, 400}));
    // Row 6 (274-318) is now above the 400 offset, so its cell left the table while the finger
    // that began on it kept dragging.
    EXPECT_EQ(seventh->superview(), nullptr);
    // The pause before the last move lets the lift end the drag without gliding.
    clock->advance(0.5);
    finger(Touch::Phase::moved, {50, -110});
    finger(Touch::Phase::ended, {50, -110});
    EXPECT_FALSE(table->isDragging());
    EXPECT_EQ(rows.scrollEvents.back(), "didEndDragging");

    // Rows 8 to 15 are on screen; row 10 lies at 450-494, 50-94 on the screen.
    tap({50, 70});
    EXPECT_EQ(rows.selected, (std::vector<IndexPath>{{0, 10}}));
}

/// Counts the taps of a button.
class Taps : public kit::Object {
public:
    int count = 0;
    // Maps the selector name "tapped" to the private method, so a button can name its target by
    // string.
    const kit::SelectorTable& selectors() const override {
        static const auto table = kit::SelectorTable::of<Taps>({{"tapped", &Taps::tapped}});
        return table;
    }

private:
    void tapped() { ++count; }
};

TEST_F(TableViewTest, AButtonInACellTakesItsTapsWhilePlainSubviewsPassThemToTheTable) {
    auto taps = std::make_shared<Taps>();
    rows.dress = [&](Cell& cell) {
        // dress runs for every cell handed out, reused ones included, so subviews are added only
        // to a cell that has none yet.
        if (!cell.subviews().empty())
            return;
        cell.addSubview(std::make_shared<View>(Rect(0, 0, 100, 44)));
        auto button = std::make_shared<kit::Button>(Rect(150, 5, 40, 30));
        button->addTarget(taps, "tapped", kit::ControlEvent::touchUpInside);
        cell.addSubview(button);
    };
    load({uniform(100, 44)});

    // Row 1 lies at 54-98: its button at 150-190 across, 59-89 down.
    tap({170, 75});
    // The button takes the tap, so the table neither selects nor tells the delegate.
    EXPECT_EQ(taps->count, 1);
    EXPECT_TRUE(rows.selected.empty());
    EXPECT_FALSE(cell({0, 1})->isSelected());

    // x 50 lands on the plain subview (0-100), which passes the tap to the table, and row 1 is
    // selected.
    tap({50, 75});
    EXPECT_EQ(taps->count, 1);
    EXPECT_EQ(rows.selected, (std::vector<IndexPath>{{0, 1}}));
}

// Loading and scrolling

TEST_F(TableViewTest, ReloadingWithFewerRowsKeepsTheOffsetInRangeAndDropsTheSelection) {
    auto header = std::make_shared<View>();
    rows.headers[0] = header;
    load({uniform(100, 44)});
    // One request for the one section.
    EXPECT_EQ(rows.headerRequests, 1);
    table->setContentOffset({0, 2000});
    // 2100 in the content: row 47, 2078-2122.
    tap({50, 100});
    ASSERT_EQ(rows.selected, (std::vector<IndexPath>{{0, 47}}));
    auto selectedCell = cell({0, 47});

    // Ten rows: 460 points of content, so at most 160 down.
    rows.asked.clear();
    load({uniform(10, 44)});
    EXPECT_EQ(table->contentSize(), (Size{200, 460}));
    // 460 points of content minus the 300-point height gives a largest offset of 160.
    EXPECT_EQ(table->contentOffset(), (Point{0, 160}));
    EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
    EXPECT_FALSE(selectedCell->isSelected());
    // 160-460 shows row 3 (142-186) through row 9 (406-450).
    EXPECT_EQ(rows.asked, range(0, 3, 9));
    EXPECT_EQ(shownRows(), range(0, 3, 9));
    for (const auto& visible : table->visibleCells())
        EXPECT_FALSE(visible->isSelected());
    EXPECT_EQ(rows.headerRequests, 2);
    // Section 0's header at 0-10 lies above the 160 offset, so it has no superview.
    EXPECT_EQ(header->superview(), nullptr) << "its header is above the offset";
    // Seven cells came from the first load; at offset 2000, rows 45 to 52 needed eight, one of
    // them new. Those eight cover the seven rows now shown.
    EXPECT_EQ(rows.made, 8) << "the cells shown before are reused";

    load({});
    // With no data, the offset returns to 0 and no cells remain.
    EXPECT_EQ(table->contentOffset(), (Point{0, 0}));
    EXPECT_TRUE(table->visibleCells().empty());
}

// Three sections of five rows under 30-point headers: 260 points each.
TEST_F(TableViewTest, HeaderViewsLieOverTheirHeadersWhileVisible) {
    auto first = std::make_shared<View>();
    auto third = std::make_shared<View>();
    rows.headers = {{0, first}, {2, third}};
    table->setSectionHeaderHeight(30);
    load({uniform(5, 44), uniform(5, 44), uniform(5, 44)});
    // One request per section, including the section with no view.
    EXPECT_EQ(rows.headerRequests, 3);
    EXPECT_EQ(first->superview(), table.get());
    EXPECT_EQ(first->frame(), Rect(0, 0, 200, 30));
    // The third header lies at 520-550, outside 0-300.
    EXPECT_EQ(third->superview(), nullptr);

    // 400-700 is past section 0 (0-260) and shows section 2's header at 520-550.
    table->setContentOffset({0, 400});
    EXPECT_EQ(first->superview(), nullptr);
    EXPECT_EQ(third->superview(), table.get());
    EXPECT_EQ(third->frame(), table->rectForHeader(2));
    EXPECT_EQ(third->frame(), Rect(0, 520, 200, 30));
    EXPECT_GT(table->subviews().size(), 1u);
    EXPECT_EQ(table->subviews().back(), third) << "headers lie above the cells";
    table->setContentOffset({0, 430});
    // At 430 the view reaches 730, so row 4 of section 2 (726-770) gets a cell added after the
    // header.
    ASSERT_NE(table->cellForRow({2, 4}), nullptr);
    EXPECT_EQ(table->subviews().back(), third) << "also above cells that came later";

    table->setContentOffset({0, 0});
    EXPECT_EQ(first->superview(), table.get());
    EXPECT_EQ(rows.headerRequests, 3) << "scrolling does not ask again";
}

TEST_F(TableViewTest, ScrollingToARowShowsItMovingAsLittleAsPossible) {
    struct Case {
        const char* name;
        double from;
        IndexPath row;
        double expected;
    };
    // Row 20 spans 890-934, so showing it from 0 puts its bottom at the view's bottom: 934 - 300 =
    // 634. Row 2 (98-142) scrolled from above gets its top at 98. Row 5 (230-274) already fits
    // within 98-398. The last row's bottom at 4410 gives 4110. A row past the end leaves the
    // offset alone.
    const Case cases[] = {
        {"below", 0, {0, 20}, 634},          {"above", 634, {0, 2}, 98},
        {"already visible", 98, {0, 5}, 98}, {"the last row", 0, {0, 99}, 4110},
        {"no such row", 98, {0, 100}, 98},
    };
    load({uniform(100, 44)});
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        table->setContentOffset({0, test.from});
        table->scrollToRow(test.row, false);
        EXPECT_EQ(table->contentOffset(), (Point{0, test.expected}));
    }

    table->setContentOffset({0, 0});
    table->scrollToRow({0, 20}, true);
    // Runs the main run loop until the end-of-animation event arrives, with a limit of 5, then
    // runs due work so the final offset and tiling are settled.
    kit::RunLoop::main().runUntil([&] { return !rows.scrollEvents.empty(); }, 5);
    runDueWork();
    EXPECT_EQ(table->contentOffset(), (Point{0, 634}));
    EXPECT_EQ(rows.scrollEvents, (std::vector<std::string>{"didEndScrollingAnimation"}));
    ASSERT_NE(cell({0, 20}), nullptr);
    // The row's bottom ends level with the bottom of the 300-point view.
    EXPECT_EQ(cell({0, 20})->frame().maxY() - table->contentOffset().y, 300);
}

} // namespace
