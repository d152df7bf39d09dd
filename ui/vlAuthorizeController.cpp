/*
 * Shows a web service's sign-in page over the whole window and takes it away again. The single
 * instance from controller() builds its view on first use: a black portrait root, a navigation bar
 * below the status bar with Cancel and Done, and a web view filling the rest. show() and hide()
 * add or remove that root on the navigation's window, each under a push transition and an
 * orientation change. Done and Cancel reach done() and cancel() through the selector table, and
 * Escape reaches cancel(). setURL() blanks the page before each load.
 */
#include "ui/vlAuthorizeController.h"

#include "core/VelarinRozov.h"
#include "kit/compositing/Layer.h"
#include "kit/interface/ActionSheet.h"
#include "sharing/vltSendTarget.h"
#include "ui/vlNavigation.h"
#include "ui/vlTransitionView.h"

namespace {

constexpr const char* authorizeTitle = "Authorize";
const kit::Rect portraitScreen{0, 0, 320, 480};

} // namespace

std::shared_ptr<vlAuthorizeController> vlAuthorizeController::controller() {
    // Made once, through a shared_ptr, which weak_from_this() in loadView needs.
    static const auto instance = std::make_shared<vlAuthorizeController>();
    // Set on every call: loadView reads title() for the navigation item, so the title must be in
    // place before the first view() call.
    instance->setTitle(authorizeTitle);
    return instance;
}

const kit::SelectorTable& vlAuthorizeController::selectors() const {
    // Adds the two actions the bar buttons name in loadView to the base table.
    static const auto table = kit::SelectorTable::of<vlAuthorizeController>(
        vlViewController::selectors(),
        {{"done:", &vlAuthorizeController::done}, {"cancel:", &vlAuthorizeController::cancel}});
    return table;
}

void vlAuthorizeController::loadView() {
    auto root = std::make_shared<kit::View>(portraitScreen);
    // Shows in the page's rounded corner, as the bars around it do.
    root->setBackgroundColor(kit::Color{0, 0, 0, 1});
    // The bar starts below the status bar, and the web view below the bar, so the page takes only
    // the height left under both.
    double barTop = kit::Window::statusBarHeight;
    m_navigationBar = std::make_shared<kit::NavigationBar>(
        kit::Rect{0, barTop, portraitScreen.size.width, kit::NavigationBar::height});
    auto item = std::make_shared<kit::NavigationItem>(title());
    // The buttons hold the controller weakly and call it by the selector names mapped in
    // selectors().
    item->setRightBarButtonItem(
        kit::BarButtonItem::withSystemItem(kit::BarButtonItem::SystemItem::done, weak_from_this(), "done:"));
    item->setLeftBarButtonItem(kit::BarButtonItem::withSystemItem(kit::BarButtonItem::SystemItem::cancel,
                                                                  weak_from_this(), "cancel:"));
    setNavigationItem(item);
    // Pushed without animation, since the bar is not on screen yet.
    m_navigationBar->pushItem(item, false);
    double pageTop = barTop + kit::NavigationBar::height;
    m_webview = std::make_shared<vlWebView>(
        kit::Rect{0, pageTop, portraitScreen.size.width, portraitScreen.size.height - pageTop});
    root->addSubview(m_webview);
    // Added after the web view so the bar draws above the page.
    root->addSubview(m_navigationBar);
    setView(root);
}

const std::shared_ptr<vlWebView>& vlAuthorizeController::webview() {
    // view() loads the view on first use, which is what sets the member.
    view();
    return m_webview;
}

const std::shared_ptr<kit::NavigationBar>& vlAuthorizeController::navigationBar() {
    view();
    return m_navigationBar;
}

bool vlAuthorizeController::isShown() {
    // Checks isViewLoaded first so that asking does not build the view.
    return isViewLoaded() && view()->window();
}

void vlAuthorizeController::show() {
    if (isShown())
        return;
    auto navigation = vlNavigation::navigation();
    kit::Window* window = navigation ? navigation->view()->window() : nullptr;
    // Without a navigation window the screen is not shown at all.
    if (!window)
        return;
    animateTransition(*window, kit::Transition::Side::top);
    window->addSubview(view());
    window->setOrientation(kit::Window::Orientation::portrait);
}

void vlAuthorizeController::hide() {
    if (!isShown())
        return;
    // Taken before removeFromSuperview, after which the view has no window.
    kit::Window& window = *view()->window();
    animateTransition(window, kit::Transition::Side::bottom);
    view()->removeFromSuperview();
    window.setOrientation(kit::Window::Orientation::landscape);
}

void vlAuthorizeController::animateTransition(kit::Window& window, kit::Transition::Side side) {
    // Added before the change: the transition pushes out what the window showed when it was added.
    kit::Transition transition(side);
    transition.setDuration(transitionDuration);
    transition.setTimingFunction(kit::TimingFunction::easeInEaseOut());
    window.layer()->addAnimation(transition, transitionKey);
}

void vlAuthorizeController::setURL(const std::string& URL) {
    // webview() also loads the view when needed.
    clear();
    webview()->loadRequest(URL);
}

std::string vlAuthorizeController::URL() const {
    // Does not load the view: empty until the view exists.
    return m_webview ? m_webview->url() : std::string();
}

void vlAuthorizeController::clear() {
    webview()->loadHTMLString("<html><body></body></html>", VelarinRozov::productPage);
}

void vlAuthorizeController::alert(const std::string& message) {
    // The sheet is shown over this screen's own view, with this controller as its delegate.
    auto sheet = std::make_shared<kit::ActionSheet>(message, this, "OK", "", std::vector<std::string>{});
    sheet->showInView(*view());
}

void vlAuthorizeController::done() {
    // With a target, the screen is not hidden here.
    if (m_sendTarget)
        m_sendTarget->completeLogin();
    else
        hide();
}

void vlAuthorizeController::cancel() {
    hide();
}

bool vlAuthorizeController::keyDown(const std::string& name) {
    // Any other key is left unhandled for other responders.
    if (name != "escape")
        return false;
    cancel();
    return true;
}
