/*
 * Tests the album grid: cell geometry and icon placement, the caption and content size, dragged
 * icons, skipped layouts, and dimming while organizing. It also covers how many icons and pictures
 * a large or lazily loaded stored album keeps near the screen, previews refreshed after an edit,
 * and placeholders for damaged files or records. Tests inspect icon layers, render the landscape
 * screen to pixels where appearance matters, and wait on the main run loop while pictures decode.
 */
#include "AlbumTestSupport.h"

#include "imaging/vlPreset.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/PropertyList.h"
#include "kit/graphics/Text.h"
#include "ui/vlAlbumPictures.h"

#include <algorithm>
#include <unistd.h>

namespace {

using kit::Point;
using kit::Rect;
using kit::Size;

class AlbumViewTest : public album_testing::AlbumTest {
protected:
    /// Lays the grid out again, as the screens that change the album ask it to.
    void relayout() {
        // Marking the grid dirty first makes layoutIfNeeded run a layout pass even when nothing
        // else asked for one.
        grid()->setNeedsLayout();
        window.layoutIfNeeded();
    }
};

TEST_F(AlbumViewTest, CellsAndIconsFollowTheGridGeometry) {
    auto items = importPhotos(mainAlbum(), 8);
    openAlbum(mainAlbum());
    struct Case {
        std::size_t index;
        Rect cell;
        Point centre, jigglingCentre;
    };
    // Cells step 79 points (75 plus a 4-point gap), so index 4 is row 1, column 1 at {83, 83}.
    // Icons sit 2 points above the cell centre. While jiggling they shrink to 65 points and move 2
    // points down, and sideways by +2, -1 or -4 for columns 0, 1 and 2. For example, cell 2's icon
    // goes from (199.5, 39.5) to (195.5, 41.5).
    const Case cases[] = {
        {0, {4, 4, 75, 75}, {41.5, 39.5}, {43.5, 41.5}},
        {2, {162, 4, 75, 75}, {199.5, 39.5}, {195.5, 41.5}},
        {4, {83, 83, 75, 75}, {120.5, 118.5}, {119.5, 120.5}},
        {7, {83, 162, 75, 75}, {120.5, 197.5}, {119.5, 199.5}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vlAlbumView::cellRect(c.index), c.cell) << c.index;
        EXPECT_EQ(grid()->itemAtPoint(centreOf(c.cell)), items[c.index]) << c.index;
        EXPECT_EQ(iconOf(items[c.index])->position(), c.centre) << c.index;
        EXPECT_EQ(iconOf(items[c.index])->bounds().size, Size(75, 75)) << c.index;
    }
    grid()->setJiggling(true);
    window.layoutIfNeeded();
    for (const auto& c : cases) {
        EXPECT_EQ(iconOf(items[c.index])->position(), c.jigglingCentre) << c.index;
        EXPECT_EQ(iconOf(items[c.index])->bounds().size, Size(65, 65)) << c.index;
        EXPECT_TRUE(iconOf(items[c.index])->jiggle());
    }
    // x 81 lies in the gap between 79 and 83.
    EXPECT_EQ(grid()->itemAtPoint({81, 40}), nullptr) << "the gap between two cells";
    // With eight photos the last row ends at y 237, so y 240 is below it.
    EXPECT_EQ(grid()->itemAtPoint({120, 240}), nullptr) << "below the last row";
}

TEST_F(AlbumViewTest, TheCaptionCountsThePhotosUnderTheLastRow) {
    struct Case {
        std::size_t count;
        const char* text;
    };
    const Case cases[] = {
        {0, "This album is empty."}, {1, "One photo."}, {3, "Three Photos."}, {15, "15 Photos."}};
    for (const auto& c : cases) {
        // Besides the zero and one cases, counts are capitalised after the number: "Three
        // Photos.", "15 Photos.".
        EXPECT_EQ(vlAlbumView::text(c.count), c.text);
        double lineHeight = kit::textSize(c.text, vlAlbumView::font()).height;
        // The empty album's sentence is wider than the caption: it takes a second line.
        EXPECT_EQ(vlAlbumView::textSize(c.text).height, c.count == 0 ? 2 * lineHeight : lineHeight) << c.text;
    }

    importPhotos(mainAlbum(), 4);
    openAlbum(mainAlbum());
    Size content = grid()->contentSize();
    double textHeight = grid()->textSize().height;
    // Four photos make two rows. The height is two 79-point rows, a 4-point top, 44 points, and
    // the caption's text height. The width is 240.
    EXPECT_EQ(content, Size(240, 2 * 79 + 4 + 44 + textHeight));
    EXPECT_EQ(grid()->text(), "Four Photos.");
    Rect caption = grid()->captionLayer()->frame();
    // The caption is inset 22 points at the left and bottom and is 195 wide.
    EXPECT_EQ(caption, Rect(22, content.height - textHeight - 22, 195, textHeight));
    EXPECT_GT(caption.minY(), vlAlbumView::cellRect(3).maxY()) << "under the last row";
}

TEST_F(AlbumViewTest, ADraggedIconLeavesItsCellToTheNextButStillCountsForHits) {
    auto items = importPhotos(mainAlbum(), 4);
    openAlbum(mainAlbum());
    // While items[1] is dragged, it leaves the grid layer and the later icons close the gap.
    iconOf(items[1])->setDragging(true);
    relayout();
    // items[2] takes cell 1's icon position and items[3] takes cell 2's.
    EXPECT_EQ(iconOf(items[2])->position(), Point(120.5, 39.5));
    EXPECT_EQ(iconOf(items[3])->position(), Point(199.5, 39.5));
    EXPECT_FALSE(inGrid(items[1]));
    // Hit testing still maps cell 1 to the dragged item.
    EXPECT_EQ(grid()->itemAtPoint(centreOf(vlAlbumView::cellRect(1))), items[1]);
    // Clears the drag so no dragging state remains at teardown.
    iconOf(items[1])->setDragging(false);
}

TEST_F(AlbumViewTest, WhileLayoutIsSkippedNewPhotosMoveNothing) {
    auto items = importPhotos(mainAlbum(), 3);
    openAlbum(mainAlbum());
    Size before = grid()->contentSize();
    // While layout is skipped, a removal and four additions change neither the content size nor
    // any icon position.
    grid()->setSkipLayout(true);
    mainAlbum()->removeItem(items[0]);
    auto added = importPhotos(mainAlbum(), 4);
    relayout();
    EXPECT_EQ(grid()->contentSize(), before);
    // items[1] stays at cell 1's position although it is now the first item.
    EXPECT_EQ(iconOf(items[1])->position(), Point(120.5, 39.5));
    EXPECT_FALSE(inGrid(added[0]));

    grid()->setSkipLayout(false);
    relayout();
    // Once layout resumes, items[1] moves up to cell 0 and the new photos get icons.
    EXPECT_EQ(iconOf(items[1])->position(), Point(41.5, 39.5));
    EXPECT_TRUE(inGrid(added[0]));
    EXPECT_GT(grid()->contentSize().height, before.height);
}

TEST_F(AlbumViewTest, OnlyOrganizingWithASelectionDimsTheUnselectedIcons) {
    auto items = importPhotos(mainAlbum(), 3);
    openAlbum(mainAlbum());
    // Selection alone does not dim, and dimming needs both jiggling and a selection.
    iconOf(items[1])->setSelected(true);
    relayout();
    for (const auto& item : items)
        EXPECT_EQ(iconOf(item)->opacity(), 1.0) << "not organizing";

    grid()->setJiggling(true);
    window.layoutIfNeeded();
    // While organizing, the unselected icons drop to half opacity.
    EXPECT_EQ(iconOf(items[0])->opacity(), 0.5);
    EXPECT_EQ(iconOf(items[1])->opacity(), 1.0);
    EXPECT_EQ(iconOf(items[2])->opacity(), 0.5);

    iconOf(items[1])->setSelected(false);
    relayout();
    EXPECT_EQ(iconOf(items[0])->opacity(), 1.0) << "nothing selected, nothing dimmed";
}

TEST_F(AlbumViewTest, ALargeAlbumHasPicturesOnlyNearTheScreen) {
    // 600 small photos, far more than fit on the screen.
    auto items = importPhotos(mainAlbum(), 600, testing_support::makeSolidImage(16, 12, 0x4080c0));
    openAlbum(mainAlbum());
    auto pictured = [&](std::size_t index) { return iconOf(items[index])->picture() != nullptr; };
    // Waits up to 30 s for cells 0 and 14 to get pictures.
    ASSERT_TRUE(waitFor([&] { return pictured(0) && pictured(14); }));
    // A 75-point icon at scale 2 needs 150 pixels.
    EXPECT_EQ(iconOf(items[0])->picture()->pixelWidth(), 150) << "sharp at scale 2";
    EXPECT_EQ(iconOf(items[0])->picture()->scale(), 2);
    EXPECT_FALSE(pictured(599));
    EXPECT_FALSE(inGrid(items[599]));
    auto countIcons = [&] {
        return std::count_if(items.begin(), items.end(),
                             [&](const vltItemPtr& item) { return inGrid(item); });
    };
    // Only icons for rows near the visible area are attached to the grid layer.
    EXPECT_LT(countIcons(), 60) << "only the rows near the screen are in the grid";

    // Scrolls to the end so the far rows load and the first rows are released.
    grid()->setContentOffset(grid()->maximumContentOffset());
    ASSERT_TRUE(waitFor([&] { return pictured(599) && pictured(590); }));
    settle();
    EXPECT_FALSE(pictured(0)) << "let go far away";
    EXPECT_FALSE(inGrid(items[0]));
    EXPECT_TRUE(inGrid(items[599]));
    // Fewer than 200 of the 600 items hold a picture after the scroll.
    EXPECT_LT(std::count_if(items.begin(), items.end(),
                            [&](const vltItemPtr& item) { return iconOf(item)->picture() != nullptr; }),
              200);
    EXPECT_LT(countIcons(), 60);

    goBack();
    EXPECT_FALSE(pictured(599)) << "leaving the album lets go of every picture";
    // After the pop, no icon remains attached to the grid.
    EXPECT_EQ(countIcons(), 0);
}

TEST_F(AlbumViewTest, AStoredAlbumOfThousandsMakesOnlyTheItemsItShows) {
    // Stored by an earlier session: each photo's files shared with one imported photo.
    vltItemPtr source = importPhotos(mainAlbum(), 1, testing_support::makeSolidImage(16, 12, 0x4080c0))[0];
    // Writes 1500 item records plus an album record listing them, then opens the album. The item
    // registry must grow by fewer than 100 on opening and fewer than 250 after scrolling to the
    // end.
    const int count = 1500;
    kit::PlistArray listed;
    for (int n = 0; n < count; ++n) {
        std::string ID = "Stored " + std::to_string(n);
        std::string folder = vltRecord::recordPath("vltItem", ID);
        ASSERT_TRUE(kit::createDirectory(folder));
        for (const char* name : {"image.jpg", "preview.jpg", "thumb.jpg", "microthumb.jpg"})
            ASSERT_EQ(::link((source->path() + "/" + name).c_str(), (folder + "/" + name).c_str()), 0);
        kit::PlistDictionary record{{"ID", ID}, {"Album", "Album 70"}};
        ASSERT_TRUE(kit::writePropertyListFile(folder + "/properties", record, kit::PlistFormat::binary));
        listed.emplace_back(ID);
    }
    kit::PlistDictionary albumRecord{{"ID", "Album 70"}, {"Name", "Stored"}, {"Items", listed}};
    ASSERT_TRUE(kit::createDirectories(vltRecord::recordPath("vltAlbum", "Album 70")));
    ASSERT_TRUE(kit::writePropertyListFile(vltRecord::recordPath("vltAlbum", "Album 70") + "/properties",
                                           albumRecord, kit::PlistFormat::binary));
    // Counts registered vltItem records, to measure how many the album makes.
    const auto& registry = vltRecord::dictionaryForRecordClass("vltItem");
    std::size_t madeBefore = registry.size();

    auto album = vltAlbum::recordForID("Album 70");
    openAlbum(album);
    ASSERT_TRUE(waitFor([&] { return iconOf(album->itemAt(14))->picture() != nullptr; }));
    EXPECT_EQ(grid()->text(), "1500 Photos.");
    EXPECT_LT(registry.size() - madeBefore, 100u) << "only the items near the screen are made";

    grid()->setContentOffset(grid()->maximumContentOffset());
    ASSERT_TRUE(waitFor([&] { return iconOf(album->itemAt(count - 1))->picture() != nullptr; }));
    EXPECT_TRUE(inGrid(album->itemAt(count - 1)));
    EXPECT_LT(registry.size() - madeBefore, 250u) << "nor those scrolled past";
    // Tapping the last cell must make that lazily made item current.
    tapContent(centreOf(vlAlbumView::cellRect(count - 1)));
    EXPECT_EQ(vlItemController::controller().item(), album->itemAt(count - 1));
}

TEST_F(AlbumViewTest, AnEditsNewPreviewReachesItsIcon) {
    // The coordinate image gives the icon a brightness ramp across its width.
    auto items = importPhotos(mainAlbum(), 2, testing_support::makeCoordinateImage(120, 120));
    openAlbum(mainAlbum());
    auto icon = iconOf(items[0]);
    ASSERT_TRUE(waitFor([&] { return icon->picture() != nullptr; }));
    auto contrastAcross = [&] {
        // Renders at scale 2 and compares two pixels 42 points apart inside the first icon, which
        // spans x 4 to 79. Screen points doubled are pixel indices.
        kit::Frame frame = render(2);
        Point left = onScreen({20, 40}), right = onScreen({62, 40});
        return std::abs(album_testing::brightness(frame.pixelAt(int(left.x * 2), int(left.y * 2))) -
                        album_testing::brightness(frame.pixelAt(int(right.x * 2), int(right.y * 2))));
    };
    EXPECT_GT(contrastAcross(), 40) << "the coordinate ramp runs across the icon";

    // A contrast of 0 on the photo's preset must flatten its regenerated preview.
    items[0]->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    // Waits for the new preview before the icon is rendered again.
    EXPECT_TRUE(waitFor([&] { return items[0]->previewIsCurrent(); }));
    settle();
    EXPECT_LT(contrastAcross(), 12) << "no contrast left: the icon turned flat grey";
}

TEST_F(AlbumViewTest, APhotoWithCorruptFilesShowsThePlaceholder) {
    // Captures the log so the decode failures do not reach the output.
    testing_support::LogCapture log;
    importPhotos(mainAlbum(), 1);
    // A photo stored by an earlier session whose files were damaged since.
    std::string folder = temporaryHome.documents() + "/vltItem/Item 900";
    ASSERT_TRUE(kit::createDirectory(folder));
    for (const char* name : {"image.jpg", "preview.jpg", "thumb.jpg", "microthumb.jpg"})
        ASSERT_TRUE(kit::writeFileAtomically(folder + "/" + name, kit::Bytes{0xff, 0xd8, 0xff, 0xe0, 0, 1}));
    // Loads the item from its folder, which has image files but no properties file.
    vltItemPtr broken = vltItem::recordForID("Item 900");
    mainAlbum()->addItem(broken);
    // The imported photo was added first, so it is at the front.
    auto good = mainAlbum()->items().front();

    openAlbum(mainAlbum());
    ASSERT_TRUE(waitFor([&] { return iconOf(good)->picture() != nullptr; }));
    // Runs the loop for 0.2 s with no stop condition, giving the broken item's decode attempt time
    // to finish.
    kit::RunLoop::main().runUntil([] { return false; }, 0.2);
    settle();
    EXPECT_EQ(iconOf(broken)->picture(), nullptr);
    kit::Frame frame = render(2);
    // Cell 0's icon is the imported photo and cell 1's is the broken one.
    Point goodCentre = onScreen({41.5, 40}), brokenCentre = onScreen({120.5, 40});
    int placeholder =
        album_testing::brightness(frame.pixelAt(int(brokenCentre.x * 2), int(brokenCentre.y * 2)));
    // The imported photo is a solid 0x808080 grey, so its centre must render near 0x80.
    EXPECT_NEAR(album_testing::brightness(frame.pixelAt(int(goodCentre.x * 2), int(goodCentre.y * 2))), 0x80,
                12);
    EXPECT_LT(placeholder, 0x30) << "the faint placeholder";
    // Screen y 300 (pixel 600) lies below the single row, on the empty grid.
    EXPECT_GT(placeholder, album_testing::brightness(frame.pixelAt(int(brokenCentre.x * 2), 2 * 300)))
        << "lighter than the empty grid below";
    EXPECT_FALSE(vlAlbumPictures::iconPicture(nullptr)) << "no preview, no picture";
}

TEST_F(AlbumViewTest, APhotoWhoseRecordIsDamagedShowsThePlaceholderAndKeepsItsFiles) {
    testing_support::LogCapture log;
    auto source = importPhotos(mainAlbum(), 1).front();
    // Two copies stored by an earlier session, whole pictures and all; one record damaged since.
    for (const char* ID : {"Item 901", "Item 902"}) {
        std::string folder = temporaryHome.documents() + "/vltItem/" + ID;
        ASSERT_TRUE(kit::createDirectory(folder));
        for (const char* name : {"image.jpg", "preview.jpg", "thumb.jpg", "microthumb.jpg"})
            ASSERT_TRUE(kit::copyFileAtomically(source->path() + "/" + name, folder + "/" + name));
        kit::PlistValue list(kit::PlistDictionary{{"ID", ID}, {"Album", "Album 50"}});
        ASSERT_TRUE(kit::writePropertyListFile(folder + "/properties", list, kit::PlistFormat::binary));
    }
    std::string damagedRecord = temporaryHome.documents() + "/vltItem/Item 902/properties";
    const kit::Bytes damage{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    // Overwrites Item 902's record with the short bytes in damage, which the last check compares
    // against.
    ASSERT_TRUE(kit::writeFileAtomically(damagedRecord, damage));
    ASSERT_TRUE(kit::createDirectories(temporaryHome.documents() + "/vltAlbum/Album 50"));
    kit::PlistValue albumList(kit::PlistDictionary{
        {"ID", "Album 50"}, {"Name", "Earlier"}, {"Items", kit::PlistArray{"Item 901", "Item 902"}}});
    ASSERT_TRUE(kit::writePropertyListFile(temporaryHome.documents() + "/vltAlbum/Album 50/properties",
                                           albumList, kit::PlistFormat::binary));
    auto album = vltAlbum::recordForID("Album 50");
    // The album is registered with the controller before home can open it.
    vltAlbumController::controller().addAlbum(album);

    openAlbum(album);
    auto items = album->items();
    // The unreadable item still counts as one of the album's two.
    ASSERT_EQ(items.size(), 2u) << "the damaged one is counted and shown";
    ASSERT_TRUE(waitFor([&] { return iconOf(items[0])->picture() != nullptr; }));
    kit::RunLoop::main().runUntil([] { return false; }, 0.2);
    settle();
    EXPECT_EQ(iconOf(items[1])->picture(), nullptr) << "its edits are unknown: no picture from its files";
    // The log names the item and the album and says the item is kept.
    EXPECT_TRUE(log.contains("item 'Item 902' of album 'Album 50' cannot be read; kept in the album"));
    // The damaged record is left byte for byte as it was.
    EXPECT_EQ(kit::readFile(damagedRecord).value(), damage);
}

} // namespace
