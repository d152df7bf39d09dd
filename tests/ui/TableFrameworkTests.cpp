/*
 * Tests the table framework end to end: rows and sections made by the row and section helpers go
 * into a vltTableDataSource, which fills a grouped kit::TableView in the right half of a white 480
 * by 320 landscape window. The tests then render the window into a frame and read pixels, read
 * cells and items back, or send taps through the window. Time runs on a virtual clock installed in
 * SetUp and removed in TearDown, so a tap's finger-down and finger-up are exactly 0.05 seconds
 * apart. Row actions reach a RecordingController, which notes the name of each row that sends it
 * open:, or a SelectingController that takes row selections itself.
 */
#include "kit/display/Frame.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/TableView.h"
#include "kit/interface/Window.h"
#include "tests/support/TemporaryHome.h"
#include "ui/vlLabel.h"
#include "ui/vlSquareButton.h"
#include "ui/vltTableDataSource.h"
#include "ui/vltTableSelectionHandler.h"
#include "ui/vltTableViewCell.h"
#include "ui/vltTextField.h"

#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// A screen controller that records the actions its rows send it.
class RecordingController : public kit::Object {
public:
    // Reached through the selector table when a row's open: action fires; the sender is the row,
    // cast to vltTableItem, so what is recorded is the tapped row's name.
    void open(const std::shared_ptr<kit::Object>& row) {
        received.push_back(std::static_pointer_cast<vltTableItem>(row)->name());
    }
    // Only open: has an entry, so a row whose selector names anything else finds no method here,
    // which the missing: test uses to get the logged error.
    const kit::SelectorTable& selectors() const override {
        static const auto table =
            kit::SelectorTable::of<RecordingController>({{"open:", &RecordingController::open}});
        return table;
    }
    std::vector<std::string> received;
};

/// A controller that takes row taps itself.
class SelectingController : public RecordingController, public vltTableSelectionHandler {
public:
    // Records each selected index path; with a selection handler as controller, a tap on a plain
    // row lands here and the row's own selector is not sent, as
    // AControllerThatTakesTapsGetsThemInsteadOfTheRowsAction shows.
    void tableDidSelectRow(kit::TableView*, kit::IndexPath indexPath) override {
        selected.push_back(indexPath);
    }
    std::vector<kit::IndexPath> selected;
};

// By default a plain row that sends open:, the one action RecordingController answers; an empty
// selector gives a row with no action.
vltTableItemPtr row(const std::string& name,
                    const std::string& selector = "open:", int type = vltTableItem::plainRow) {
    auto item = vltTableItem::item();
    item->setName(name);
    item->setSelector(selector);
    item->setType(type);
    return item;
}

// Rows are added in order through addItem, which drops repeats and nulls; an empty name gives a
// section with no header view.
vltTableSectionPtr section(std::vector<vltTableItemPtr> rows, const std::string& name = "") {
    auto made = vltTableSection::section();
    made->setName(name);
    for (const auto& item : rows)
        made->addItem(item);
    return made;
}

/// A table in the right half of a white landscape screen, as the list screens place it.
class TableFrameworkTest : public testing::Test {
protected:
    void SetUp() override {
        // Installed before anything runs, so taps and any animation go by the virtual clock rather
        // than the real one.
        kit::setClock(clock);
        window.setStatusBarHidden(true); // the first rows lie under it
        // White over the whole landscape screen, so every pixel the table does not paint reads as
        // white to isWhite.
        auto background = std::make_shared<kit::View>(kit::Rect{0, 0, 480, 320});
        background->setBackgroundColor({1, 1, 1, 1});
        window.landscapeView()->addSubview(background);
        // x 240 and width 240: the right half of the 480-point-wide screen, full height.
        table = std::make_shared<kit::TableView>(kit::Rect{240, 0, 240, 320}, kit::TableView::Style::grouped);
        background->addSubview(table);
        dataSource.setController(controller);
    }
    void TearDown() override { kit::setClock(nullptr); }

    // Sections go in first, then the table is attached and reloaded and the window laid out, so
    // cells exist at their final places before rowRect, render or tap read them.
    void show(std::vector<vltTableSectionPtr> sections) {
        for (const auto& made : sections)
            dataSource.addSection(made);
        dataSource.setTable(table);
        dataSource.reloadTable();
        window.layoutIfNeeded();
    }

    /// The landscape screen at one pixel per point.
    kit::Frame render() {
        // 480 by 320 at scale 1 matches the landscape screen in points, so pixelAt(x, y) reads
        // screen point (x, y) directly.
        kit::Frame frame = kit::Frame::create(480, 320).value();
        cairo_t* cairo = cairo_create(frame.surface());
        window.composite(cairo, 1);
        cairo_destroy(cairo);
        return frame;
    }

