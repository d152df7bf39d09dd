/*
 * Drives the send panel, its cells and the settings screen end to end, by tapping and typing into
 * the window and running the run loop until the recorded screens report pages, alerts or outcomes.
 * Services are answered by FakeService handlers, and the photos they received are decoded back out
 * of the recorded requests. The SendCellTest cases draw a single cell on a backdrop and read
 * rendered pixels instead. The fixtures build on one another: SendEverywhereTest and
 * SettingsScreenTest add helpers on top of SendScreenTest's panel opening and row tapping.
 */
#include "SendingEditScreenTest.h"

#include "tests/sharing/FakeFacebook.h"
#include "tests/sharing/FakeFlickr.h"

#include "imaging/vlPreset.h"
#include "kit/graphics/ImageCodec.h"
#include "sharing/vltFacebook.h"
#include "sharing/vltFlickr.h"
#include "sharing/vltTumblr.h"
#include "sharing/vltiPhoneTarget.h"
#include "ui/vlAuthorizeController.h"
#include "ui/vlHomeController.h"
#include "ui/vlInterfaceImages.h"
#include "ui/vlSettingsController.h"
#include "ui/vlSquareButton.h"
#include "ui/vlTransferViewController.h"
#include "ui/vltSendCell.h"
#include "ui/vltSendController.h"
#include "ui/vltSendTargetSection.h"
#include "ui/vltTumblerSigninController.h"

#include <cairo.h>
#include <gtest/gtest.h>

namespace {

using edit_testing::brightness;
using testing_support::FakeService;

class SendScreenTest : public send_testing::SendingEditScreenTest {
protected:
    // Returns the shared controller, so every helper and test reads the same table.
    static const std::shared_ptr<vltSendController>& sendScreen() { return vltSendController::controller(); }

    // The order matters: layout comes last so that rows have frames before tapSendRow or sendCell
    // measure them.
    void showSendPanel() {
        openEditScreen();
        tapTab(vlProcessController::sendPanel);
        settle();
        window->layoutIfNeeded();
    }
    void tapSendRow(int row) {
        const auto& table = sendScreen()->table();
        // Row rects are in table coordinates, but taps go to the landscape view, so the rect is
        // converted before its centre is tapped; only section 0 is used.
        kit::Rect box = table->convertRect(table->rectForRow({0, row}), window->landscapeView().get());
        tap({box.midX(), box.midY()});
    }
    std::shared_ptr<vltSendCell> sendCell(int row) const {
        // Lays out first so that cellForRow gives the current cell. The result is null if the row
        // has no cell or the cell is not a vltSendCell.
        window->layoutIfNeeded();
        return std::dynamic_pointer_cast<vltSendCell>(sendScreen()->table()->cellForRow({0, row}));
    }
};

/// The transfer panel's greatest height so far.
class TallestPanel : public vlTransferViewControllerDelegate {
public:
    void transferViewUpdated(vlTransferViewController& controller) override {
        // Keeps the maximum over every update, so a test can still see that the panel opened after
        // it has shrunk back to 0.
        height = std::max(height, controller.view()->frame().size.height);
    }
    double height = 0;
};

/// Whether two pictures hold the same pixels.
bool samePixels(const kit::PicturePtr& a, const kit::PicturePtr& b) {
    // A missing picture or differing pixel sizes count as different.
    if (!a || !b || a->pixelWidth() != b->pixelWidth() || a->pixelHeight() != b->pixelHeight())
        return false;
    // Flushing makes cairo finish pending drawing into memory before the bytes are read.
    cairo_surface_flush(a->surface());
    cairo_surface_flush(b->surface());
    int stride = cairo_image_surface_get_stride(a->surface());
    const unsigned char* first = cairo_image_surface_get_data(a->surface());
    const unsigned char* second = cairo_image_surface_get_data(b->surface());
    // Compares width times 4 bytes per row and skips any padding up to the stride; for example, a
    // 100-pixel row compares 400 bytes.
    for (int y = 0; y < a->pixelHeight(); ++y)
        if (!std::equal(first + y * stride, first + y * stride + a->pixelWidth() * 4, second + y * stride))
            return false;
    return true;
}

TEST_F(SendScreenTest, ListsTheFourDestinationsWithTheirPicturesBelowTheBars) {
    showSendPanel();
    const auto& table = sendScreen()->table();
    // A content inset of 94 with an indicator inset of 64 means the rows start 30 points lower
    // than the scroll bar does.
    EXPECT_EQ(table->contentInset().top, 94);
    EXPECT_EQ(table->scrollIndicatorInsets().top, 64);
    EXPECT_EQ(table->contentOffset().y, -94) << "the first row starts under the bars";
    ASSERT_EQ(table->numberOfRows(0), 4);
    const char* names[] = {"Facebook", "Flickr", "Tumblr", "iPhone"};
    const char* pictures[] = {"facebook.png", "flickr.png", "tumblr.png", "iphonetarget.png"};
    // Only the first and last rows get their own positions, which decide where the cell rounds its
    // corners.
    const int positions[] = {vltTableViewCell::firstRow, vltTableViewCell::middleRow,
                             vltTableViewCell::middleRow, vltTableViewCell::lastRow};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(names[row]);
        auto cell = sendCell(row);
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->reuseIdentifier(), "send cell");
        EXPECT_EQ(cell->item()->name(), names[row]);
        EXPECT_EQ(cell->position(), positions[row]);
        EXPECT_TRUE(samePixels(cell->fullImage(), vlImageNamed(pictures[row])));
    }
    // Flickr's row carries a stronger gloss than Facebook's.
    EXPECT_DOUBLE_EQ(sendCell(1)->glossOpacity(), 0.7);
    EXPECT_DOUBLE_EQ(sendCell(0)->glossOpacity(), 0.15);
}

