/*
 * Drives the album screen's organize mode through simulated taps, held fingers and key presses. It
 * checks the drop-target table, selection, dragging and where photos end up. OrganizeTest adds
 * helpers to the shared album fixture: readers of the organize controller's data source, screen
 * points for grid cells and table rows, and a finger helper that sends the window one touch and
 * then settles. Each test imports photos and calls organizeAlbum before touching anything, because
 * cell and row positions are only right after layout. Results are checked in memory and in each
 * photo's properties file on disk.
 */
#include "AlbumTestSupport.h"

#include "kit/foundation/Files.h"
#include "kit/interface/TableView.h"
#include "library/vlPermanentTrash.h"
#include "library/vltRestore.h"
#include "library/vltTrash.h"
#include "ui/vlSquareButton.h"
#include "ui/vltAlbumRows.h"
#include "ui/vltClusterLayer.h"
#include "ui/vltOrganizeController.h"
#include "ui/vltOrganizeHelper.h"
#include "ui/vltOrganizeOverlayView.h"

#include <filesystem>
#include <string>
#include <vector>

namespace {

using kit::Point;
using Phase = kit::Touch::Phase;

class OrganizeTest : public album_testing::AlbumTest {
protected:
    static std::shared_ptr<vltOrganizeController> organize() { return vltOrganizeController::controller(); }
    static const std::shared_ptr<vltOrganizeOverlayView>& overlay() {
        return vltOrganizeOverlayView::overlay();
    }

    /// Opens the album in the organize tab.
    void organizeAlbum(const vltAlbumPtr& album) {
        openAlbum(album);
        // The trash gets no tab choice, yet the trash tests below still find its organize sections
        // after this call.
        if (album != vltTrash::trash())
            chooseTab(vlAlbumViewController::organizeTab);
        // Lays out now, so the cell and row rectangles read afterwards match what is on screen.
        window.layoutIfNeeded();
    }

    std::vector<std::string> sectionNames() {
        std::vector<std::string> names;
        // Reads the table's data source rather than its views, so rows scrolled out of sight still
        // count.
        for (const auto& section : organize()->dataSource().sections())
            names.push_back(section->name());
        return names;
    }
    std::vector<std::string> rowNames(const std::string& sectionName) {
        std::vector<std::string> names;
        for (const auto& section : organize()->dataSource().sections())
            if (section->name() == sectionName)
                for (const auto& row : section->items())
                    names.push_back(row->type() == vltTableItem::textRow ? "text" : row->name());
        return names;
    }

    /// The middle of a photo's cell on the screen.
    Point cellOnScreen(std::size_t index) const { return onScreen(centreOf(vlAlbumView::cellRect(index))); }
    /// The middle of the table's row on the screen.
    Point rowOnScreen(const vltTableItemPtr& row) {
        auto path = row->indexPath();
        // A row that is not in the table is recorded as a failure, but the test goes on and
        // measures an empty index path instead.
        EXPECT_TRUE(path.has_value()) << row->name() << " is not in the table";
        const auto& table = organize()->table();
        return table->convertPoint(centreOf(table->rectForRow(path.value_or(kit::IndexPath{}))),
                                   window.landscapeView().get());
    }

    void finger(Phase phase, Point point) {
        // Touch index 0 is used throughout, so successive calls continue the same finger; settle
        // lets the timers and animations the event started run.
        window.handleFinger(phase, 0, point);
        settle();
    }
    /// A finger held still on from long enough to pick photos up, moved to to in steps and lifted.
    void holdAndDrag(Point from, Point to, Phase last = Phase::ended) {
        // The hold lasts 0.3 s, then ten moves 1/60 s apart each cover a tenth of the way: from
        // (0, 0) to (100, 50), step 3 lands on (30, 15).
        clock->advance(1);
        finger(Phase::began, from);
        advance(0.3);
        for (int step = 1; step <= 10; ++step) {
            clock->advance(1.0 / 60);
            finger(Phase::moved,
                   {from.x + (to.x - from.x) * step / 10, from.y + (to.y - from.y) * step / 10});
        }
        // Passing Phase::cancelled ends the touch the way the system does when the window loses
        // focus.
        finger(last, to);
        window.layoutIfNeeded();
    }

    /// The album a photo is stored in, as its record on disk says.
    static std::string storedAlbumOf(const vltItemPtr& item) {
        auto properties = kit::readPropertyListFile(item->path() + "/properties");
        // An unreadable file, a missing Album entry or a non-string one all yield an empty string.
        const kit::PlistValue* album = properties.ok() ? properties.value().find("Album") : nullptr;
        return album && album->asString() ? *album->asString() : "";
    }