    /// The row's box in screen points.
    kit::Rect rowRect(kit::IndexPath indexPath) const {
        // Converted into the landscape view's coordinates, the same points tap hands to the window
        // and the one-pixel-per-point render shows.
        return table->convertRect(table->rectForRow(indexPath), window.landscapeView().get());
    }

    void tap(kit::Point point) {
        // Down, 0.05 seconds of virtual time, then up at the same point: a short tap with no
        // movement.
        window.handleFinger(kit::Touch::Phase::began, 0, point);
        clock->advance(0.05);
        window.handleFinger(kit::Touch::Phase::ended, 0, point);
    }

    testing_support::TemporaryHome home;
    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>(100);
    kit::Window window;
    std::shared_ptr<kit::TableView> table;
    std::shared_ptr<RecordingController> controller = std::make_shared<RecordingController>();
    vltTableDataSource dataSource;
};

kit::Point middle(const kit::Rect& rect) {
    return {rect.midX(), rect.midY()};
}

bool isWhite(std::uint32_t pixel) {
    // Only the low 24 bits, the three colour channels, are compared; the top byte is ignored.
    return (pixel & 0xffffff) == 0xffffff;
}

/// Black at half alpha over white.
bool isRowFill(std::uint32_t pixel) {
    // Red comes from bits 16 to 23; the pixel counts as row fill when red lies in 120 to 135 and
    // the low byte equals it, the grey near 127.5 that black at half alpha gives over white.
    int red = int(pixel >> 16 & 0xff);
    return red >= 120 && red <= 135 && (pixel & 0xff) == std::uint32_t(red);
}

// A rounded corner lets the white backdrop through at the cell's corner pixel, while a square
// corner is painted. A one-row section rounds all four corners; in a three-row section the first
// rounds only the top, the last only the bottom, the middle none.
TEST_F(TableFrameworkTest, CellsAreRoundedAtTheEndsOfTheirSection) {
    show({section({row("Only")}), section({row("First"), row("Middle"), row("Last")})});
    kit::Frame frame = render();

    struct Case {
        kit::IndexPath indexPath;
        bool roundTop;
        bool roundBottom;
    };
    const Case cases[] = {
        {{0, 0}, true, true}, {{1, 0}, true, false}, {{1, 1}, false, false}, {{1, 2}, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.indexPath.section << "." << c.indexPath.row);
        kit::Rect box = rowRect(c.indexPath);
        int left = int(box.minX() + vltTableViewCell::sideInset);
        // maxX is the first column past the cell, so the last painted column is one less; bottom
        // is worked out the same way.
        int right = int(box.maxX() - vltTableViewCell::sideInset) - 1;
        int top = int(box.minY());
        int bottom = int(box.maxY()) - 1;
        // Ten points in from the left edge at mid height the cell body must show the row fill; on
        // failure the pixel is printed in hex.
        EXPECT_TRUE(isRowFill(frame.pixelAt(left + 10, int(box.midY()))))
            << std::hex << frame.pixelAt(left + 10, int(box.midY()));
        EXPECT_EQ(isWhite(frame.pixelAt(left, top)), c.roundTop);
        EXPECT_EQ(isWhite(frame.pixelAt(right, top)), c.roundTop);
        EXPECT_EQ(isWhite(frame.pixelAt(left, bottom)), c.roundBottom);
        EXPECT_EQ(isWhite(frame.pixelAt(right, bottom)), c.roundBottom);
        // Two points left of the cell lies inside the side inset, which the cell must leave
        // unpainted.
        EXPECT_TRUE(isWhite(frame.pixelAt(left - 2, int(box.midY())))) << "the side inset stays clear";
    }
}

TEST_F(TableFrameworkTest, CellsKnowTheirPlaceInTheSection) {
    show({section({row("Only")}), section({row("First"), row("Middle"), row("Last")})});
    // A one-row section's cell is onlyRow; the three rows of the second section are firstRow,
    // middleRow and lastRow in order.
    const std::pair<kit::IndexPath, int> expected[] = {{{0, 0}, vltTableViewCell::onlyRow},
                                                       {{1, 0}, vltTableViewCell::firstRow},
                                                       {{1, 1}, vltTableViewCell::middleRow},
                                                       {{1, 2}, vltTableViewCell::lastRow}};
    for (const auto& [indexPath, position] : expected) {
        auto cell = std::dynamic_pointer_cast<vltTableViewCell>(table->cellForRow(indexPath));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->position(), position);
        // Each cell must carry the very item the data source holds at its index path.
        EXPECT_EQ(cell->item(), dataSource.itemAtIndexPath(indexPath));
    }
}