TEST_F(SendScreenTest, OnAnIPodTouchTheSavedPhotosRowShowsThePlayerButIsStillNamedIPhone) {
    // The device model is set before the panel opens, and the reload rebuilds the cells so that
    // the saved-photos picture follows it.
    _vltPrefs::prefs().setDeviceModel("iPod touch");
    showSendPanel();
    sendScreen()->table()->reloadData();
    auto cell = sendCell(3);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->item()->name(), "iPhone");
    EXPECT_TRUE(samePixels(cell->fullImage(), vlImageNamed("ipodtarget.png")));
    EXPECT_FALSE(samePixels(cell->fullImage(), vlImageNamed("iphonetarget.png")));
}

TEST_F(SendScreenTest, TheSavedPhotosRowSavesTheEditedPhotoWhileThePanelShowsTheWork) {
    // A solid 240x180 photo of 0x202020; its contrast is set to 0 only after the panel shows.
    auto dark = importPhoto(testing_support::makeSolidImage(240, 180, 0x202020));
    vlItemController::controller().setItem(dark);
    showSendPanel();
    dark->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    auto panel = std::make_shared<TallestPanel>();
    vlTransferViewController::controller().addDelegate(panel);

    tapSendRow(3);
    EXPECT_FALSE(sendScreen()->table()->indexPathForSelectedRow())
        << "the row is let go once the photo is on its way";
    // The first picture saved to the fixture's pictures folder gets this name.
    std::string saved = pictures.path() + "/Saved Photos/IMG_0001.jpg";
    ASSERT_TRUE(testing_support::runUntil([&] { return !screens->outcomes.empty(); }));
    // The streamed failure is evaluated only when the assertion fails, which is exactly when it
    // holds a value.
    ASSERT_FALSE(screens->outcomes[0].failure) << *screens->outcomes[0].failure;
    EXPECT_EQ(screens->outcomes[0].item, dark);

    auto photo = kit::decodeImageFile(saved);
    ASSERT_TRUE(photo) << photo.error().describe();
    // The saved file is 1000x750, not the 240x180 source size.
    EXPECT_EQ(photo.value()->size(), (kit::Size{1000, 750}));
    int centre = brightness(photo.value()->rgbAt(500, 375));
    // The centre pixel at (500, 375) must be brighter than 0x20 + 40 = 72.
    EXPECT_GT(centre, 0x20 + 40) << "the lowered contrast lifts the dark photo towards grey";
    EXPECT_GT(panel->height, 0) << "the panel showed while the photo was saved";
    EXPECT_EQ(vlTransferViewController::controller().view()->frame().size.height, 0) << "and closed after";
}

