/*
 * Drives the Tumblr sign-in form through the real application of SignInScreensTest, with Tumblr's
 * write API answered by a fake service. Each test first sends a photo while signed out; the check
 * of empty credentials is refused, which brings up the form. The tests then type, tap Done, press
 * Return or tap Cancel, and check the form's fields, spinner and Done button, the stored
 * credentials, the navigation stack, the requests the fake received and the log.
 */
#include "sharing/vltTumblr.h"
#include "tests/support/TemporaryHome.h"

#include "SignInScreensSupport.h"

#include <algorithm>

using namespace signin_testing;
using namespace testing_support;

namespace {

const std::string kEmail = "me@example.org";
const std::string kPassword = "s3cret pass";

/// Tumblr's write API: the one good pair is authenticated (200) and may post (201); anything else is
/// refused (403).
FakeService::Handler tumblrService() {
    // Any path but /api/write gets 404; an email or password other than the test pair gets 403;
    // with the pair, an authenticate action gets 200 and any other action 201 with a post id as
    // body.
    return [](const ReceivedRequest& request) -> Reply {
        if (request.path != "/api/write")
            return {404, "Not found.", "text/plain"};
        bool known = request.parameter("email") == kEmail && request.parameter("password") == kPassword;
        if (!known)
            return {403, "Invalid credentials.", "text/plain"};
        return request.parameter("action") == "authenticate" ? Reply{200, "Authenticated.", "text/plain"}
                                                             : Reply{201, "1234567", "text/plain"};
    };
}

std::size_t checksReceived(const FakeService& service) {
    auto requests = service.requests();
    // Counts only authenticate requests, so a photo's post is never counted as a check.
    return std::count_if(requests.begin(), requests.end(), [](const ReceivedRequest& request) {
        return request.parameter("action") == "authenticate";
    });
}

class TumblrSigninTest : public SignInScreensTest {
protected:
    void SetUp() override {
        SignInScreensTest::SetUp();
        // Pointed at the fake before any test sends, so the first check already reaches it.
        pointServicesAt(service);
    }

    /// Sends a photo while signed out: the check of no credentials is refused and the form comes up.
    void openFormBySending() {
        item = importPhoto(300, 200);
        tumblr.sendCurrentItem(item);
        // Waits for the form to be the visible controller, then for the push to finish sliding.
        ASSERT_TRUE(runUntil([&] { return formIsShown(); }));
        ASSERT_TRUE(settle());
    }
    bool formIsShown() const { return navigation()->visibleViewController() == form; }
    std::size_t timesInStack() const {
        const auto& stack = navigation()->viewControllers();
        // 0 means the form is off the stack, 1 that it was pushed once.
        return std::count(stack.begin(), stack.end(), form);
    }
    /// Types into whichever field has the keyboard, as the desktop's keyboard does.
    void type(const std::string& text) { window.handleText(text); }
    std::shared_ptr<kit::Button> doneButton() { return barButton(*navigation()->navigationBar(), "Done"); }
    void tapDone() {
        auto button = doneButton();
        ASSERT_TRUE(button);
        tap(*button);
    }
    // The check started by sending counts too, so waiting for the answer to the nth Done means
    // waiting for n + 1 calls.
    bool checkAnswered(std::size_t checks) {
        return runUntil([&] {
            return std::count(screens->calls.begin(), screens->calls.end(), "signInCheckFinished") >=
                   std::ptrdiff_t(checks);
        });
    }

    FakeService service{tumblrService()};
    vltTumblr& tumblr = *vltTumblr::tumblr();
    std::shared_ptr<vltTumblerSigninController> form = vltTumblerSigninController::controller();
    vltItemPtr item;
};

} // namespace

