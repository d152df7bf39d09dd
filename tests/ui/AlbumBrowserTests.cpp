/*
 * Drives the album browser through the headless window on the virtual clock. Each test imports
 * photos, opens an album from its home row, then replays taps, drags, wheel events and tab
 * choices. It then checks the navigation stack, the current item, the browser's tab mode and the
 * panel frames. The fixture adds helpers that read the visible controller and the current item,
 * map grid cells and view points into landscape-screen coordinates, and search a view tree for a
 * named button.
 */
#include "AlbumTestSupport.h"

#include "kit/display/HeadlessDisplay.h"
#include "kit/display/InputEvent.h"
#include "kit/display/WindowHost.h"
#include "kit/interface/TableView.h"
#include "library/vltTrash.h"
#include "ui/vlLeftSubTransitionView.h"
#include "ui/vlProcessController.h"
#include "ui/vlSplitImageView.h"
#include "ui/vlSquareButton.h"
#include "ui/vltAlbumOptions.h"
#include "ui/vltNewAlbumViewController.h"
#include "ui/vltOpenView.h"
#include "ui/vltOrganizeController.h"
#include "ui/vltTextField.h"

#include <variant>

namespace {

using kit::Point;
using Tab = vlAlbumViewController::Tab;

// Builds on the application fixture. Every point given to tapScreen or handleFinger is a
// landscape-screen point, so these helpers convert from view or grid-content space first.
class AlbumBrowserTest : public album_testing::AlbumTest {
protected:
    // The top of the delegate's navigation stack. Tests compare it with browser() or the process
    // controller to tell which screen is showing.
    std::shared_ptr<vlViewController> visible() const { return navigation().visibleViewController(); }
    // Reached through the shared item controller rather than the fixture, so it can be static.
    static vltItemPtr currentItem() { return vlItemController::controller().item(); }
    // Gives the cell centre in grid-content coordinates, for example (41.5, 41.5) for cell 0 at
    // {4, 4, 75, 75}. Pass it through tapContent or onScreen to reach the screen.
    static Point cellCentre(std::size_t index) { return centreOf(vlAlbumView::cellRect(index)); }

    /// A point of a view's bounds on the landscape screen.
    Point onScreenOf(const kit::View& view, Point point) const {
        // Converts into the landscape view, which is the space the window's finger handling reads.
        return view.convertPoint(point, window.landscapeView().get());
    }

    /// The first visible square button under root with the name.
    static std::shared_ptr<vlSquareButton> findButton(const kit::View& root, const std::string& name) {
        // Searches depth-first in subview order, checking a child before its own subtree. A hidden
        // button is skipped, but its subviews are still searched.
        for (const auto& view : root.subviews()) {
            auto button = std::dynamic_pointer_cast<vlSquareButton>(view);
            if (button && !button->isHidden() && button->name() == name)
                return button;
            if (auto found = findButton(*view, name))
                return found;
        }
        // Returns null when nothing matches. Callers either assert on it or expect it to be
        // absent.
        return nullptr;
    }
};

// A second row tapped 0.1 s into the push must not stack a second browser. The browser must open
// on the first album with its first photo current.
TEST_F(AlbumBrowserTest, AnAlbumRowOpensTheBrowserOnTheAlbum) {
    auto items = importPhotos(mainAlbum(), 5);
    vltAlbumPtr trips = vltAlbum::album();
    trips->setName("Trips");
    vltAlbumController::controller().addAlbum(trips);
    importPhotos(trips, 2);
    // Maps the album's row in the home table to a screen point. indexPath().value() requires the
    // row to be listed in the table.
    auto rowMiddle = [&](const vltAlbumPtr& album) {
        const auto& table = home()->table();
        kit::Rect row = table->rectForRow(vltAlbumRows::tableItem(album)->indexPath().value());
        return onScreenOf(*table, {row.midX(), row.midY()});
    };
    // Both points are taken while the home table is still showing, before the push moves it away.
    Point main = rowMiddle(mainAlbum()), other = rowMiddle(trips);
    tapScreen(main);
    EXPECT_EQ(visible(), browser()) << "the browser is on top while it slides in";
    // Uses raw finger events after a 0.1 s step instead of tapScreen. tapScreen first advances a
    // whole second, which would let the slide finish.
    clock->advance(0.1);
    window.handleFinger(kit::Touch::Phase::began, 0, other);
    window.handleFinger(kit::Touch::Phase::ended, 0, other);
    // One second lets the slide end before the stack is inspected.
    advance(1);

    // Expects exactly home and the browser on the stack.
    ASSERT_EQ(navigation().viewControllers().size(), 2u) << "a second row tapped during the slide is ignored";
    EXPECT_EQ(visible(), browser());
    EXPECT_EQ(browser()->title(), "Main Album");
    EXPECT_EQ(grid()->album(), mainAlbum());
    EXPECT_EQ(vlItemController::controller().album(), mainAlbum());
    // Opening an album makes its first photo the current item.
    EXPECT_EQ(currentItem(), items[0]);
    EXPECT_EQ(grid()->text(), "Five Photos.");
    auto bar = navigation().navigationBar()->topItem()->rightBarButtonItem();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->customView(), browser()->tabs()) << "the tabs sit at the right of the bar";
    EXPECT_EQ(browser()->tabs()->selectedItem(), browser()->tab(vlAlbumViewController::photoTab));
    kit::Rect panel = browser()->openView()->frame();
    // Subtracts the split view's horizontal scroll to get the on-screen centre. 120 is the middle
    // of the 240-point left half of the 480-point screen.
    EXPECT_EQ(panel.midX() - vlSplitImageView::view()->contentOffset().x, 120) << "centred in the left half";
    EXPECT_EQ(panel.maxY(), 300);
    EXPECT_FALSE(browser()->openView()->isHidden());
}

