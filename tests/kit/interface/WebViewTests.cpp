/*
 * Drives WebView's load sequence through a Delegate that records each callback, with runDueWork
 * standing in for the next turn of the run loop. The fixture swaps the static launcher for a
 * lambda that stores each argv and returns launchResult, so opening in the browser starts nothing
 * real. Only the spawnProgram test starts real programs. The tests cover delegate refusal, a load
 * replaced or outlived by its view, which addresses may reach the browser, the built-in button,
 * and how launch failures are reported.
 */
#include "kit/interface/Button.h"
#include "kit/interface/WebView.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

using kit::Point;
using kit::Rect;
using kit::WebView;

/// Writes down the calls it gets, and refuses addresses that contain "blocked".
class Delegate : public kit::WebViewDelegate {
public:
    std::vector<std::string> calls;

    // Each address is recorded before the decision, so a refused load still leaves its "should"
    // entry.
    bool shouldStartLoad(WebView&, const std::string& url) override {
        calls.push_back("should " + url);
        return url.find("blocked") == std::string::npos;
    }
    void didStartLoad(WebView& view) override { calls.push_back("start " + view.url()); }
    void didFinishLoad(WebView& view) override { calls.push_back("finish " + view.url()); }
};

class WebViewTest : public layer_testing::LayerTest {
protected:
    // The web view goes into the window's landscape view so that layout and finger events reach
    // its button. The launcher is replaced after the base setup.
    void SetUp() override {
        LayerTest::SetUp();
        webView->setDelegate(&delegate);
        window->landscapeView()->addSubview(webView);
        WebView::setLauncher([this](const std::vector<std::string>& argv) -> kit::Result<void> {
            launched.push_back(argv);
            return launchResult;
        });
    }
    void TearDown() override {
        // Clears the static launcher because the lambda set in SetUp captures this fixture, which
        // is destroyed after the test.
        WebView::setLauncher(nullptr);
        LayerTest::TearDown();
    }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<WebView> webView = std::make_shared<WebView>(Rect(0, 20, 480, 300));
    Delegate delegate;
    std::vector<std::vector<std::string>> launched;
    // Left default-constructed, it counts as success in these tests until one of them assigns an
    // error.
    kit::Result<void> launchResult;
};

// The address and the loading state change at once, and "should" and "start" are called
// synchronously. "finish" arrives only when due work runs, bringing the count of calls to three.
TEST_F(WebViewTest, ALoadAsksThenStartsAndFinishesOnTheNextTurn) {
    EXPECT_EQ(webView->url(), "");
    webView->loadRequest("https://www.example.org/login");
    EXPECT_EQ(webView->url(), "https://www.example.org/login");
    EXPECT_TRUE(webView->isLoading());
    EXPECT_EQ(delegate.calls, (std::vector<std::string>{"should https://www.example.org/login",
                                                        "start https://www.example.org/login"}));
    runDueWork();
    EXPECT_FALSE(webView->isLoading());
    EXPECT_EQ(delegate.calls.back(), "finish https://www.example.org/login");
    EXPECT_EQ(delegate.calls.size(), 3u);
}

// A refused load gets no start or finish call and leaves the previous page's address in place.
TEST_F(WebViewTest, TheDelegateMayRefuseALoad) {
    webView->loadRequest("https://www.example.org/first");
    runDueWork();
    delegate.calls.clear();
    webView->loadRequest("https://www.example.org/blocked");
    runDueWork();
    EXPECT_EQ(delegate.calls, std::vector<std::string>{"should https://www.example.org/blocked"});
    EXPECT_EQ(webView->url(), "https://www.example.org/first") << "the page stays as it was";
}

// Both loads start, but only the one still current when the deferred work runs gets its finish
// call.
TEST_F(WebViewTest, ALoadReplacedBeforeItFinishesNeverFinishes) {
    webView->loadRequest("https://www.example.org/a");
    webView->loadRequest("https://www.example.org/b");
    runDueWork();
    EXPECT_EQ(delegate.calls,
              (std::vector<std::string>{"should https://www.example.org/a", "start https://www.example.org/a",
                                        "should https://www.example.org/b", "start https://www.example.org/b",
                                        "finish https://www.example.org/b"}));
}

// The view is destroyed while its finish is still pending, and the pending work must not reach the
// delegate for it.
TEST_F(WebViewTest, AWebViewGoneBeforeTheNextTurnIsNotCalledBack) {
    webView->loadRequest("https://www.example.org/a");
    webView->removeFromSuperview();
    webView.reset();
    runDueWork();
    EXPECT_EQ(delegate.calls.size(), 2u) << "no finish for a view that is gone";
}

