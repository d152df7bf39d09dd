/*
 * Runs the screen stack. Pushes and pops move controllers' views through the transition view, or
 * through the split view's sub-area when a split screen follows a split screen, and pushes add the
 * bar's items. A change sets m_changing and clears m_canDoSomething. finishAnimation, called by
 * the transition views or at once by finishIfNothingSlides, tells the controllers the change is
 * over and makes the navigation idle again. Requests made while it is busy queue in m_waiting, and
 * performWaitingChanges replays them in order.
 */
#include "ui/vlNavigation.h"

#include "kit/foundation/Log.h"
#include "ui/vlSplitViewController.h"
#include "ui/vlSubTransitionView.h"
#include "ui/vlTransitionView.h"
#include "ui/vlViewController.h"

#include <algorithm>

namespace {

/// Only whether there is a transition matters to the transition views, not its name.
const std::string pushTransition = "push";

// This is a weak reference, so the shared navigation lives only as long as something holds what
// create returned; after that, navigation() answers none.
std::weak_ptr<vlNavigation>& sharedNavigation() {
    static std::weak_ptr<vlNavigation> shared;
    return shared;
}

} // namespace

std::shared_ptr<vlNavigation> vlNavigation::create() {
    // It is built with new because make_shared cannot reach the protected constructor. Each call
    // makes the newest navigation the shared one.
    std::shared_ptr<vlNavigation> navigation(new vlNavigation());
    sharedNavigation() = navigation;
    return navigation;
}

std::shared_ptr<vlNavigation> vlNavigation::navigation() {
    return sharedNavigation().lock();
}

vlNavigation::vlNavigation() : m_view(std::make_shared<vlTransitionView>()) {}

vlNavigation::~vlNavigation() {
    if (m_navigationBar && m_navigationBar->delegate() == this)
        m_navigationBar->setDelegate(nullptr);
    for (const auto& controller : m_viewControllers)
        if (controller->navigationController() == this)
            controller->setNavigationController(nullptr);
}

void vlNavigation::installInWindow(kit::Window& window) {
    // Our views have no hook for joining a window, so the bar is put in place here, with the
    // transition view, rather than by the transition view itself.
    const auto& landscape = window.landscapeView();
    landscape->addSubview(m_view);
    const auto& bar = navigationBar();
    bar->setFrame(kit::Rect(0, kit::Window::statusBarHeight, 480, kit::NavigationBar::height));
    bar->setStyle(kit::NavigationBar::Style::blackTranslucent);
    landscape->addSubview(bar);
}

std::shared_ptr<vlViewController> vlNavigation::visibleViewController() const {
    return m_viewControllers.empty() ? nullptr : m_viewControllers.back();
}

std::shared_ptr<vlViewController> vlNavigation::topViewController() const {
    return m_viewControllers.empty() ? nullptr : m_viewControllers.front();
}

std::shared_ptr<kit::NavigationItem> vlNavigation::navigationItemForVisibleController() {
    auto visible = visibleViewController();
    if (!visible)
        return nullptr;
    // Once made, an item is kept on the controller, so later calls return the same object. ownerOf
    // matches that object by address when the back button is tapped.
    if (visible->navigationItem())
        return visible->navigationItem();
    auto item = std::make_shared<kit::NavigationItem>(visible->title());
    item->setRightBarButtonItem(visible->rightBarButtonItem());
    if (auto left = visible->leftBarButtonItem())
        item->setLeftBarButtonItem(left);
    visible->setNavigationItem(item);
    return item;
}

void vlNavigation::pushViewController(const std::shared_ptr<vlViewController>& controller, bool animated) {
    if (!controller) {
        kit::log("vlNavigation: refused to push a missing controller");
        return;
    }
    // A second tap on what pushes a screen must not push it twice.
    if (isInStack(*controller) || isWaiting(*controller))
        return;
    // Waiting changes are never overtaken: while any wait, a new request joins the queue even if
    // the navigation is idle.
    if (!m_canDoSomething || m_changing || !m_waiting.empty()) {
        m_waiting.push_back({true, controller, animated});
        return;
    }
    performPush(controller, animated);
    // Requests that arrived during the push, for example from the controller's own callbacks, run
    // now if it ended without a slide; otherwise finishAnimation runs them later.
    performWaitingChanges();
}

std::shared_ptr<vlViewController> vlNavigation::popViewController(bool animated) {
    if (!m_canDoSomething || m_changing || !m_waiting.empty()) {
        // A pop queued here names no owner, so when it is replayed it pops whatever is visible at
        // that time.
        m_waiting.push_back({false, nullptr, animated});
        return nullptr;
    }
    auto popped = performPop(animated, nullptr);
    performWaitingChanges();
    return popped;
}

void vlNavigation::finishAnimation() {
    if (m_canDoSomething)
        return;
    // Moving out of m_oldController drops the popped controller once it has heard it disappeared;
    // after a push it is already empty.
    if (auto old = std::move(m_oldController))
        old->viewDidDisappear(true);
    if (auto visible = visibleViewController())
        visible->viewDidAppear(true);
    m_canDoSomething = true;
    performWaitingChanges();
}

const std::shared_ptr<kit::NavigationBar>& vlNavigation::navigationBar() {
    if (!m_navigationBar) {
        m_navigationBar =
            std::make_shared<kit::NavigationBar>(kit::Rect(0, 0, 480, kit::NavigationBar::height));
        m_navigationBar->setDelegate(this);
    }
    return m_navigationBar;
}

bool vlNavigation::shouldPopItem(kit::NavigationBar&, kit::NavigationItem& item) {
    auto owner = ownerOf(item);
    // The root's item is refused, so the bar keeps it and the stack is unchanged.
    if (owner && owner == topViewController()) {
        kit::log("vlNavigation: the first screen stays");
        return false;
    }
    // An item no screen owns leaves the bar alone.
    if (owner)
        requestPop(true, owner);
    return true;
}