// Cells are 75 points with 4-point gaps, in three columns at x 4, 83 and 162. Six photos fill rows
// at y 4 and 83, so the second row ends at y 158.
TEST_F(AlbumBrowserTest, ATapSelectsTheCellsPhotoAndAGapSelectsNothing) {
    auto items = importPhotos(mainAlbum(), 6);
    openAlbum(mainAlbum());
    tapContent(cellCentre(4));
    EXPECT_EQ(currentItem(), items[4]);
    // x 81 lies between 79 and 83, and y 81 likewise between the rows. Neither tap hits a cell.
    tapContent({81, 120}) /* between the first two columns */;
    tapContent({120, 81}) /* between the first two rows */;
    EXPECT_EQ(currentItem(), items[4]);
    // y 200 is past the second row's bottom at 158.
    tapContent({120, 200}) /* below the last row */;
    EXPECT_EQ(currentItem(), items[4]);
    EXPECT_EQ(visible(), browser());

    // A drag that ends on a cell scrolls; it does not select.
    clock->advance(1);
    // Starts on cell 0's centre and moves 8 points down per 1/60 s frame for six frames. The
    // finger ends 48 points lower at y 89.5, inside cell 3. It is a drag, so cell 3 is not chosen.
    window.handleFinger(kit::Touch::Phase::began, 0, onScreen(cellCentre(0)));
    for (int step = 1; step <= 6; ++step) {
        clock->advance(1.0 / 60);
        window.handleFinger(kit::Touch::Phase::moved, 0, onScreen({41.5, 41.5 + step * 8}));
    }
    window.handleFinger(kit::Touch::Phase::ended, 0, onScreen({41.5, 41.5 + 48}));
    // Lets any scroll deceleration run before the current item is read.
    settle();
    EXPECT_EQ(currentItem(), items[4]);
}

// A double tap pushes the edit screen on the browser's open panel. A second double tap must reuse
// the same process controller.
TEST_F(AlbumBrowserTest, ADoubleTapOpensThePhotoInTheEditScreen) {
    auto items = importPhotos(mainAlbum(), 6);
    openAlbum(mainAlbum());
    // Cell 2 is the last of the first row.
    doubleTapContent(cellCentre(2));
    advance(1);
    auto process = browser()->processController();
    ASSERT_TRUE(process);
    EXPECT_EQ(visible(), process);
    EXPECT_EQ(currentItem(), items[2]);
    // The edit screen shares the browser's open panel view instead of making its own.
    EXPECT_EQ(process->openView(), browser()->openView());

    // Pops back to the browser so the next double tap starts from the grid.
    goBack();
    EXPECT_EQ(visible(), browser());
    doubleTapContent(cellCentre(5));
    advance(1);
    EXPECT_EQ(visible(), process) << "the edit screen is made once";
    EXPECT_EQ(currentItem(), items[5]);
}