    vltAlbumPtr newAlbum(const std::string& name) {
        auto album = vltAlbum::album();
        album->setName(name);
        // Registering the album with the controller is what lets it show up as a move target in
        // the table.
        vltAlbumController::controller().addAlbum(album);
        return album;
    }
};

// The drop targets

TEST_F(OrganizeTest, TheTableOffersTheTargetsThatSuitTheAlbum) {
    importPhotos(mainAlbum(), 2);
    organizeAlbum(mainAlbum());
    EXPECT_EQ(sectionNames(), (std::vector<std::string>{"Delete Photos"})) << "one album: nowhere to move to";
    EXPECT_EQ(rowNames("Delete Photos"), (std::vector<std::string>{"Trash"}));
    goBack();

    auto trips = newAlbum("Trips");
    auto walks = newAlbum("Walks");
    importPhotos(trips, 1);
    organizeAlbum(trips);
    EXPECT_EQ(sectionNames(), (std::vector<std::string>{"Move Photos", "Delete Photos"}));
    EXPECT_EQ(rowNames("Move Photos"), (std::vector<std::string>{"text", "Main Album", "Walks"}))
        << "the main album first, never the album itself";
    EXPECT_EQ(browser()->title(), "Trips");
    goBack();

    // One photo and one whole album are trashed, so the trash's table shows every section, Restore
    // Albums included.
    vltTrash::trash()->addItem(mainAlbum()->firstItem());
    walks->sendToTrash();
    organizeAlbum(vltTrash::trash());
    EXPECT_EQ(sectionNames(), (std::vector<std::string>{"Delete Photos Permanently", "Move Photos",
                                                        "Restore Photos", "Restore Albums"}));
    // The unnamed last row holds the empty-trash button pressed in the next test.
    EXPECT_EQ(rowNames("Delete Photos Permanently"), (std::vector<std::string>{"text", "Delete", ""}));
    EXPECT_EQ(rowNames("Restore Photos"), (std::vector<std::string>{"text", "Restore"}));
    EXPECT_EQ(rowNames("Restore Albums"), (std::vector<std::string>{"Walks"}));
}

TEST_F(OrganizeTest, EmptyingTheTrashTakesTwoPressesAndLeavingInBetweenForgetsTheFirst) {
    auto items = importPhotos(mainAlbum(), 3);
    vltTrash::trash()->addItem(items[0]);
    vltTrash::trash()->addItem(items[1]);
    organizeAlbum(vltTrash::trash());
    // Looked up afresh on each call: the first section is Delete Photos Permanently, and its last
    // row carries the button.
    auto button = [&] { return organize()->dataSource().sections().front()->items().back()->button(); };
    auto press = [&] {
        // Converts the button's centre into landscape coordinates, the same space rowOnScreen
        // produces.
        tapScreen(button()->convertPoint(centreOf(button()->bounds()), window.landscapeView().get()));
    };
    EXPECT_EQ(button()->name(), "Empty Entire Trash");
    press();
    EXPECT_EQ(button()->name(), "Really Empty Entire Trash");
    EXPECT_EQ(vltTrash::trash()->items().size(), 2u) << "the first press only warns";

    goBack();
    organizeAlbum(vltTrash::trash());
    EXPECT_EQ(button()->name(), "Empty Entire Trash") << "leaving forgets the warning";
    press();
    press();
    // Gives the emptying a second before the disk is checked; items[2] was never trashed and must
    // survive.
    advance(1);
    EXPECT_TRUE(vltTrash::trash()->items().empty());
    EXPECT_FALSE(std::filesystem::exists(items[0]->path()));
    EXPECT_FALSE(std::filesystem::exists(items[1]->path()));
    EXPECT_TRUE(std::filesystem::exists(items[2]->path()));
    EXPECT_EQ(navigation().visibleViewController(), home()) << "and the album screen is left";
}

// Selecting

TEST_F(OrganizeTest, ATapTogglesAPhotoAndDimsTheOthers) {
    auto items = importPhotos(mainAlbum(), 3);
    organizeAlbum(mainAlbum());
    EXPECT_TRUE(iconOf(items[0])->jiggle()) << "the grid jiggles while organizing";
    tapScreen(cellOnScreen(1));
    EXPECT_EQ(organize()->selectedItems(), std::vector<vltItemPtr>{items[1]});
    EXPECT_TRUE(iconOf(items[1])->selected());
    EXPECT_EQ(iconOf(items[1])->opacity(), 1.0);
    // While any photo is selected, the unselected ones are dimmed to half opacity.
    EXPECT_EQ(iconOf(items[0])->opacity(), 0.5);

    tapScreen(cellOnScreen(1));
    EXPECT_FALSE(organize()->hasItemsSelected());
    EXPECT_EQ(iconOf(items[0])->opacity(), 1.0);
    EXPECT_EQ(overlay()->helpers().size(), 0u) << "finished touches leave no helper behind";

    // Leaving the organize tab stops the jiggling and detaches the overlay.
    chooseTab(vlAlbumViewController::photoTab);
    EXPECT_FALSE(iconOf(items[0])->jiggle());
    EXPECT_EQ(overlay()->superview(), nullptr);
}

TEST_F(OrganizeTest, TheDeleteKeyTrashesTheSelection) {
    auto items = importPhotos(mainAlbum(), 3);
    organizeAlbum(mainAlbum());
    tapScreen(cellOnScreen(0));
    tapScreen(cellOnScreen(2));
    // The key goes through the window like a real key press, and settle lets the move finish
    // before the albums are checked.
    window.handleKey("delete");
    settle();
    EXPECT_EQ(mainAlbum()->items(), std::vector<vltItemPtr>{items[1]});
    EXPECT_EQ(vltTrash::trash()->items(), (std::vector<vltItemPtr>{items[0], items[2]}));
    // The trash is recorded on disk as "Trash", whereas ordinary albums are stored by ID, as the
    // restore test shows.
    EXPECT_EQ(storedAlbumOf(items[0]), "Trash");
    EXPECT_FALSE(organize()->hasItemsSelected());
}

// Dragging

TEST_F(OrganizeTest, HoldingAPhotoDragsTheSelectionOntoTheTrash) {
    auto items = importPhotos(mainAlbum(), 4);
    organizeAlbum(mainAlbum());
    tapScreen(cellOnScreen(0));
    tapScreen(cellOnScreen(3));

    // Photos 0 and 3 were selected by tapping; photo 1 is now held for 0.3 s, which picks all
    // three up together.
    clock->advance(1);
    finger(Phase::began, cellOnScreen(1));
    advance(0.3);
    ASSERT_EQ(overlay()->helpers().size(), 1u);
    auto helper = overlay()->helpers().front();
    ASSERT_TRUE(helper && helper->dragging()) << "a photo held still for 0.2 s is picked up";
    EXPECT_EQ(helper->clusterLayer()->items().size(), 3u) << "with the photos selected before";
    EXPECT_TRUE(iconOf(items[1])->dragging());
    EXPECT_TRUE(vltOrganizeHelper::isDragging());

    Point trashRow = rowOnScreen(vltAlbumRows::dropTableItem(vltTrash::trash()));
    for (int step = 1; step <= 10; ++step) {
        clock->advance(1.0 / 60);
        // The start is recomputed from cell 1 each time, so each move lands a further tenth of the
        // way towards the trash row.
        Point start = cellOnScreen(1);
        finger(Phase::moved,
               {start.x + (trashRow.x - start.x) * step / 10, start.y + (trashRow.y - start.y) * step / 10});
    }
    EXPECT_TRUE(organize()->table()->indexPathForSelectedRow().has_value())
        << "the row under the photos lights up";
    finger(Phase::ended, trashRow);

    // Only photo 2, neither selected nor held, stays behind.
    EXPECT_EQ(mainAlbum()->items(), std::vector<vltItemPtr>{items[2]});
    EXPECT_EQ(vltTrash::trash()->items().size(), 3u);
    for (int index : {0, 1, 3})
        EXPECT_EQ(storedAlbumOf(items[index]), "Trash") << "photo " << index;
    EXPECT_FALSE(organize()->hasItemsSelected()) << "nothing stays selected after the drop";
    EXPECT_FALSE(vltOrganizeHelper::isDragging());
    EXPECT_FALSE(iconOf(items[1])->dragging());
    EXPECT_EQ(overlay()->helpers().size(), 0u);
}

TEST_F(OrganizeTest, ADropAnywhereButADropRowReturnsThePhotos) {
    auto items = importPhotos(mainAlbum(), 3);
    organizeAlbum(mainAlbum());
    holdAndDrag(cellOnScreen(0), cellOnScreen(2));
    EXPECT_EQ(mainAlbum()->items().size(), 3u);
    window.layoutIfNeeded();
    EXPECT_TRUE(inGrid(items[0])) << "back in its cell";
    // After the drop the icon gets back its 65-point grid size.
    EXPECT_EQ(iconOf(items[0])->bounds().size, kit::Size(65, 65));
    EXPECT_EQ(overlay()->center(), Point(240, 160));

    // A finger taken away by the system (the window lost its focus) drops nothing either.
    holdAndDrag(cellOnScreen(0), rowOnScreen(vltAlbumRows::dropTableItem(vltTrash::trash())),
                Phase::cancelled);
    EXPECT_EQ(mainAlbum()->items().size(), 3u);
    EXPECT_TRUE(inGrid(items[0]));
    EXPECT_FALSE(vltOrganizeHelper::isDragging());
}

TEST_F(OrganizeTest, AFingerThatMovesEarlyScrollsTheGridAndNeverPicksUp) {
    importPhotos(mainAlbum(), 40);
    organizeAlbum(mainAlbum());
    double before = grid()->contentOffset().y;
    clock->advance(1);
    Point start = cellOnScreen(6);
    finger(Phase::began, start);
    // The finger moves 40 points up only 0.05 s after touching down, well before the 0.3 s hold
    // the other tests use.
    clock->advance(0.05);
    finger(Phase::moved, {start.x, start.y - 40});
    advance(1);
    auto helper = overlay()->helpers().front();
    EXPECT_FALSE(helper->dragging()) << "held a second, but it moved first";
    finger(Phase::ended, {start.x, start.y - 40});
    advance(2);
    // An upward finger scrolls the content down, so once the scroll has run for two seconds the
    // offset has grown by more than 20.
    EXPECT_GT(grid()->contentOffset().y, before + 20);
    EXPECT_FALSE(organize()->hasItemsSelected());
}

TEST_F(OrganizeTest, ACarriedClusterNearTheBottomScrollsTheGridStepByStep) {
    importPhotos(mainAlbum(), 60);
    organizeAlbum(mainAlbum());
    clock->advance(1);
    Point start = cellOnScreen(1);
    finger(Phase::began, start);
    advance(0.3);
    // After pickup the carried cluster is moved down to y 300.
    finger(Phase::moved, {start.x, 300});
    double before = grid()->contentOffset().y;
    // Each 0.05 s tick adds exactly 22 points, so two ticks add 44.
    advance(0.05);
    EXPECT_NEAR(grid()->contentOffset().y, before + 22, 1e-9) << "half of 44 points below the band";
    advance(0.05);
    EXPECT_NEAR(grid()->contentOffset().y, before + 44, 1e-9);
    finger(Phase::ended, {start.x, 300});
}

TEST_F(OrganizeTest, RestoringFromTheTrashPutsEachPhotoBackAndCullsEmptyAlbums) {
    auto trips = newAlbum("Trips");
    auto tripPhotos = importPhotos(trips, 1);
    auto mainPhotos = importPhotos(mainAlbum(), 1);
    vltTrash::trash()->addItem(tripPhotos[0]);
    vltTrash::trash()->addItem(mainPhotos[0]);
    organizeAlbum(vltTrash::trash());
    Point restoreRow = rowOnScreen(vltAlbumRows::dropTableItem(vltRestore::restore()));
    // Cell 1 is selected by a tap and cell 0 is then held, so both trashed photos reach Restore
    // together.
    tapScreen(cellOnScreen(1));
    holdAndDrag(cellOnScreen(0), restoreRow);
    EXPECT_EQ(trips->items(), tripPhotos);
    EXPECT_EQ(mainAlbum()->items(), mainPhotos);
    EXPECT_TRUE(vltTrash::trash()->items().empty());
    // The restored photo's record names its album by ID again.
    EXPECT_EQ(storedAlbumOf(tripPhotos[0]), trips->ID());
}

TEST_F(OrganizeTest, ADropThatCannotBeStoredLeavesThePhotoWhereItWas) {
    auto trips = newAlbum("Trips");
    auto items = importPhotos(mainAlbum(), 2);
    organizeAlbum(mainAlbum());
    // The album's folder is taken by a file: its record cannot be written, whoever the user is.
    std::filesystem::remove_all(trips->path());
    ASSERT_TRUE(kit::writeFileAtomically(trips->path(), kit::Bytes{'x'}));
    // Captures log lines from here on, so the failure message can be checked below.
    testing_support::LogCapture log;
    holdAndDrag(cellOnScreen(0), rowOnScreen(vltAlbumRows::dropTableItem(trips)));
    EXPECT_EQ(mainAlbum()->items(), items) << "the photo stays";
    EXPECT_TRUE(trips->items().empty());
    EXPECT_EQ(storedAlbumOf(items[0]), mainAlbum()->ID());
    EXPECT_TRUE(log.contains("could not be moved to 'Trips'")) << testing::PrintToString(log.lines());
}

} // namespace
