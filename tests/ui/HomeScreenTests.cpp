/*
 * Tests the home screen of a freshly launched application delegate on an empty temporary home. The
 * tests drive it with fingers, keys and text sent to a headless window on a virtual clock. The
 * fixture points the image picker's sources at temporary folders and reads the home table's rows
 * back by name. It taps rows and buttons at their screen positions after converting their frames.
 * The tests cover the rows for the library and its folders, importing through the picker and from
 * dropped files, album icons, deleting all data, the settings and new-album screens, and
 * navigation during slides and with the keyboard.
 */
#include "core/_vltPrefs.h"
#include "kit/compositing/Layer.h"
#include "kit/display/Frame.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/ActionSheet.h"
#include "kit/interface/Button.h"
#include "kit/interface/ImageSourceFolders.h"
#include "library/vltAlbumController.h"
#include "library/vltItem.h"
#include "library/vltTrash.h"
#include "tests/support/TemporaryHome.h"
#include "tests/support/TestPhotos.h"
#include "ui/VelarinRozovAppDelegate.h"
#include "ui/vlAlbumViewController.h"
#include "ui/vlHomeController.h"
#include "ui/vlItemController.h"
#include "ui/vlProcessController.h"
#include "ui/vltNewAlbumViewController.h"

#include "RunLoopSteps.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Source = kit::ImagePickerSourceType;

/// The application started on an empty home folder in a headless window, on a virtual clock, with a
/// pictures folder as the photo library and neither camera nor saved photos.
class HomeScreenTest : public testing::Test {
protected:
    // The clock and the source folders are set before the delegate launches, so the first home
    // table is built with them.
    void SetUp() override {
        kit::setClock(clock);
        kit::ImageSourceFolders& folders = kit::ImageSourceFolders::shared();
        folders.setFolder(Source::photoLibrary, pictures.path());
        // The saved-photos folder is named but not created, so no roll row shows until a test
        // makes it. With no camera folder, taking a photo raises an alert.
        folders.setFolder(Source::savedPhotosAlbum, pictures.path() + "/Saved Photos");
        folders.setFolder(Source::camera, std::nullopt);
        delegate.applicationDidFinishLaunching();
        settle();
    }
    // Work the test left due runs before the clock is removed.
    void TearDown() override {
        settle();
        kit::setClock(nullptr);
    }

    static void settle() { ui_testing::runDueWork(); }
    void advance(double seconds) { ui_testing::advance(seconds); }

    std::shared_ptr<vlHomeController> home() const { return vlHomeController::controller(); }
    vlNavigation& navigation() const { return *delegate.navigationController(); }

    // The names of every row of every section, in table order.
    std::vector<std::string> rowNames() const {
        std::vector<std::string> names;
        for (const auto& section : home()->dataSource().sections()) {
            for (const auto& item : section->items())
                names.push_back(item->name());
        }
        return names;
    }

    // Answers the index path of the first row with the name, or nullopt when no row has it; tests
    // use the nullopt to check that a row is absent.
    std::optional<kit::IndexPath> indexPathOf(const std::string& name) const {
        for (const auto& section : home()->dataSource().sections()) {
            for (const auto& item : section->items()) {
                if (item->name() == name)
                    return item->indexPath();
            }
        }
        return std::nullopt;
    }

    /// Taps the middle of the home screen's row with the name, scrolled into view.
    void tapRow(const std::string& name) {
        // Scrolls without animation so the row's rectangle is final at once, then converts that
        // rectangle to the landscape view, whose coordinates the window's fingers use.
        auto indexPath = indexPathOf(name);
        ASSERT_TRUE(indexPath) << name;
        const auto& table = home()->table();
        table->scrollToRow(*indexPath, false);
        window.layoutIfNeeded();
        kit::Rect box = table->convertRect(table->rectForRow(*indexPath), window.landscapeView().get());
        tap({box.midX(), box.midY()});
    }

    // Unlike the edit tests' tap, the clock does not move forward first. Two calls in a row are
    // therefore only 0.05 seconds apart, plus whatever the caller adds.
    void tap(kit::Point point) {
        window.handleFinger(kit::Touch::Phase::began, 0, point);
        clock->advance(0.05);
        window.handleFinger(kit::Touch::Phase::ended, 0, point);
        settle();
    }

    /// The action sheet shown in the window, if any.
    std::shared_ptr<kit::ActionSheet> actionSheet() const { return find<kit::ActionSheet>(window); }