// Checks that, outside the photo tab, neither a tap nor a double tap changes the current item or
// pushes the edit screen.
TEST_F(AlbumBrowserTest, InTheOptionsAndOrganizeTabsTapsNeitherSelectNorOpen) {
    auto items = importPhotos(mainAlbum(), 6);
    openAlbum(mainAlbum());
    for (Tab tab : {vlAlbumViewController::optionsTab, vlAlbumViewController::organizeTab}) {
        chooseTab(tab);
        ASSERT_EQ(browser()->mode(), tab);
        EXPECT_FALSE(browser()->viewMode());
        tapContent(cellCentre(3));
        doubleTapContent(cellCentre(4));
        advance(1);
        // items[0] is still current because opening the album chose it, and neither tab let a tap
        // change it.
        EXPECT_EQ(currentItem(), items[0]) << tab;
        EXPECT_EQ(visible(), browser()) << tab;
    }
}

// The left transition view holds one panel at a time and slides between them. Re-choosing the
// shown tab must start no slide.
TEST_F(AlbumBrowserTest, TabsSlideTheirPanelsIntoTheLeftHalf) {
    importPhotos(mainAlbum(), 3);
    openAlbum(mainAlbum());
    const auto& left = vlLeftSubTransitionView::sharedView();
    auto photo = vlSplitImageView::view();

    chooseTab(vlAlbumViewController::optionsTab);
    EXPECT_EQ(left->view(), vltAlbumOptions::controller()->view());
    EXPECT_TRUE(photo->isHidden());
    EXPECT_EQ(browser()->title(), "Main Album") << "the options keep the album's name as title";

    chooseTab(vlAlbumViewController::organizeTab);
    auto organize = left->view();
    EXPECT_EQ(organize, vltOrganizeController::controller()->view());

    // Same tab as the line above, so the browser must not begin another transition.
    chooseTab(vlAlbumViewController::organizeTab);
    EXPECT_FALSE(left->isSliding()) << "choosing the tab shown does nothing";

    // Back to the photo from the organize panel: it comes in from the left.
    browser()->tabs()->setSelectedItem(browser()->tab(vlAlbumViewController::photoTab));
    browser()->didSelectItem(*browser()->tabs(), *browser()->tab(vlAlbumViewController::photoTab));
    EXPECT_EQ(left->view(), photo);
    double start = clock->now();
    // Samples the animated positions 0.05 s into the slide. std::get throws if the presentation
    // value is not a Point. 120 is the centre of the left half.
    Point early = std::get<Point>(*photo->layer()->presentationValue("position", start + 0.05));
    Point leaving = std::get<Point>(*organize->layer()->presentationValue("position", start + 0.05));
    EXPECT_LT(early.x, 120) << "the photo enters from the left";
    EXPECT_GT(leaving.x, 120) << "the organize panel leaves to the right";
    // After the slide ends, only the photo view is visible.
    advance(1);
    EXPECT_FALSE(photo->isHidden());
    EXPECT_TRUE(organize->isHidden());
}

