/*
 * Tests the Flickr sign-in page controller and the popup web view by driving them as a user would
 * and checking the window, animations, stored token, alerts and rendered pixels. The fixture holds
 * the shared page controller and the shared Flickr sharer, and builds on SignInScreensTest for the
 * window, the recorded screens, and the runUntil and settle helpers. The sign-in tests point the
 * services at a FakeService, send a photo while signed out so the page appears, and then tap Done
 * or Cancel. The page is one instance for the process, so each test sees the same object.
 */
#include "core/VelarinRozov.h"
#include "kit/compositing/Layer.h"
#include "kit/compositing/Transition.h"
#include "sharing/vltFlickr.h"
#include "tests/sharing/FakeFlickr.h"
#include "ui/vlPopupWebview.h"

#include "SignInScreensSupport.h"

using namespace signin_testing;
using namespace testing_support;

namespace {

/// The addresses a web view was asked to load, in order.
class LoadJournal : public kit::WebViewDelegate {
public:
    // Records each address and returns true, so every load still goes ahead; the journal only
    // watches.
    bool shouldStartLoad(kit::WebView&, const std::string& url) override {
        asked.push_back(url);
        return true;
    }
    std::vector<std::string> asked;
};

class AuthorizeControllerTest : public SignInScreensTest {
protected:
    // controller() hands back the same instance on every call, as the bar test checks, so this
    // member and later calls share one page.
    std::shared_ptr<vlAuthorizeController> page = vlAuthorizeController::controller();
    vltFlickr& flickr = *vltFlickr::flickr();

    // Null when no animation is stored under the key or when it is not a Transition, which lets
    // tests assert that no slide happened.
    std::shared_ptr<const kit::Transition> transition() const {
        return std::dynamic_pointer_cast<const kit::Transition>(
            window.layer()->animation(vlAuthorizeController::transitionKey));
    }
    /// How many times the screen's view lies in the window.
    int timesInWindow() {
        // Compares shared pointers, so only the page's own view object counts; a result of 2 would
        // mean it was added twice.
        int count = 0;
        for (const auto& view : window.subviews())
            count += view == page->view();
        return count;
    }
    void tapBarButton(const std::string& title) {
        auto button = barButton(*page->navigationBar(), title);
        // A fatal assertion inside a void helper leaves only the helper, so the calling test goes
        // on and reports its own failures too.
        ASSERT_TRUE(button) << "no " << title << " button";
        tap(*button);
    }
    /// Sends a photo to Flickr while signed out, which brings up the sign-in page.
    vltItemPtr sendWhileSignedOut() {
        auto item = importPhoto(800, 600);
        flickr.sendCurrentItem(item);
        // Stops at whichever comes first, the page or an alert, so a failed sign-in request ends
        // the wait early instead of timing out.
        EXPECT_TRUE(runUntil([&] { return page->isShown() || !screens->alerts.empty(); }));
        // The page's address is only final once the web view stops loading, which the callers' URL
        // checks rely on.
        EXPECT_TRUE(runUntil([&] { return !page->webview()->isLoading(); }));
        EXPECT_TRUE(settle());
        return item;
    }
};

} // namespace

// Showing and hiding

TEST_F(AuthorizeControllerTest, ShowSlidesDownOnceInPortraitAndHideSlidesBackToLandscape) {
    page->show();
    EXPECT_EQ(page->view()->window(), &window);
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::portrait);
    // The frame is 320 x 480, the full window after the show turned it to portrait.
    EXPECT_EQ(page->view()->frame(), (kit::Rect{0, 0, 320, 480})) << "over the whole portrait window";
    auto shown = transition();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->side(), kit::Transition::Side::top);
    EXPECT_DOUBLE_EQ(shown->duration(), 0.2);
    EXPECT_EQ(shown->timingFunction(), kit::TimingFunction::easeInEaseOut());

    // The same Transition object still under the key shows that the second show added no new
    // animation.
    page->show();
    EXPECT_EQ(timesInWindow(), 1);
    EXPECT_EQ(transition(), shown) << "a second show does not slide again";

    page->hide();
    EXPECT_FALSE(page->view()->window());
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::landscape);
    auto hidden = transition();
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->side(), kit::Transition::Side::bottom);

    // Clears the hide's slide, so that the check below can tell whether a second hide adds a new
    // one.
    window.layer()->removeAllAnimations();
    page->hide();
    EXPECT_FALSE(transition()) << "hiding while hidden does not slide";
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::landscape);
}