    // A depth-first search that checks each subview before descending into it. It returns the
    // first view of type T in that order, or null.
    template <typename T> static std::shared_ptr<T> find(const kit::View& root) {
        for (const auto& view : root.subviews()) {
            if (auto found = std::dynamic_pointer_cast<T>(view))
                return found;
            if (auto found = find<T>(*view))
                return found;
        }
        return nullptr;
    }

    /// Taps the first visible button titled title under root, as a finger would.
    bool tapButton(const kit::View& root, const std::string& title) {
        window.layoutIfNeeded();
        auto button = findButton(root, title);
        if (!button)
            return false;
        // In landscape the button's middle goes to the landscape view's coordinates. In portrait,
        // as while the picker shows, it is converted with a null target view.
        kit::Point middle{button->bounds().midX(), button->bounds().midY()};
        bool landscape = window.orientation() == kit::Window::Orientation::landscape;
        tap(button->convertPoint(middle, landscape ? window.landscapeView().get() : nullptr));
        return true;
    }

    // Hidden buttons are never matched, but their subviews are still searched.
    static std::shared_ptr<kit::Button> findButton(const kit::View& root, const std::string& title) {
        for (const auto& view : root.subviews()) {
            auto button = std::dynamic_pointer_cast<kit::Button>(view);
            if (button && !button->isHidden() && button->currentTitle() == title)
                return button;
            if (auto found = findButton(*view, title))
                return found;
        }
        return nullptr;
    }

    // Members are initialised in declaration order. The temporary home and the pictures folder
    // therefore exist before the window, and the window is built before the delegate, which takes
    // it in its constructor.
    testing_support::TemporaryHome temporaryHome;
    testing_support::TemporaryFolder pictures;
    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>(100);
    kit::Window window;
    VelarinRozovAppDelegate delegate{window};
};

// A fresh library lists the main album, the new-album row, two source rows and settings, and the
// main album is already on disk as Album 0.
TEST_F(HomeScreenTest, AnEmptyLibraryShowsTheMainAlbumNewAlbumAndTheSources) {
    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Main Album", "New Album...", "Take Photo",
                                                    "Import from Gallery", "Settings..."}));
    EXPECT_EQ(home()->title(), "Velarin touch");
    EXPECT_EQ(navigation().visibleViewController(), home());
    EXPECT_TRUE(navigation().canDoSomething());
    EXPECT_TRUE(kit::isDirectory(temporaryHome.documents() + "/vltAlbum/Album 0"))
        << "the main album is stored";
}

TEST_F(HomeScreenTest, TheLoadingItemShowsOnlyWhileLoading) {
    // The loading item is the custom view at the right of the bar, 100 by 44 points, and its label
    // ends at x 94.
    auto item = navigation().navigationBar()->topItem()->rightBarButtonItem();
    ASSERT_TRUE(item && item->customView());
    EXPECT_EQ(item->customView()->frame().size, (kit::Size{100, 44}));
    auto label = find<kit::Label>(*item->customView());
    auto spinner = find<kit::ActivityIndicator>(*item->customView());
    ASSERT_TRUE(label && spinner);
    EXPECT_EQ(label->text(), "Loading...");
    EXPECT_DOUBLE_EQ(label->frame().maxX(), 94) << "6 points from the right edge";
    EXPECT_TRUE(label->isHidden());
    EXPECT_FALSE(spinner->isAnimating());

    // showLoading reveals the label and starts the spinner; the home screen's next appearance
    // hides the label and stops the spinner.
    ASSERT_TRUE(delegate.sendAction("showLoading"));
    EXPECT_FALSE(label->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    home()->viewWillAppear(false);
    EXPECT_TRUE(label->isHidden()) << "every appearance hides it";
    EXPECT_FALSE(spinner->isAnimating());
}

TEST_F(HomeScreenTest, SourceRowsFollowTheirFolders) {
    // Once the saved-photos folder exists and the table reloads, the roll row appears as row 2 of
    // section 1. Pointing the library at a missing folder then drops the gallery row, while the
    // camera row stays at row 0.
    ASSERT_TRUE(kit::createDirectory(pictures.path() + "/Saved Photos"));
    home()->reloadTable();
    EXPECT_EQ(indexPathOf("Import from Roll"), (kit::IndexPath{1, 2}));

    kit::ImageSourceFolders::shared().setFolder(Source::photoLibrary, pictures.path() + "/gone");
    home()->reloadTable();
    EXPECT_FALSE(indexPathOf("Import from Gallery"));
    EXPECT_EQ(indexPathOf("Take Photo"), (kit::IndexPath{1, 0})) << "the camera row is always listed";
}

TEST_F(HomeScreenTest, TakePhotoWithoutACameraAlerts) {
    // With no camera folder the tap shows an action sheet instead of a picker; Cancel dismisses
    // the sheet and leaves no row selected.
    tapRow("Take Photo");
    auto sheet = actionSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title(), "Camera not available.");
    EXPECT_FALSE(home()->picker());

    ASSERT_TRUE(tapButton(*sheet, "Cancel"));
    advance(1);
    EXPECT_FALSE(actionSheet());
    EXPECT_FALSE(home()->table()->indexPathForSelectedRow()) << "dismissing refreshes the home screen";
}