// The trash always opens in the organize tab with the other two tabs disabled. Leaving it restores
// the tab chosen before, here options.
TEST_F(AlbumBrowserTest, TheTrashOpensInTheOrganizeTabAndTheEarlierTabComesBack) {
    auto items = importPhotos(mainAlbum(), 4);
    // Puts one photo in the trash so the trash has content to show.
    vltTrash::trash()->addItem(items[3]);
    openAlbum(mainAlbum());
    // Leaves the main album in the options tab so the later return can be checked.
    chooseTab(vlAlbumViewController::optionsTab);
    goBack();

    openAlbum(vltTrash::trash());
    EXPECT_EQ(browser()->mode(), vlAlbumViewController::organizeTab);
    EXPECT_EQ(browser()->tabs()->selectedItem(), browser()->tab(vlAlbumViewController::organizeTab));
    EXPECT_FALSE(browser()->tab(vlAlbumViewController::photoTab)->isEnabled());
    EXPECT_FALSE(browser()->tab(vlAlbumViewController::optionsTab)->isEnabled());
    // This tap lands on the disabled photo tab and must be ignored.
    chooseTab(vlAlbumViewController::photoTab);
    EXPECT_EQ(browser()->mode(), vlAlbumViewController::organizeTab) << "a disabled tab cannot be chosen";
    goBack();

    // Read right after leaving the trash: the mode has already gone back to options.
    EXPECT_EQ(browser()->mode(), vlAlbumViewController::optionsTab);
    openAlbum(mainAlbum());
    EXPECT_EQ(browser()->mode(), vlAlbumViewController::optionsTab);
    EXPECT_EQ(browser()->tabs()->selectedItem(), browser()->tab(vlAlbumViewController::optionsTab));
    EXPECT_TRUE(browser()->tab(vlAlbumViewController::photoTab)->isEnabled());
}

// After each jump of the current item, the grid scrolls so the item's cell sits between the
// 64-point bars and the 320-point screen bottom, and its icon is placed in the grid.
TEST_F(AlbumBrowserTest, TheGridFollowsTheCurrentPhotoKeepingItBelowTheBars) {
    auto items = importPhotos(mainAlbum(), 60);
    openAlbum(mainAlbum());
    // Content starts offset by -64, so the first row begins just under the bars.
    EXPECT_EQ(grid()->contentOffset().y, -64) << "the first row starts below the bars";
    // The indices jump far forward, back, to the start, to the end and to the first, exercising
    // scrolling both ways.
    for (std::size_t index : {50u, 20u, 1u, 59u, 0u}) {
        vlItemController::controller().setItem(items[index]);
        advance(1);
        kit::Rect cell = vlAlbumView::cellRect(index);
        // The cell's top relative to the grid's visible area.
        double top = cell.minY() - grid()->contentOffset().y;
        EXPECT_GE(top, 64) << index << ": not under the bars";
        EXPECT_LE(top + cell.size.height, 320) << index << ": not below the screen";
        EXPECT_TRUE(inGrid(items[index])) << index;
    }
}

// Wheel events go through a WindowHost bound to a headless 480 by 320 display at scale 2. A scroll
// over the grid moves its offset by the delta, while one over the photo leaves it.
TEST_F(AlbumBrowserTest, TheMouseWheelScrollsTheGridUnderThePointer) {
    auto items = importPhotos(mainAlbum(), 60);
    openAlbum(mainAlbum());
    kit::HeadlessDisplay display;
    ASSERT_TRUE(display.open({480, 320}, 2));
    kit::WindowHost host(window, display, kit::RunLoop::main());
    double top = grid()->contentOffset().y;
    EXPECT_FALSE(inGrid(items[30]));

    // A vertical delta of -200 over cell 4 raises the content offset by 200.
    host.handle(kit::InputEvent::scroll(onScreen(cellCentre(4)), 0, -200));
    EXPECT_EQ(grid()->contentOffset().y, top + 200)
        << "turned towards the user, the wheel shows what is below";
    EXPECT_TRUE(inGrid(items[30])) << "the rows coming into view are in the grid";
    // Screen point (120, 160) lies over the photo in the left half, so the grid's offset must not
    // change.
    host.handle(kit::InputEvent::scroll({120, 160}, 0, -200));
    EXPECT_EQ(grid()->contentOffset().y, top + 200) << "over the photo the grid stays";
}