// Plain, editable and drop rows are 44 high unless a height is set, which a plain row then uses,
// 60 here; a text row is its text's wrapped height plus 24, a button row the square button's
// height plus 24.
TEST_F(TableFrameworkTest, RowHeightsFollowTheRowType) {
    const std::string longText(40, 'w');
    struct Case {
        int type;
        double height;
        std::string text;
        double expected;
    };
    // Measured the same way a text row is expected to measure itself: 16-point system font in a
    // 200-point-wide box allowed 2000 points of height.
    const double wrapped =
        kit::textSize(std::string(400, 'w') + " " + longText, {200, 2000}, {.font = kit::Font::system(16)})
            .height;
    const Case cases[] = {
        {vltTableItem::plainRow, 0, "", 44},
        {vltTableItem::plainRow, 60, "", 60},
        {vltTableItem::editableRow, 0, "", 44},
        {vltTableItem::dropRow, 0, "", 44},
        {vltTableItem::textRow, 0, std::string(400, 'w') + " " + longText, wrapped + 24},
        {vltTableItem::buttonRow, 0, "", vlSquareButton::height + 24},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto item = row("Row", "", c.type);
        item->setHeight(c.height);
        item->setText(c.text);
        EXPECT_DOUBLE_EQ(item->height(), c.expected);
    }
    // Makes sure the text case really wraps, so it tests more than a single line.
    EXPECT_GT(wrapped, 100) << "a long text wraps onto many lines";
}

// The same item twice and a null in one section leave one row; adding the section twice leaves one
// section; the row gets index path 0.0 and a back pointer to the data source.
TEST_F(TableFrameworkTest, RowsAndSectionsAreListedOnce) {
    auto item = row("Twice");
    auto made = section({item, item, nullptr});
    dataSource.addSection(made);
    dataSource.addSection(made);
    EXPECT_EQ(made->count(), 1);
    EXPECT_EQ(dataSource.sections().size(), 1u);
    EXPECT_EQ(item->indexPath(), (kit::IndexPath{0, 0}));
    EXPECT_EQ(item->dataSource(), &dataSource);
}

// Tapping the second row sends open: with that row, so its name is recorded, and the row stays
// selected.
TEST_F(TableFrameworkTest, ATapOnARowSendsItsActionWithTheRow) {
    show({section({row("Albums"), row("Settings...")})});
    tap(middle(rowRect({0, 1})));
    EXPECT_EQ(controller->received, std::vector<std::string>{"Settings..."});
    EXPECT_EQ(table->indexPathForSelectedRow(), (kit::IndexPath{0, 1}));
}

// The plain row's tap goes to the selection handler, while the row given its own target sends
// open: to that target and not to the handler.
TEST_F(TableFrameworkTest, AControllerThatTakesTapsGetsThemInsteadOfTheRowsAction) {
    auto selecting = std::make_shared<SelectingController>();
    dataSource.setController(selecting);
    auto own = row("Own target");
    own->setTarget(controller);
    show({section({row("Plain"), own})});

    tap(middle(rowRect({0, 0})));
    tap(middle(rowRect({0, 1})));

    EXPECT_EQ(selecting->selected, std::vector<kit::IndexPath>{(kit::IndexPath{0, 0})});
    EXPECT_TRUE(selecting->received.empty()) << "the row's own selector is never called";
    EXPECT_EQ(controller->received, std::vector<std::string>{"Own target"}) << "a row with a target keeps it";
}

// A row selector the controller has no entry for logs an error naming the target and the row, and
// sends nothing.
TEST_F(TableFrameworkTest, AnActionTheTargetDoesNotKnowIsLoggedAndIgnored) {
    testing_support::LogCapture log;
    show({section({row("Broken", "missing:")})});
    tap(middle(rowRect({0, 0})));
    EXPECT_TRUE(log.contains("ERROR: Target (") &&
                log.contains(") doesn't respond to selector set by item (") &&
                log.contains(": 'Broken'). For shame."));
    EXPECT_TRUE(controller->received.empty());
}

// The Primary row's button sends open:, the Silent row's empty selector sends nothing, and neither
// button tap selects its row.
TEST_F(TableFrameworkTest, TheButtonOfAButtonRowRunsTheRowsAction) {
    auto withAction = row("Primary", "open:", vltTableItem::buttonRow);
    withAction->setButtonName("Make Primary");
    auto withoutAction = row("Silent", "", vltTableItem::buttonRow);
    withoutAction->setButtonName("Restore");
    show({section({withAction, withoutAction})});

    for (const auto& item : {withAction, withoutAction}) {
        auto button = item->button();
        // The button must be a direct subview of its row's cell before its rectangle is converted
        // for the tap.
        ASSERT_EQ(button->superview(), table->cellForRow(*item->indexPath()).get());
        tap(middle(button->convertRect(button->bounds(), window.landscapeView().get())));
    }

    EXPECT_EQ(controller->received, std::vector<std::string>{"Primary"});
    EXPECT_FALSE(table->indexPathForSelectedRow()) << "a button tap does not select the row";
}