TEST_F(SendScreenTest, AServiceRowWhileSignedOutAsksForTheSignInAndKeepsThePhotoWaiting) {
    // Default Flickr behaviour with no token stored, so the target counts as signed out.
    FakeService service(testing_support::flickrService({}));
    testing_support::pointServicesAt(service);
    showSendPanel();
    tapSendRow(1);
    ASSERT_TRUE(
        testing_support::runUntil([&] { return !screens->pages.empty() || !screens->alerts.empty(); }));
    ASSERT_EQ(screens->pages.size(), 1u) << (screens->alerts.empty() ? "" : screens->alerts[0]);
    EXPECT_EQ(screens->pages[0].target, vltFlickr::flickr().get());
    EXPECT_EQ(vltFlickr::flickr()->itemToSendWhenLoggedIn(), item);
    EXPECT_TRUE(screens->outcomes.empty()) << "nothing is sent before the sign-in";

    // Calling viewWillAppear stands in for returning to the panel after the sign-in.
    sendScreen()->viewWillAppear(false);
    EXPECT_FALSE(sendScreen()->table()->indexPathForSelectedRow()) << "coming back lets the row go";
}

TEST_F(SendScreenTest, APhotoTheServiceRefusesIsToldInAnAlertNamingItTheServiceAndTheReason) {
    testing_support::FlickrBehaviour refusing;
    // The reply is HTTP 200, but the body carries Flickr error 5; the alert is expected to show
    // the text followed by the code in parentheses.
    refusing.uploadReply = {200, testing_support::flickrFailure(5, "Filetype was not recognised")};
    FakeService service(testing_support::flickrService(refusing));
    testing_support::pointServicesAt(service);
    // A stored token skips the sign-in, so the tap goes straight to the upload.
    _vltPrefs::prefs().setFlickrToken(testing_support::kToken);
    showSendPanel();
    tapSendRow(1);
    ASSERT_TRUE(testing_support::runUntil([&] { return !screens->outcomes.empty(); }));
    ASSERT_TRUE(screens->outcomes[0].failure);
    auto sheet = findActionSheet(*window);
    ASSERT_TRUE(sheet) << "the user is told";
    EXPECT_EQ(sheet->title(),
              item->ID() +
                  " was not sent to Flickr: Flickr refused the photo: Filetype was not recognised (5)");
    EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->cancelButtonIndex()), "OK");
    EXPECT_EQ(vltFlickr::flickr()->itemToSendWhenLoggedIn(), nullptr) << "a refused photo is not sent again";
}

// The only credentials that the Tumblr part of everyService accepts.
const std::string tumblrEmail = "me@example.org";
const std::string tumblrPassword = "s3cret pass";

/// Every service as far as a send uses it, each on its own paths of one server: Flickr and Facebook as
/// their fakes answer, Tumblr taking one e-mail address and password (200 to a check, 201 to a post).
FakeService::Handler everyService() {
    // Both handlers are built once and captured by copy, so any state they keep lasts across
    // requests.
    auto flickr = testing_support::flickrService({});
    auto facebook = testing_support::facebookService({});
    return [flickr, facebook](const testing_support::ReceivedRequest& request) -> testing_support::Reply {
        // rfind with position 0 is a prefix test: any path starting with /services/ goes to
        // Flickr.
        if (request.path.rfind("/services/", 0) == 0)
            return flickr(request);
        if (request.path == "/restserver.php")
            return facebook(request);
        // Every other path is treated as Tumblr; a wrong e-mail address or password gets a 403.
        if (request.parameter("email") != tumblrEmail || request.parameter("password") != tumblrPassword)
            return {403, "Invalid credentials.", "text/plain"};
        // An authenticate check gets 200; any other action is taken as a post and gets 201 with a
        // post number.
        return request.parameter("action") == "authenticate"
                   ? testing_support::Reply{200, "Authenticated.", "text/plain"}
                   : testing_support::Reply{201, "1234567", "text/plain"};
    };
}