// First checks tabIndexAt on its own, then taps the panel's right edge and expects the edit screen
// to open on tab 2.
TEST_F(AlbumBrowserTest, TheOpenPanelsThirdsChooseTheEditScreensTab) {
    struct Case {
        double x;
        std::size_t tab;
    };
    const double width = vltOpenView::size.width;
    // The cases straddle width/3 by 0.1 on each side. Values below 0 answer 0, and values at or
    // past the width answer 2.
    const Case cases[] = {{0, 0},           {width / 3 - 0.1, 0}, {width / 3 + 0.1, 1}, {width / 2, 1},
                          {width - 0.5, 2}, {width, 2},           {width + 10, 2},      {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(vltOpenView::tabIndexAt(c.x, width), c.tab) << c.x;

    auto items = importPhotos(mainAlbum(), 3);
    openAlbum(mainAlbum());
    // The left area over the photo exists once a tab has changed: the panel must still take its touch.
    chooseTab(vlAlbumViewController::optionsTab);
    chooseTab(vlAlbumViewController::photoTab);
    // Makes items[1] current before the panel is tapped.
    tapContent(cellCentre(1));
    const auto& panel = browser()->openView();
    // Half a point inside the panel's right edge lies in the last third.
    tapScreen(onScreenOf(*panel, {panel->bounds().maxX() - 0.5, panel->bounds().midY()}));
    advance(1);
    auto process = browser()->processController();
    ASSERT_TRUE(process);
    EXPECT_EQ(visible(), process);
    EXPECT_EQ(process->tabs()->selectedItem()->tag(), 2) << "the far right edge is the send tab";
    EXPECT_EQ(currentItem(), items[1]);
    EXPECT_EQ(process->openView(), panel);
}

// From the options tab, tapping Make Primary makes Trips primary and hides the button. Tapping the
// name row opens renaming, and the new name reaches the album, the browser title and the bar.
TEST_F(AlbumBrowserTest, TheOptionsTabRenamesTheAlbumAndMakesItPrimary) {
    auto& albums = vltAlbumController::controller();
    vltAlbumPtr trips = vltAlbum::album();
    trips->setName("Trips");
    albums.addAlbum(trips);
    importPhotos(trips, 2);
    openAlbum(trips);
    chooseTab(vlAlbumViewController::optionsTab);
    auto options = vltAlbumOptions::controller();

    // Found by name, because the button sits somewhere inside the options view's tree.
    auto makePrimary = findButton(*options->view(), "Make Primary");
    ASSERT_TRUE(makePrimary);
    tapScreen(onScreenOf(*makePrimary, {makePrimary->bounds().midX(), makePrimary->bounds().midY()}));
    EXPECT_EQ(albums.primaryAlbum(), trips);
    EXPECT_FALSE(albums.mainAlbum()->primary());
    // Lays the options view out again so the button's removal is visible to findButton.
    window.layoutIfNeeded();
    EXPECT_FALSE(findButton(*options->view(), "Make Primary")) << "the primary album tells it is";

    const auto& table = options->table();
    // Row {0, 0} is the first row of the Name section.
    kit::Rect nameRow = table->rectForRow({0, 0});
    tapScreen(onScreenOf(*table, {nameRow.midX() - 40, nameRow.midY()}));
    advance(1);
    auto renaming = vltNewAlbumViewController::controller();
    ASSERT_EQ(visible(), renaming);
    // Five backspaces erase the five letters of "Trips" before the new name is typed.
    for (int i = 0; i < 5; ++i)
        window.handleKey("backspace");
    window.handleText("Summer");
    window.handleKey("return");
    advance(1);
    EXPECT_EQ(visible(), browser());
    EXPECT_EQ(trips->name(), "Summer");
    EXPECT_EQ(browser()->title(), "Summer");
    EXPECT_EQ(navigation().navigationBar()->topItem()->title(), "Summer");
}

// Trashing the only photo while the edit screen is up leaves the browser showing the empty
// sentence, hiding the open panel and removing the icon from the grid.
TEST_F(AlbumBrowserTest, AnAlbumEmptiedWhileOpenSaysSoAndHidesTheOpenPanel) {
    auto items = importPhotos(mainAlbum(), 1);
    openAlbum(mainAlbum());
    EXPECT_FALSE(browser()->openView()->isHidden());
    doubleTapContent(cellCentre(0));
    advance(1);
    ASSERT_EQ(visible(), browser()->processController());

    // Trashed while the edit screen, not the grid, is visible.
    vltTrash::trash()->addItem(items[0]);
    goBack();
    EXPECT_EQ(grid()->text(), "This album is empty.");
    EXPECT_TRUE(browser()->openView()->isHidden());
    EXPECT_FALSE(inGrid(items[0]));
}

} // namespace