bool vlNavigation::isWaiting(const vlViewController& controller) const {
    return std::any_of(m_waiting.begin(), m_waiting.end(), [&](const WaitingChange& change) {
        return change.push && change.controller.get() == &controller;
    });
}

bool vlNavigation::isInStack(const vlViewController& controller) const {
    return std::any_of(m_viewControllers.begin(), m_viewControllers.end(),
                       [&](const auto& stacked) { return stacked.get() == &controller; });
}

std::shared_ptr<vlViewController> vlNavigation::ownerOf(const kit::NavigationItem& item) const {
    auto found = std::find_if(m_viewControllers.begin(), m_viewControllers.end(),
                              [&](const auto& stacked) { return stacked->navigationItem().get() == &item; });
    return found == m_viewControllers.end() ? nullptr : *found;
}

void vlNavigation::performPush(const std::shared_ptr<vlViewController>& controller, bool animated) {
    m_changing = true;
    // The navigation is busy from here until finishAnimation. m_changing also holds back
    // performWaitingChanges until this method returns.
    m_canDoSomething = false;
    controller->viewWillAppear(animated);
    auto visible = visibleViewController();
    // A split screen pushed over a split screen changes only the split view's sub-area, and the
    // split view stays where it is.
    if (controller->isSplitViewController() && visible && visible->isSplitViewController()) {
        pushSplitViewController(controller);
    } else {
        m_viewControllers.push_back(controller);
        controller->setNavigationController(this);
        std::shared_ptr<kit::View> shown = controller->view();
        // A split controller's own view goes into the sub-area, and the whole split view is what
        // the main transition view shows.
        if (controller->isSplitViewController()) {
            vlSplitViewController::subView()->setView(shown);
            shown = vlSplitViewController::splitView();
        }
        // The first controller is shown without a transition. Later ones slide with the direction
        // flag false, whereas a pop passes true.
        if (m_viewControllers.size() == 1)
            m_view->setView(shown);
        else
            m_view->setView(shown, pushTransition, false);
        navigationBar()->pushItem(navigationItemForVisibleController(), true);
    }
    // When neither area started sliding, as with the first push, the change is finished here.
    finishIfNothingSlides();
    m_changing = false;
}

void vlNavigation::pushSplitViewController(const std::shared_ptr<vlViewController>& controller) {
    m_viewControllers.push_back(controller);
    controller->setNavigationController(this);
    vlSplitViewController::subView()->setView(controller->view(), pushTransition, false);
    navigationBar()->pushItem(navigationItemForVisibleController(), true);
}

void vlNavigation::requestPop(bool animated, const std::shared_ptr<vlViewController>& owner) {
    if (!m_canDoSomething || m_changing || !m_waiting.empty()) {
        // The owner is kept so that, once replayed, performPop removes exactly the controller
        // whose item the bar already dropped.
        m_waiting.push_back({false, owner, animated});
        return;
    }
    performPop(animated, owner);
    performWaitingChanges();
}

std::shared_ptr<vlViewController> vlNavigation::performPop(bool animated,
                                                           const std::shared_ptr<vlViewController>& owner) {
    cleanupJunk();
    auto leaving = visibleViewController();
    if (owner && owner != leaving) {
        // The bar let go of this controller's item while a waiting push covered it: it leaves unseen.
        auto found = std::find(m_viewControllers.begin(), m_viewControllers.end(), owner);
        if (found == m_viewControllers.end())
            return nullptr;
        m_viewControllers.erase(found);
        return owner;
    }
    // The root always stays: with one controller or none, nothing is popped and the navigation
    // stays idle.
    if (m_viewControllers.size() < 2) {
        kit::log("vlNavigation: there is no screen below this one to go back to");
        return nullptr;
    }
    m_changing = true;
    m_canDoSomething = false;
    m_oldController = leaving;
    const bool leavingSplit = leaving->isSplitViewController();
    leaving->viewWillDisappear(animated);
    m_viewControllers.pop_back();
    auto below = visibleViewController();
    below->viewWillAppear(animated);
    // A split screen going back to a split screen slides only the sub-area, with the direction
    // flag true.
    if (below->isSplitViewController() && leavingSplit) {
        popSplitViewController(below);
    } else {
        std::shared_ptr<kit::View> shown = below->view();
        if (below->isSplitViewController()) {
            // A split screen returning from a non-split one also gets its sub-area set, so that
            // its view is in place when the split view slides in.
            vlSplitViewController::subView()->setView(shown, pushTransition, false);
            shown = vlSplitViewController::splitView();
        }
        m_view->setView(shown, pushTransition, true);
    }
    finishIfNothingSlides();
    m_changing = false;
    return leaving;
}

void vlNavigation::popSplitViewController(const std::shared_ptr<vlViewController>& controller) {
    vlSplitViewController::subView()->setView(controller->view(), pushTransition, true);
}

void vlNavigation::finishIfNothingSlides() {
    if (!m_canDoSomething && !m_view->isSliding() && !vlSplitViewController::subView()->isSliding())
        finishAnimation();
}

void vlNavigation::performWaitingChanges() {
    // The loop stops as soon as a replayed change starts a slide, and finishAnimation resumes the
    // queue.
    while (m_canDoSomething && !m_changing && !m_waiting.empty()) {
        WaitingChange change = std::move(m_waiting.front());
        m_waiting.pop_front();
        // A pop is replayed with the owner it was queued with. A push whose controller reached the
        // stack in the meantime is dropped.
        if (!change.push)
            performPop(change.animated, change.controller);
        else if (!isInStack(*change.controller))
            performPush(change.controller, change.animated);
    }
}