TEST_F(AuthorizeControllerTest, BarIsTitledAuthorizeWithCancelAndDoneMadeOnce) {
    auto bar = page->navigationBar();
    ASSERT_EQ(bar->items().size(), 1u);
    auto item = bar->topItem();
    EXPECT_EQ(item->title(), "Authorize");
    ASSERT_TRUE(item->leftBarButtonItem());
    ASSERT_TRUE(item->rightBarButtonItem());
    EXPECT_EQ(item->leftBarButtonItem()->title(), "Cancel");
    EXPECT_EQ(item->rightBarButtonItem()->title(), "Done");
    // The bar starts under the 20-point status bar and ends at 20 + 44 = 64, where the web view
    // starts and fills the remaining 480 - 64 = 416.
    EXPECT_EQ(bar->frame(), (kit::Rect{0, 20, 320, 44})) << "under the status bar";
    EXPECT_EQ(page->webview()->frame(), (kit::Rect{0, 64, 320, 416}));

    // The title is changed on the shared instance, yet reading it again through controller() gives
    // "Authorize", so fetching the controller puts the title back.
    page->setTitle("Something else");
    auto again = vlAuthorizeController::controller();
    EXPECT_EQ(again, page);
    EXPECT_EQ(again->title(), "Authorize");
    EXPECT_EQ(again->navigationBar()->topItem(), item) << "one item for the life of the process";
}

TEST_F(AuthorizeControllerTest, SetURLBlanksThePageBeforeLoadingTheAddress) {
    LoadJournal journal;
    // The delegate is a raw pointer to a stack object, so it is cleared before the journal goes
    // out of scope.
    page->webview()->setDelegate(&journal);
    page->setURL("https://example.org/sign-in?frob=1");
    page->webview()->setDelegate(nullptr);
    // The product page is loaded first to blank the view, and then the requested address.
    EXPECT_EQ(journal.asked,
              (std::vector<std::string>{VelarinRozov::productPage, "https://example.org/sign-in?frob=1"}));
    EXPECT_EQ(page->URL(), "https://example.org/sign-in?frob=1");

    page->clear();
    EXPECT_EQ(page->URL(), VelarinRozov::productPage) << "the empty page's base address";
}

// Signing in through the page

TEST_F(AuthorizeControllerTest, DoneCompletesTheFlickrSignInAndThePhotoIsSent) {
    // An empty behaviour approves the sign-in.
    FakeService service(flickrService({}));
    pointServicesAt(service);
    auto item = sendWhileSignedOut();
    ASSERT_TRUE(page->isShown());
    EXPECT_EQ(page->sendTarget(), &flickr);
    // rfind with a start of 0 only matches at the beginning, so this is a starts-with check on the
    // auth address.
    EXPECT_EQ(page->URL().rfind(service.base() + "/services/auth/?", 0), 0u) << page->URL();
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::portrait);
    shot("authorize-flickr");

    tapBarButton("Done");
    // Done asks the fake service for a token, and the photo is then sent as the first outcome.
    ASSERT_TRUE(waitForOutcomes());
    ASSERT_FALSE(screens->outcomes[0].failure) << *screens->outcomes[0].failure;
    EXPECT_EQ(screens->outcomes[0].item, item);
    EXPECT_EQ(_vltPrefs::prefs().flickrToken(), kToken);
    EXPECT_TRUE(flickr.loggedIn());
    EXPECT_FALSE(page->isShown());
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::landscape);
}

TEST_F(AuthorizeControllerTest, RefusedApprovalShowsTheReasonAndKeepsThePage) {
    FlickrBehaviour behaviour;
    behaviour.approved = false;
    FakeService service(flickrService(behaviour));
    pointServicesAt(service);
    auto item = sendWhileSignedOut();

    tapBarButton("Done");
    // A refusal ends in an action sheet rather than an outcome, and its title is also recorded as
    // the first alert.
    ASSERT_TRUE(runUntil([&] { return shownSheet() != nullptr; }));
    auto sheet = shownSheet();
    EXPECT_EQ(sheet->title(), screens->alerts.at(0));
    EXPECT_EQ(sheet->title().rfind("Login Error: ", 0), 0u) << sheet->title();
    EXPECT_TRUE(page->isShown()) << "the user may try again on the page";
    EXPECT_FALSE(_vltPrefs::prefs().flickrToken());
    // The photo stays queued for after sign-in, so a later try can still send it.
    EXPECT_EQ(flickr.itemToSendWhenLoggedIn(), item);
    // Runs the main loop for one slide with a predicate that never holds, so the sheet has
    // finished sliding in before the screenshot.
    kit::RunLoop::main().runUntil([] { return false; }, kit::ActionSheet::slideDuration);
    shot("authorize-alert");
}

TEST_F(AuthorizeControllerTest, CancelHidesAndTheTargetKeepsItsPhoto) {
    FakeService service(flickrService({}));
    pointServicesAt(service);
    auto item = sendWhileSignedOut();
    // Counted after the page is shown, so only requests caused by Cancel would change it.
    std::size_t requests = service.requestCount();

    tapBarButton("Cancel");
    EXPECT_FALSE(page->isShown());
    EXPECT_EQ(window.orientation(), kit::Window::Orientation::landscape);
    settle();
    EXPECT_EQ(service.requestCount(), requests) << "no token is asked for";
    EXPECT_FALSE(flickr.loggedIn());
    EXPECT_EQ(flickr.itemToSendWhenLoggedIn(), item);
}