TEST_F(TumblrSigninTest, TypedCredentialsAreStoredCheckedWithASpinnerAndAcceptedCloseTheForm) {
    ASSERT_NO_FATAL_FAILURE(openFormBySending());
    EXPECT_EQ(form->title(), "Sign In");
    EXPECT_TRUE(form->emailField()->isFirstResponder()) << "the e-mail field takes the keyboard";
    EXPECT_TRUE(form->passField()->isSecureTextEntry());
    auto button = doneButton();
    ASSERT_TRUE(button);
    kit::Rect restingFrame = button->frame();

    // Return in the email field moves the keyboard to the password field.
    type(kEmail);
    window.handleKey("return");
    EXPECT_TRUE(form->passField()->isFirstResponder()) << "Return moves on to the password";
    type(kPassword);
    shot("tumblr-form");
    LogCapture log;
    // Credentials are written to the preferences on Done, before the service answers.
    tapDone();

    EXPECT_EQ(_vltPrefs::prefs().tumblrEmail(), kEmail) << "stored as typed, before the check";
    EXPECT_EQ(_vltPrefs::prefs().tumblrPass(), kPassword);
    EXPECT_TRUE(form->isProgressIndicatorShown());
    EXPECT_EQ(form->progressView()->superview(), button.get()) << "the spinner sits in the Done button";
    EXPECT_TRUE(form->progressView()->isAnimating());
    EXPECT_EQ(form->progressView()->frame(), (kit::Rect{5, 5, 20, 20}));
    EXPECT_FALSE(button->isEnabled());
    navigation()->navigationBar()->layoutIfNeeded();
    // Done grows 20 points to the left to hold the spinner, keeping its right edge in place.
    EXPECT_EQ(button->frame(), (kit::Rect{restingFrame.minX() - 20, restingFrame.minY(),
                                          restingFrame.size.width + 20, restingFrame.size.height}))
        << "grown to the left, its right edge in place";
    EXPECT_FALSE(form->emailField()->isFirstResponder());
    EXPECT_FALSE(form->passField()->isFirstResponder());
    shot("tumblr-checking");
    // A second tap while Done is disabled must log no second done: line.
    tapDone();
    auto doneLines = std::count_if(log.lines().begin(), log.lines().end(), [](const std::string& line) {
        return line.starts_with("[vltTumblerSigninController done:");
    });
    EXPECT_EQ(doneLines, 1) << "a disabled Done starts nothing";

    // Accepted credentials sign in, and the form is popped off the stack.
    ASSERT_TRUE(runUntil([&] { return tumblr.loggedIn(); }));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(formIsShown());
    EXPECT_EQ(timesInStack(), 0u);
    EXPECT_FALSE(form->isProgressIndicatorShown());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(checksReceived(service), 2u) << "the refused first check and the one Done started";
    ASSERT_TRUE(waitForOutcomes()) << "the photo that waited goes out";
    EXPECT_FALSE(screens->outcomes[0].failure) << *screens->outcomes[0].failure;

    EXPECT_TRUE(log.contains("[vltTumblerSigninController done: kit::BarButtonItem]"));
    EXPECT_TRUE(log.contains("[vltTumblerSigninController showProgressIndicator]"));
    EXPECT_TRUE(log.contains("[vltTumblerSigninController hideProgressIndicator]"));
    // No log line may contain the email or the password.
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find(kPassword), std::string::npos) << line;
        EXPECT_EQ(line.find(kEmail), std::string::npos) << line;
    }
}

// Three wrong passwords are each refused: the form stays pushed once, the bar keeps its items, the
// spinner goes and Done is enabled again. Cancel then pops the form and the photo stays waiting to
// be sent.
TEST_F(TumblrSigninTest, RefusedCredentialsKeepTheFormPushedOnceAndCancelKeepsThePhoto) {
    ASSERT_NO_FATAL_FAILURE(openFormBySending());
    std::size_t bars = navigation()->navigationBar()->items().size();
    for (std::size_t attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        form->emailField()->setText(kEmail);
        form->passField()->setText("wrong " + std::to_string(attempt));
        tapDone();
        // attempt + 1 because the refused check from sending came first.
        ASSERT_TRUE(checkAnswered(attempt + 1));
        ASSERT_TRUE(settle());
        EXPECT_TRUE(formIsShown());
        EXPECT_EQ(timesInStack(), 1u);
        EXPECT_EQ(navigation()->navigationBar()->items().size(), bars);
        EXPECT_FALSE(form->isProgressIndicatorShown());
        EXPECT_TRUE(doneButton()->isEnabled()) << "ready for another try";
        EXPECT_EQ(_vltPrefs::prefs().tumblrPass(), "wrong " + std::to_string(attempt)) << "kept as typed";
    }
    EXPECT_FALSE(tumblr.loggedIn());

    auto cancel = barButton(*navigation()->navigationBar(), "Cancel");
    ASSERT_TRUE(cancel);
    tap(*cancel);
    ASSERT_TRUE(settle());
    EXPECT_EQ(timesInStack(), 0u);
    EXPECT_EQ(tumblr.itemToSendWhenLoggedIn(), item);
}

// Return in the password field runs done: with no sender, logged as (null), where a tap logs the
// bar button item.
TEST_F(TumblrSigninTest, ReturnInThePasswordFieldIsDone) {
    ASSERT_NO_FATAL_FAILURE(openFormBySending());
    type(kEmail);
    window.handleKey("return");
    type(kPassword);
    LogCapture log;
    window.handleKey("return");
    EXPECT_TRUE(log.contains("[vltTumblerSigninController done: (null)]"));
    EXPECT_TRUE(form->isProgressIndicatorShown());
    ASSERT_TRUE(runUntil([&] { return tumblr.loggedIn(); }));
    ASSERT_TRUE(settle());
    EXPECT_FALSE(formIsShown());
    ASSERT_TRUE(waitForOutcomes());
}