/// The photo a service received, decoded from the request's file field.
kit::ImagePtr photoReceived(const FakeService& service, const std::string& path, const std::string& field) {
    // Returns the first request on the path that has the field and whose content decodes as an
    // image; otherwise it returns nullptr.
    for (const auto& request : service.requests())
        if (request.path == path && request.field(field))
            if (auto photo = kit::decodeImage(
                    kit::Bytes(request.field(field)->content.begin(), request.field(field)->content.end())))
                return photo.value();
    return nullptr;
}

class SendEverywhereTest : public SendScreenTest {
protected:
    /// A finger down and up on the view's centre, on the screen as it is turned now.
    void tapView(const kit::View& view) {
        // The sign-in page turns the window to portrait, where taps are in window coordinates; in
        // landscape they are in the landscape view's coordinates.
        const kit::View* screen = window->orientation() == kit::Window::Orientation::portrait
                                      ? static_cast<const kit::View*>(window.get())
                                      : window->landscapeView().get();
        tap(view.convertPoint({view.bounds().midX(), view.bounds().midY()}, screen));
    }
    /// Waits for the next photo's fate and answers whether the service took it.
    bool sent(std::size_t photos) {
        // Fails on a timeout and also when more outcomes than expected arrive; otherwise only the
        // latest outcome's failure is checked.
        return testing_support::runUntil([&] { return screens->outcomes.size() >= photos; }) &&
               screens->outcomes.size() == photos && !screens->outcomes.back().failure;
    }
};