TEST_F(AuthorizeControllerTest, EscapeCancelsThePageAndLeavesTheScreensBeneath) {
    auto screen = std::make_shared<vlViewController>();
    screen->setTitle("Beneath");
    navigation()->pushViewController(screen, false);
    ASSERT_TRUE(settle());
    auto beneath = navigation()->viewControllers();
    ASSERT_GT(beneath.size(), 1u);
    page->show();

    // Both keys go to the window while the page is up; the unchanged stack below shows that
    // neither reached the pushed screen.
    window.handleKey("left");
    window.handleKey("escape");
    EXPECT_FALSE(page->isShown());
    ASSERT_TRUE(settle());
    EXPECT_EQ(navigation()->viewControllers(), beneath) << "the keys never reached the screen beneath";
}

TEST_F(AuthorizeControllerTest, DoneOnAPageWithoutTargetOnlyHides) {
    FakeService service(flickrService({}));
    pointServicesAt(service);
    // Signs in with a stored token first, so that logout has something to end and shows its page.
    _vltPrefs::prefs().setFlickrToken(kToken);
    flickr.login();
    ASSERT_TRUE(runUntil([&] { return flickr.loggedIn(); }));

    flickr.logout(); // shows Flickr's logout page, which signs nobody in
    ASSERT_TRUE(page->isShown());
    EXPECT_EQ(page->sendTarget(), nullptr);
    // Counted before Done, so any token request made by Done would show up in the comparison.
    std::size_t requests = service.requestCount();
    tapBarButton("Done");
    EXPECT_FALSE(page->isShown());
    settle();
    EXPECT_EQ(service.requestCount(), requests);
    EXPECT_FALSE(flickr.loggedIn());
}

TEST_F(AuthorizeControllerTest, AlertIsASheetTitledWithTheMessageAndOnlyOK) {
    page->show();
    page->alert("Flickr said no.");
    auto sheet = shownSheet();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->title(), "Flickr said no.");
    ASSERT_EQ(sheet->numberOfButtons(), 1);
    EXPECT_EQ(sheet->buttonTitleAtIndex(0), "OK");
    EXPECT_EQ(sheet->cancelButtonIndex(), 0);
    EXPECT_EQ(sheet->delegate(), page.get());
    // The sheet must not lie in the landscape view, since the page has turned the window to
    // portrait.
    EXPECT_FALSE(sheet->isDescendantOf(window.landscapeView().get())) << "on the portrait screen";
}

// The web views

TEST_F(AuthorizeControllerTest, PageHasItsTopLeftCornerRounded) {
    page->show();
    page->setURL("https://example.org/");
    settle();
    kit::Frame frame = shot("authorize-page");
    // The screenshot has two pixels per point, so point coordinates are doubled; 0xffffffff is
    // opaque white.
    auto isWhite = [&](double x, double y) { return frame.pixelAt(int(x * 2), int(y * 2)) == 0xffffffffu; };
    double top = page->webview()->frame().minY();
    // A point one in from the top-left corner lies outside the rounded curve, while (10, 10) lies
    // inside it.
    EXPECT_FALSE(isWhite(1, top + 1)) << "cut off by the rounded corner";
    EXPECT_TRUE(isWhite(10, top + 10)) << "inside the curve";
    EXPECT_TRUE(isWhite(318, top + 1)) << "the top-right corner is square";
    EXPECT_TRUE(isWhite(1, 478)) << "the bottom-left corner is square";
}

TEST(PopupWebview, DimsTheScreenInsetsThePageAndLoadsOnlyTheFirstAddress) {
    TemporaryHome home;
    auto popup = vlPopupWebview::webview();
    // The popup covers the whole 480 x 320 landscape screen and dims it with black at 0.6 alpha.
    EXPECT_EQ(popup->frame(), (kit::Rect{0, 0, 480, 320}));
    EXPECT_EQ(popup->backgroundColor(), (kit::Color{0, 0, 0, 0.6}));
    // The page is inset 20 at each side and 40 at the top, ending at 40 + 216 = 256, where the
    // status strip begins; the strip ends at 300, which leaves 20 below.
    EXPECT_EQ(popup->page()->frame(), (kit::Rect{20, 40, 440, 216}));
    EXPECT_TRUE(popup->page()->scalesPageToFit());
    EXPECT_EQ(popup->statusBar()->frame(), (kit::Rect{20, 256, 440, 44}));

    kit::Window window;
    window.landscapeView()->addSubview(popup);
    window.layoutIfNeeded();
    // Composited at scale 1, so pixel coordinates equal points here.
    kit::Frame frame = kit::Frame::create(480, 320).value();
    cairo_t* cairo = cairo_create(frame.surface());
    window.composite(cairo, 1);
    cairo_destroy(cairo);
    // y 278 lies in the strip (256 to 300), y 310 in the dimmed margin below it, and y 150 in the
    // page.
    EXPECT_NE(frame.pixelAt(240, 278), frame.pixelAt(240, 310)) << "the strip's image, not the dimming";
    EXPECT_NE(frame.pixelAt(240, 278), frame.pixelAt(240, 150)) << "the strip's image, not the page";

    // The second address is ignored: the popup keeps and loads only the first one it is given.
    popup->setURL("https://example.org/first");
    popup->setURL("https://example.org/second");
    EXPECT_EQ(popup->URL(), "https://example.org/first");
    EXPECT_EQ(popup->page()->url(), "https://example.org/first");
}