// An unnamed button fits to 44 by 24; setting a minimum width of 100 resizes the button without
// sizeToFit, to a whole-point width of at least 100; a long name grows past 100 while the height
// stays 24.
TEST_F(TableFrameworkTest, SquareButtonsFitTheirNames) {
    auto unnamed = vlSquareButton::button();
    unnamed->sizeToFit();
    EXPECT_EQ(unnamed->frame().size, (kit::Size{44, 24}));

    auto primary = vlSquareButton::button();
    primary->setName("Make Primary");
    primary->setMinimumWidth(100);
    EXPECT_GE(primary->frame().size.width, 100);
    EXPECT_EQ(primary->frame().size.width, std::ceil(primary->frame().size.width));

    auto wide = vlSquareButton::button();
    wide->setName("Really Empty Entire Trash");
    wide->sizeToFit();
    EXPECT_GT(wide->frame().size.width, 100);
    EXPECT_EQ(wide->frame().size.height, 24);
}

TEST_F(TableFrameworkTest, NamedSectionsGetAShiftedHeaderLabel) {
    auto named = section({row("Row")}, "Primary Album");
    // headerView is made on first call and kept, so the second call returns the same label.
    auto header = std::dynamic_pointer_cast<vlLabel>(named->headerView());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->text(), "Primary Album");
    EXPECT_EQ(header->frame(), (kit::Rect{20, -2, 100, 20}));
    EXPECT_EQ(named->headerView(), header) << "made once";
    // Moved right, it still ends where the table's header rectangle does, and long names shrink.
    header->setFrame({0, 100, 240, 27});
    // From {0, 100, 240, 27}: x 0 + 20 = 20, y 100 − 2 = 98, width 240 − 20 = 220, so the right
    // edge stays at 240.
    EXPECT_EQ(header->frame(), (kit::Rect{20, 98, 220, 27}));
    EXPECT_GT(header->minimumFontSize(), 0);
    EXPECT_FALSE(section({row("Row")})->headerView());
}

// The static vltTextField::resignFirstResponder ends editing in the row's field, leaving the
// window without a first responder.
TEST_F(TableFrameworkTest, ResigningAllTextFieldsHidesTheKeyboard) {
    auto editable = row("Trips", "", vltTableItem::editableRow);
    show({section({editable})});
    auto field = editable->textField();
    ASSERT_EQ(field->text(), "Trips");
    ASSERT_TRUE(field->becomeFirstResponder());
    EXPECT_TRUE(field->isEditing());

    vltTextField::resignFirstResponder();
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(window.firstResponder());
}

} // namespace

// White bold text in a field spanning x 20 to 220 and y 40 to 70 over a dark render, so any white
// pixel in the field is a letter; its rule runs at y 58.
TEST_F(TableFrameworkTest, TheTextFieldsTextSitsOnItsRuleInsetFromTheLeft) {
    auto field = vltTextField::textField();
    field->setFrame({20, 40, 200, 30});
    field->setFont(kit::Font::boldSystem(16));
    field->setTextColor({1, 1, 1, 1});
    field->setText("HHHH");
    window.landscapeView()->addSubview(field);
    window.layoutIfNeeded();
    kit::Frame frame = render();

    // Whitest pixel of each row of the field: the letters are the only white there is.
    auto hasText = [&](int top, int bottom, int left, int right) {
        // Scans every pixel of the half-open box and stops at the first white one.
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if (isWhite(frame.pixelAt(x, y)))
                    return true;
        return false;
    };
    // White found in rows 40 to 57 puts letters above the rule.
    EXPECT_TRUE(hasText(40, 58, 20, 220)) << "the text is above the rule";
    EXPECT_FALSE(hasText(58, 70, 20, 220)) << "nothing of it at or below the rule";
    // Columns 20 to 23 hold no white, so the text starts at least four points in from the field's
    // left edge.
    EXPECT_FALSE(hasText(40, 70, 20, 24)) << "the text keeps off the left edge";
    // The rule has the same colour under the text at x 30 and at x 200, and differs four points
    // below it at y 62.
    std::uint32_t rule = frame.pixelAt(200, 58);
    EXPECT_EQ(rule, frame.pixelAt(30, 58)) << "the rule runs whole under the text";
    EXPECT_NE(rule, frame.pixelAt(200, 62));
}