TEST_F(SendEverywhereTest, AUserSendsThePhotoEverywhereSigningInOnTheWayThenSignsOutInTheSettings) {
    FakeService service(everyService());
    testing_support::pointServicesAt(service);
    showSendPanel();
    auto page = vlAuthorizeController::controller();
    auto panel = std::make_shared<TallestPanel>();
    vlTransferViewController::controller().addDelegate(panel);

    // Facebook and Flickr: the sign-in page covers the window; the user approves and taps Done.
    for (int row : {0, 1}) {
        SCOPED_TRACE(row == 0 ? "Facebook" : "Flickr");
        tapSendRow(row);
        // Tapping a signed-out service row opens the authorization page rather than sending.
        ASSERT_TRUE(testing_support::runUntil([&] { return page->isShown(); }));
        settle();
        EXPECT_EQ(window->orientation(), kit::Window::Orientation::portrait);
        page->navigationBar()->layoutIfNeeded();
        // The Done button is found by its title among the navigation bar's subviews, after the bar
        // has been laid out.
        std::shared_ptr<kit::View> done;
        for (const auto& view : page->navigationBar()->subviews())
            if (auto button = std::dynamic_pointer_cast<kit::Button>(view);
                button && button->currentTitle() == "Done")
                done = button;
        ASSERT_TRUE(done);
        tapView(*done);
        // Row 0 makes the first outcome and row 1 the second, hence row + 1.
        ASSERT_TRUE(sent(std::size_t(row) + 1)) << (screens->alerts.empty() ? "" : screens->alerts.back());
        settle();
        EXPECT_FALSE(page->isShown()) << "the page goes once signed in";
        EXPECT_EQ(window->orientation(), kit::Window::Orientation::landscape);
    }

    // Tumblr: no credentials yet, so the form asks for them; Return moves on and, last, signs in.
    tapSendRow(2);
    auto form = vltTumblerSigninController::controller();
    // Tumblr opens its own form in the navigation stack instead of the web page.
    ASSERT_TRUE(testing_support::runUntil([&] { return navigation()->visibleViewController() == form; }));
    settle();
    window->handleText(tumblrEmail);
    // The first Return moves from the e-mail field to the password; the second one submits.
    window->handleKey("return");
    window->handleText(tumblrPassword);
    window->handleKey("return");
    ASSERT_TRUE(sent(3)) << (screens->alerts.empty() ? "" : screens->alerts.back());
    settle();
    EXPECT_EQ(navigation()->visibleViewController(), process) << "the form closes on its own";

    tapSendRow(3); // the saved photos
    ASSERT_TRUE(sent(4));
    EXPECT_FALSE(findActionSheet(*window)) << "no failure to tell";

    // What the services received: the edited photo, at each one's size.
    struct Received {
        const char* service;
        kit::ImagePtr photo;
        kit::Size size;
    } received[] = {
        {"Facebook", photoReceived(service, "/restserver.php", "___"), {604, 453}},
        {"Flickr", photoReceived(service, "/services/upload/", "photo"), {1000, 750}},
        {"Tumblr", photoReceived(service, "/api/write", "data"), {500, 375}},
    };
    for (const auto& entry : received) {
        SCOPED_TRACE(entry.service);
        ASSERT_TRUE(entry.photo);
        EXPECT_EQ(entry.photo->size(), entry.size);
    }
    // The saved-photos row from row 3 wrote the first file name.
    EXPECT_TRUE(kit::decodeImageFile(pictures.path() + "/Saved Photos/IMG_0001.jpg"));
    EXPECT_GT(panel->height, 0) << "the transfer panel showed the work";
    EXPECT_EQ(vlTransferViewController::controller().view()->frame().size.height, 0) << "and closed after";

    // The settings screen shows all three signed in, and signs each out with its button.
    leaveEditScreen();
    vlHomeController::controller()->openSettings();
    settle();
    auto settings = vlHomeController::controller()->settingsController();
    for (const auto& target : settings->sendTargets()) {
        SCOPED_TRACE(target->name());
        const auto& section = vltSendTargetSection::sectionForTarget(target)->tableSection();
        ASSERT_EQ(section->items().size(), 2u) << "a status line and the button";
        // A prefix test, because Tumblr's line goes on with the account name.
        EXPECT_EQ(section->items()[0]->text().rfind("You\u2019re currently signed into " + target->name(), 0),
                  0u)
            << section->items()[0]->text();
        const auto& row = section->items().back();
        // Scrolls the button row into view and lays it out, so that tapView hits the button
        // itself.
        settings->table()->scrollToRow(*row->indexPath(), false);
        window->layoutIfNeeded();
        auto button = row->button();
        ASSERT_EQ(button->name(), "Sign Out");
        tapView(*button);
        settle();
        if (page->isShown()) { // Flickr closes its web session on its own logout page
            page->cancel();
            settle();
        }
        EXPECT_FALSE(target->probablyLoggedIn());
        // After signing out, only the Sign In button row is left.
        EXPECT_EQ(vltSendTargetSection::sectionForTarget(target)->tableSection()->items().size(), 1u);
    }
}

/// A send cell 240 x 45 on the dark backdrop at (240, 100), its picture red on the left half and
/// clear on the right.
class SendCellTest : public edit_testing::EditTest {
protected:
    // The picture is 222x45 at scale 2, which is 18 points narrower than the cell; only x 0 to 111
    // is filled with red.
    void SetUp() override {
        EditTest::SetUp();
        auto picture = kit::Picture::draw({222, 45}, 2, [](cairo_t* cairo) {
            cairo_set_source_rgb(cairo, 1, 0, 0);
            cairo_rectangle(cairo, 0, 0, 111, 45);
            cairo_fill(cairo);
        });
        ASSERT_TRUE(picture);
        cell->setFrame({240, 100, 240, 45});
        cell->setItem(vltTableItem::item());
        cell->setFullImage(picture.value());
        backdrop->addSubview(cell);
    }