TEST_F(HomeScreenTest, APickedPhotoIsStoredInThePrimaryAlbum) {
    // Making Trips the primary album shows that imports go to the primary album and not to the
    // main one.
    auto& albums = vltAlbumController::controller();
    vltAlbumPtr trips = vltAlbum::album();
    trips->setName("Trips");
    albums.addAlbum(trips);
    albums.setPrimaryAlbum(trips);
    const std::string photo = pictures.path() + "/beach.jpg";
    kit::Bytes written = testing_support::writeJpeg(photo, testing_support::makeCoordinateImage(320, 240));

    // The picker turns the window to portrait and fills it, and picking a file turns it back to
    // landscape.
    tapRow("Import from Gallery");
    ASSERT_TRUE(home()->picker());
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::portrait);
    EXPECT_EQ(home()->picker()->view()->superview(), &window);
    EXPECT_TRUE(window.isStatusBarHidden()) << "the photo library fills the portrait screen";
    EXPECT_TRUE(window.layer()->animation("pickerTransition")) << "the picker slides in";

    ASSERT_TRUE(home()->pickFile(photo));
    advance(0.5);

    EXPECT_FALSE(home()->picker());
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::landscape);
    EXPECT_FALSE(window.isStatusBarHidden());
    ASSERT_EQ(trips->items().size(), 1u);
    EXPECT_TRUE(albums.mainAlbum()->items().empty());
    // The stored image is compared byte for byte with the JPEG written into the pictures folder.
    auto stored = kit::readFile(trips->items().front()->path() + "/image.jpg");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored.value(), written) << "the picked file is stored as it is";
    EXPECT_FALSE(home()->pickFile(photo)) << "no picker is shown any more";

    // The photo opens in the edit screen, over its album.
    auto browser = home()->albumController();
    // After the import the stack holds home, the album browser and the edit screen, and the new
    // item is the current one.
    ASSERT_EQ(navigation().viewControllers().size(), 3u);
    EXPECT_EQ(navigation().viewControllers()[1], browser);
    EXPECT_EQ(navigation().visibleViewController(), browser->processController());
    EXPECT_EQ(browser->album(), trips);
    EXPECT_EQ(vlItemController::controller().item(), trips->items().front());
}

TEST_F(HomeScreenTest, CancellingThePickerImportsNothing) {
    // Cancelling turns the window back to landscape and imports nothing.
    tapRow("Import from Gallery");
    ASSERT_TRUE(home()->picker());
    ASSERT_TRUE(tapButton(window, "Cancel"));
    advance(0.5);
    EXPECT_FALSE(home()->picker());
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::landscape);
    EXPECT_TRUE(vltAlbumController::controller().mainAlbum()->items().empty());
}

TEST_F(HomeScreenTest, DroppedFilesAreImportedIntoThePrimaryAlbumAndBadOnesReported) {
    testing_support::LogCapture log;
    const std::string good = pictures.path() + "/good.jpg";
    const std::string bad = pictures.path() + "/bad.jpg";
    testing_support::writeJpeg(good, testing_support::makeSolidImage(64, 48, 0x20a040));
    // The bad file is six bytes that the import rejects, as the log check below shows.
    ASSERT_TRUE(kit::writeFileAtomically(bad, kit::Bytes{0xff, 0xd8, 0xff, 0xe0, 0, 1}));

    // The files come bad first, then good, then missing. A failure is logged and the files after
    // it are still imported, so one item arrives and both failures are reported.
    home()->importFiles({bad, good, pictures.path() + "/missing.jpg"});

    vltAlbumPtr main = vltAlbumController::controller().mainAlbum();
    ASSERT_EQ(main->items().size(), 1u);
    EXPECT_TRUE(kit::pathExists(main->items().front()->path() + "/image.jpg"));
    EXPECT_TRUE(log.contains("ERROR: could not import " + bad));
    EXPECT_TRUE(log.contains("ERROR: could not import " + pictures.path() + "/missing.jpg"));
    EXPECT_NE(home()->dataSource().itemAtIndexPath({0, 0})->icon(), nullptr)
        << "the table shows the new photo";
}