// Only http and https addresses with a host open, and the scheme is matched without regard to
// case. Spaces and shell syntax in an accepted address do not matter, because the whole address is
// passed as the single argument after xdg-open. A refusal must mention http in its message and
// write at least one log line.
TEST_F(WebViewTest, OnlyWebAddressesGoToTheBrowserAsOneArgument) {
    struct Case {
        std::string url;
        bool opens;
    };
    for (const Case& test : {
             Case{"https://www.example.org/auth?frob=1&perms=write", true},
             Case{"http://example.org/a b;$(reboot)`id`", true},
             Case{"HTTPS://EXAMPLE.ORG/", true},
             Case{"file:///etc/passwd", false},
             Case{"javascript:alert(1)", false},
             Case{"ftp://example.org/", false},
             Case{"http://", false},
             Case{"-http://example.org", false},
             Case{"www.example.org", false},
         }) {
        SCOPED_TRACE(test.url);
        launched.clear();
        // The capture is created inside the loop, so each refusal check sees only that case's log
        // lines.
        testing_support::LogCapture log;
        webView->loadRequest(test.url);
        kit::Result<void> opened = webView->openInBrowser();
        EXPECT_EQ(opened.ok(), test.opens);
        if (test.opens) {
            EXPECT_EQ(launched, (std::vector<std::vector<std::string>>{{"xdg-open", test.url}}));
        } else {
            EXPECT_TRUE(launched.empty());
            EXPECT_NE(opened.error().message.find("http"), std::string::npos) << opened.error().message;
            EXPECT_FALSE(log.lines().empty()) << "refusals are logged";
        }
    }
}

// Before any load there is nothing to open. A page loaded from a string reports its base address
// and finishes, yet it still cannot be opened in the browser.
TEST_F(WebViewTest, NothingToOpenBeforeALoadOrForALocalPage) {
    EXPECT_FALSE(webView->openInBrowser());
    webView->loadHTMLString("<html></html>", "https://www.example.org/");
    runDueWork();
    EXPECT_EQ(webView->url(), "https://www.example.org/");
    EXPECT_EQ(delegate.calls.back(), "finish https://www.example.org/");
    EXPECT_FALSE(webView->openInBrowser());
    EXPECT_TRUE(launched.empty());
}

TEST_F(WebViewTest, TheButtonOpensTheBrowserAndAFailedStartIsAnError) {
    webView->loadRequest("https://www.example.org/login");
    // Layout runs before the search so the button exists among the web view's subviews with its
    // frame set.
    window->layoutIfNeeded();
    std::shared_ptr<kit::Button> button;
    for (const auto& view : webView->subviews())
        if (auto found = std::dynamic_pointer_cast<kit::Button>(view))
            button = found;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentTitle(), "Open in Browser");
    EXPECT_FALSE(button->isHidden());
    // The finger positions are given in landscape-view coordinates, so the button's centre is
    // converted into them. A began and ended pair at the same point counts as a tap.
    Point centre = button->convertPoint(Point{button->bounds().midX(), button->bounds().midY()},
                                        window->landscapeView().get());
    window->handleFinger(kit::Touch::Phase::began, 0, centre);
    window->handleFinger(kit::Touch::Phase::ended, 0, centre);
    EXPECT_EQ(launched,
              (std::vector<std::vector<std::string>>{{"xdg-open", "https://www.example.org/login"}}));

    // A launch failure is returned as the same error message the launcher produced, and it is also
    // logged.
    launchResult = kit::makeError("web", "could not start xdg-open: No such file or directory");
    testing_support::LogCapture log;
    kit::Result<void> opened = webView->openInBrowser();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error().message, "could not start xdg-open: No such file or directory");
    EXPECT_TRUE(log.contains("could not start xdg-open"));
}

// Runs spawnProgram for real: "true" starts and succeeds. A missing program, a string that would
// need a shell to mean anything, and an empty argv each fail with a non-empty message.
TEST(WebViewSpawnTest, ProgramsStartWithoutAShell) {
    EXPECT_TRUE(WebView::spawnProgram({"true"}));
    struct Case {
        const char* name;
        std::vector<std::string> argv;
    };
    for (const Case& test : {
             Case{"missing program", {"velarin-no-such-program", "https://example.org"}},
             Case{"shell syntax is no program", {"true; true"}},
             Case{"nothing to start", {}},
         }) {
        SCOPED_TRACE(test.name);
        kit::Result<void> started = WebView::spawnProgram(test.argv);
        ASSERT_FALSE(started);
        EXPECT_FALSE(started.error().message.empty());
    }
}

} // namespace