    /// The screen's pixel at a point of the cell, as 0xRRGGBB.
    std::uint32_t pixel(double x, double y) {
        // Renders at scale 1 and offsets by the cell's origin, then masks the top byte off; for
        // example, pixel(4, 22) reads screen (244, 122).
        return render(1).pixelAt(int(240 + x), int(100 + y)) & 0xffffff;
    }

    std::shared_ptr<vltSendCell> cell = std::make_shared<vltSendCell>();
};

TEST_F(SendCellTest, RoundsTheFirstRowsTopAndTheLastRowsBottomInsideTheSideInsets) {
    const std::uint32_t backdropGrey = 0x333333;
    struct Case {
        int position;
        bool roundTop;
        bool roundBottom;
    };
    const Case cases[] = {{vltTableViewCell::firstRow, true, false},
                          {vltTableViewCell::middleRow, false, false},
                          {vltTableViewCell::lastRow, false, true}};
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.position);
        cell->setPosition(entry.position);
        EXPECT_EQ(pixel(4, 22), backdropGrey) << "the side inset shows the screen";
        EXPECT_EQ(pixel(236, 22), backdropGrey);
        // y 0.5 truncates to the cell's top row and y 44.5 to its bottom row; at these corner
        // points the backdrop shows only where the corner is rounded.
        EXPECT_EQ(pixel(10, 0.5) == backdropGrey, entry.roundTop);
        EXPECT_EQ(pixel(229, 44.5) == backdropGrey, entry.roundBottom);
    }
}

TEST_F(SendCellTest, ThePictureLiesOverABoxThatTurnsBlueWhileTheRowIsChosen) {
    // x 60 falls in the red half of the picture, and x 180 in the clear half.
    std::uint32_t left = pixel(60, 40), right = pixel(180, 40);
    EXPECT_EQ(left >> 16 & 0xff, 0xffu) << "the picture";
    EXPECT_EQ(left & 0xffff, 0u);
    // Black at half alpha over 0x33 gives about 0x19.
    EXPECT_NEAR(brightness(right), 0x33 / 2, 1) << "black at half over the backdrop";
    cell->setSelected(true);
    // Choosing the row fills the clear half with 0x0066ff.
    EXPECT_EQ(pixel(180, 40), 0x0066ffu) << "hue 0.6 in full";
    EXPECT_EQ(pixel(60, 40) >> 16 & 0xff, 0xffu) << "the picture stays on top";
}

TEST_F(SendCellTest, TheGlossLightsTheUpperHalfOfThePictureByItsOpacity) {
    struct Case {
        double opacity;
        bool lit;
    };
    for (const Case& entry : {Case{0, false}, Case{0.15, true}, Case{0.7, true}}) {
        SCOPED_TRACE(entry.opacity);
        cell->setGlossOpacity(entry.opacity);
        // The green channel is read because the red picture has none, so any green comes from the
        // gloss.
        int upper = int(pixel(60, 3) >> 8 & 0xff), lower = int(pixel(60, 40) >> 8 & 0xff);
        EXPECT_EQ(upper > lower, entry.lit);
        EXPECT_EQ(lower, 0) << "the lower half is the picture alone";
    }
    cell->setGlossOpacity(0.15);
    int faint = int(pixel(60, 3) >> 8 & 0xff);
    cell->setGlossOpacity(0.7);
    EXPECT_GT(int(pixel(60, 3) >> 8 & 0xff), faint);
}

TEST_F(SendCellTest, WithoutAPictureItDrawsAsAnOrdinaryRowWithTheName) {
    cell->setFullImage(nullptr);
    cell->item()->setName("Flickr");
    cell->setPosition(vltTableViewCell::middleRow);
    kit::Frame frame = render(1);
    int lightest = 0;
    // Screen x 260 to 319 and y 110 to 134 are cell points 20 to 79 across and 10 to 34 down.
    for (int x = 260; x < 320; ++x)
        for (int y = 110; y < 135; ++y)
            lightest = std::max(lightest, brightness(frame.pixelAt(x, y)));
    EXPECT_GT(lightest, 200) << "the name in white";
}