TEST_F(HomeScreenTest, AnAlbumsIconIsDrawnFromItsFirstPhotoAtTwiceItsSize) {
    const std::string photo = pictures.path() + "/photo.jpg";
    testing_support::writeJpeg(photo, testing_support::makeSolidImage(640, 480, 0x2060c0));
    home()->importFiles({photo});
    vltAlbumPtr main = vltAlbumController::controller().mainAlbum();
    // The album keeps a 44 point icon, and the table draws it at scale 2, 88 pixels square.
    ASSERT_EQ(main->icon()->width(), 44) << "the icon stored with the album keeps its size";

    kit::PicturePtr icon = home()->dataSource().itemAtIndexPath({0, 0})->icon();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->pixelWidth(), 88);
    EXPECT_EQ(icon->pixelHeight(), 88);
    EXPECT_EQ(icon->scale(), 2) << "44 points, sharp on a fine screen";
}

TEST_F(HomeScreenTest, DeletingAllDataStartsAfresh) {
    // The beach album and a trashed item give the reset records, a trash and an extra album to
    // remove.
    ASSERT_TRUE(delegate.sendAction("loadBeachAlbum:"));
    ASSERT_TRUE(indexPathOf("Beach"));
    vltAlbumPtr beach = home()->dataSource().itemAtIndexPath(*indexPathOf("Beach"))->album();
    ASSERT_TRUE(beach && !beach->items().empty());
    vltTrash::trash()->addItem(beach->items().front());
    home()->reloadTable();
    ASSERT_NE(indexPathOf("Trash"), std::nullopt);

    ASSERT_TRUE(delegate.sendAction("deleteAllData:"));

    EXPECT_EQ(rowNames(), (std::vector<std::string>{"Main Album", "New Album...", "Take Photo",
                                                    "Import from Gallery", "Settings..."}));
    // Deleting everything removes the item and trash folders and recreates the main album as Album
    // 0. It also restarts item numbering, so the next import becomes Item 0.
    EXPECT_FALSE(kit::pathExists(temporaryHome.documents() + "/vltItem"));
    EXPECT_FALSE(kit::pathExists(temporaryHome.documents() + "/vltTrash"));
    EXPECT_EQ(vltAlbumController::controller().mainAlbum()->ID(), "Album 0");
    // Importing a file that does not exist fails.
    auto item = vltItem::itemWithImageFile(pictures.path() + "/none.jpg");
    EXPECT_FALSE(item);
    testing_support::writeJpeg(pictures.path() + "/new.jpg",
                               testing_support::makeSolidImage(64, 48, 0x336699));
    auto imported = vltItem::itemWithImageFile(pictures.path() + "/new.jpg");
    ASSERT_TRUE(imported);
    vltAlbumController::controller().mainAlbum()->addItem(imported.value());
    EXPECT_EQ(imported.value()->ID(), "Item 0");
}

TEST_F(HomeScreenTest, ADoubleTapOnSettingsPushesItOnce) {
    // The second tap begins 0.1 seconds after the first one began, before the push has finished,
    // and still only one settings screen is pushed.
    tapRow("Settings...");
    clock->advance(0.05);
    tapRow("Settings...");
    advance(1);

    ASSERT_EQ(navigation().viewControllers().size(), 2u);
    EXPECT_EQ(navigation().visibleViewController()->title(), "Settings");
    EXPECT_TRUE(navigation().canDoSomething());

    // Popping returns to home with no row left selected.
    navigation().navigationBar()->popItem(true);
    advance(1);
    EXPECT_EQ(navigation().visibleViewController(), home());
    EXPECT_FALSE(home()->table()->indexPathForSelectedRow());
}