/// The settings screen pushed over the home screen.
class SettingsScreenTest : public SendScreenTest {
protected:
    void openSettings() {
        vlHomeController::controller()->openSettings();
        settle();
        window->layoutIfNeeded();
    }
    static std::shared_ptr<vlSettingsController> settings() {
        return vlHomeController::controller()->settingsController();
    }
    /// The names and texts of a section's rows, a button row as its button's title.
    static std::vector<std::string> rowsOf(const vltTableSectionPtr& section) {
        // A button row is shown as its button's name in brackets, and any other row as its text.
        std::vector<std::string> rows;
        for (const auto& row : section->items())
            rows.push_back(row->type() == vltTableItem::buttonRow ? "[" + row->button()->name() + "]"
                                                                  : row->text());
        return rows;
    }
    static const vltTableSectionPtr& sectionOf(const std::shared_ptr<vltSendTarget>& target) {
        return vltSendTargetSection::sectionForTarget(target)->tableSection();
    }
};

TEST_F(SettingsScreenTest, EachServiceShowsItsStateAndTheButtonThatChangesIt) {
    // Flickr gets a token and Tumblr gets credentials; Facebook gets nothing, so it shows only
    // Sign In.
    _vltPrefs::prefs().setFlickrToken(testing_support::kToken);
    _vltPrefs::prefs().setTumblrEmail("bees@example.org");
    _vltPrefs::prefs().setTumblrPass("secret");
    openSettings();
    const auto& sections = settings()->dataSource().sections();
    ASSERT_EQ(sections.size(), 3u);
    EXPECT_EQ(sections[0]->name(), "Facebook");
    EXPECT_EQ(sections[1]->name(), "Flickr");
    EXPECT_EQ(sections[2]->name(), "Tumblr");
    EXPECT_EQ(rowsOf(sections[0]), (std::vector<std::string>{"[Sign In]"}));
    EXPECT_EQ(rowsOf(sections[1]),
              (std::vector<std::string>{"You\u2019re currently signed into Flickr.", "[Sign Out]"}))
        << "no user name known yet";
    EXPECT_EQ(rowsOf(sections[2]),
              (std::vector<std::string>{"You\u2019re currently signed into Tumblr as bees@example.org.",
                                        "[Sign Out]"}));
    for (const auto& section : sections)
        EXPECT_GE(section->items().back()->button()->frame().size.width, 100);
}

TEST_F(SettingsScreenTest, SigningOutWithTheButtonLeavesOnlySignIn) {
    _vltPrefs::prefs().setTumblrEmail("bees@example.org");
    _vltPrefs::prefs().setTumblrPass("secret");
    openSettings();
    // The Tumblr section's last row is its button row.
    const auto& row = sectionOf(vltTumblr::tumblr())->items().back();
    settings()->table()->scrollToRow(*row->indexPath(), false);
    window->layoutIfNeeded();
    auto button = row->button();
    // A button with no window is not on screen, so a tap there would miss it.
    ASSERT_TRUE(button->window()) << "the Tumblr button is on screen";
    tap(onScreen(*button, {button->bounds().midX(), button->bounds().midY()}));

    // Signing out reports exactly one settings change to the recorded screens.
    EXPECT_EQ(screens->settingsChanges, 1);
    EXPECT_FALSE(vltTumblr::tumblr()->probablyLoggedIn());
    const auto& shown = settings()->dataSource().sections()[2];
    EXPECT_EQ(rowsOf(shown), (std::vector<std::string>{"[Sign In]"}));
    EXPECT_EQ(settings()->table()->numberOfRows(2), 1) << "the table shows the change at once";
    // The remaining row now calls login: instead of signing out.
    EXPECT_EQ(shown->items().back()->selector(), "login:");
}

} // namespace