TEST_F(HomeScreenTest, ANewAlbumIsNamedWithTheKeyboard) {
    // The new-album screen opens with its text field already editing.
    tapRow("New Album...");
    advance(1);
    auto screen = vltNewAlbumViewController::controller();
    ASSERT_EQ(navigation().visibleViewController(), screen);
    EXPECT_EQ(screen->title(), "New Album");
    ASSERT_TRUE(screen->textField()->isEditing()) << "the keyboard shows";

    // The title tracks the text. Four backspaces clear "Trip", and the title then falls back to
    // New Album.
    window.handleText("Trip");
    EXPECT_EQ(screen->title(), "Trip");
    EXPECT_EQ(navigation().navigationBar()->topItem()->title(), "Trip") << "the title follows the typing";
    for (int i = 0; i < 4; ++i)
        window.handleKey("backspace");
    EXPECT_EQ(screen->title(), "New Album");
    window.handleText("Trips");
    // Return saves the album and goes home. The new album's folder exists though it holds no
    // photos, and the keyboard is put away.
    window.handleKey("return");
    advance(1);

    EXPECT_EQ(navigation().visibleViewController(), home());
    EXPECT_NE(indexPathOf("Trips"), std::nullopt);
    vltAlbumPtr trips = home()->dataSource().itemAtIndexPath(*indexPathOf("Trips"))->album();
    ASSERT_TRUE(trips);
    EXPECT_TRUE(kit::isDirectory(trips->path())) << "an empty new album is stored at once";
    EXPECT_FALSE(screen->textField()->isEditing());
}

TEST_F(HomeScreenTest, EscapeGoesBackOnceNoTextFieldTakesIt) {
    // With only the home screen on the stack, Escape goes nowhere.
    window.handleKey("escape");
    EXPECT_EQ(navigation().visibleViewController(), home()) << "nothing to go back to";

    tapRow("New Album...");
    advance(1);
    auto screen = vltNewAlbumViewController::controller();
    window.handleText("Draft");
    // The first Escape ends text editing; the second goes back without saving Draft, and the bar
    // is left with only the home item.
    window.handleKey("escape");
    EXPECT_FALSE(screen->textField()->isEditing()) << "the first Escape puts the keyboard away";
    EXPECT_EQ(navigation().visibleViewController(), screen);
    window.handleKey("escape");
    advance(1);
    EXPECT_EQ(navigation().visibleViewController(), home());
    EXPECT_FALSE(indexPathOf("Draft")) << "going back does not save";
    EXPECT_EQ(navigation().navigationBar()->items().size(), 1u);
}

TEST_F(HomeScreenTest, SaveDuringTheSlideIsNotLost) {
    tapRow("New Album...");
    // A tenth of a second into the slide, navigation is still busy, yet tapping Save still saves.
    // The empty name gives an album called untitled album.
    advance(0.1);
    ASSERT_FALSE(navigation().canDoSomething()) << "the slide is still running";
    ASSERT_TRUE(tapButton(*navigation().navigationBar(), "Save"));
    advance(2);

    EXPECT_EQ(navigation().visibleViewController(), home());
    EXPECT_TRUE(navigation().canDoSomething());
    EXPECT_NE(indexPathOf("untitled album"), std::nullopt) << "an empty name makes an untitled album";
}

TEST_F(HomeScreenTest, RenamingKeepsTheOldNameWhenTheFieldIsEmpty) {
    vltAlbumPtr main = vltAlbumController::controller().mainAlbum();
    auto screen = vltNewAlbumViewController::controller();
    std::vector<std::shared_ptr<vltAlbum>> announced;
    kit::ScopedObserver observer("albumChanged", [&](const kit::Notification& notification) {
        if (auto album = notification.userInfoValue<vltAlbumPtr>("album"))
            announced.push_back(*album);
    });

    // Opening the screen on the main album fills the field with its name; ten backspaces clear all
    // ten characters of Main Album.
    screen->activateWithAlbum(main);
    advance(1);
    EXPECT_EQ(screen->title(), "Main Album");
    EXPECT_EQ(screen->textField()->text(), "Main Album");
    for (int i = 0; i < 10; ++i)
        window.handleKey("backspace");
    EXPECT_EQ(screen->title(), "Main Album") << "an empty field shows the album's name";
    // Saving with an empty field keeps the old name and sends no albumChanged notification.
    screen->save();
    advance(1);
    EXPECT_EQ(main->name(), "Main Album");
    EXPECT_TRUE(announced.empty());

    screen->activateWithAlbum(main);
    advance(1);
    ASSERT_EQ(navigation().visibleViewController(), screen) << "the screen opens again";
    // Reopened, the field again holds the name, so the typed text is appended to give Main Album
    // 2. The rename is announced once, with the album, and written to the album's stored record.
    window.handleText(" 2");
    screen->save();
    advance(1);
    EXPECT_EQ(main->name(), "Main Album 2");
    EXPECT_EQ(announced, std::vector<std::shared_ptr<vltAlbum>>{main});
    auto stored = vltRecord::readPropertyList("vltAlbum", main->ID());
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored->at("Name").asString(), "Main Album 2");
}

} // namespace
