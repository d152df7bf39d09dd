#pragma once

#include "kit/foundation/Object.h"
#include "kit/interface/NavigationBar.h"
#include "kit/interface/NavigationBarDelegate.h"
#include "kit/interface/NavigationItem.h"
#include "kit/interface/Window.h"

#include <deque>
#include <memory>
#include <vector>

class vlTransitionView;
class vlViewController;

/// Shows the application's screens: a stack of controllers whose views slide in and out of one
/// transition view, with one navigation bar above them. Push and pop are the only changes.
///
/// While a slide runs the navigation is busy. A push or pop that arrives then is not lost: it waits
/// and is made, in the order the calls came, as soon as the navigation is idle again; a push of a
/// controller already in the stack, or already waiting, is dropped (a double tap pushes once). Busy
/// always ends: 0.33 s after a slide starts, or at once for a change without one.
class vlNavigation : public kit::Object, public kit::NavigationBarDelegate {
public:
    /// The application's navigation: an empty, idle stack and its transition view. It becomes the
    /// shared navigation.
    static std::shared_ptr<vlNavigation> create();
    /// The shared navigation; none when there is none.
    static std::shared_ptr<vlNavigation> navigation();

    ~vlNavigation() override;
    vlNavigation(const vlNavigation&) = delete;
    vlNavigation& operator=(const vlNavigation&) = delete;

    /// Puts the transition view into the window's landscape view, and the navigation bar above it at
    /// (0, 20, 480, 44) in the black translucent style, under the status bar.
    void installInWindow(kit::Window& window);

    const std::shared_ptr<vlTransitionView>& view() const { return m_view; }
    /// Bottom (the root) first.
    const std::vector<std::shared_ptr<vlViewController>>& viewControllers() const {
        return m_viewControllers;
    }
    /// The last controller of the stack: the screen shown.
    std::shared_ptr<vlViewController> visibleViewController() const;
    /// The root of the stack, the first controller pushed; not the visible one.
    std::shared_ptr<vlViewController> topViewController() const;
    /// The visible controller's navigation item, made from its title and bar buttons the first time.
    std::shared_ptr<kit::NavigationItem> navigationItemForVisibleController();
    /// Idle: a push or pop is made at once.
    bool canDoSomething() const { return m_canDoSomething; }

    /// Shows controller on top, sliding in from the right (the first one appears without a slide),
    /// and pushes its item onto the bar.
    void pushViewController(const std::shared_ptr<vlViewController>& controller, bool animated);
    /// Takes the visible controller off, the one below sliding back in from the left, and answers it.
    /// The bar is not touched. Answers none when nothing is popped now: while busy the pop waits and
    /// happens later; the root is never popped.
    std::shared_ptr<vlViewController> popViewController(bool animated);

    /// Ends the change being made; the transition views call it when a slide is over.
    void finishAnimation();

    /// The bar above every screen, made on first call.
    const std::shared_ptr<kit::NavigationBar>& navigationBar();

    /// The back button was tapped: pops the controller that owns the item (now or once idle) and lets
    /// the bar remove the item at once. The first screen's item stays.
    bool shouldPopItem(kit::NavigationBar& bar, kit::NavigationItem& item) override;

protected:
    vlNavigation();

    /// Called at the start of every pop; does nothing unless overridden.
    virtual void cleanupJunk() {}

private:
    /// A push or a pop that arrived while busy. A pop asked for by the bar names the controller whose
    /// item the bar removed.
    struct WaitingChange {
        bool push = false;
        std::shared_ptr<vlViewController> controller;
        bool animated = false;
    };

    bool isWaiting(const vlViewController& controller) const;
    bool isInStack(const vlViewController& controller) const;
    /// The controller of the stack whose navigation item is item.
    std::shared_ptr<vlViewController> ownerOf(const kit::NavigationItem& item) const;
    void performPush(const std::shared_ptr<vlViewController>& controller, bool animated);
    void pushSplitViewController(const std::shared_ptr<vlViewController>& controller);
    /// Pops the visible controller, or takes out owner when a push made it a covered one.
    std::shared_ptr<vlViewController> performPop(bool animated,
                                                 const std::shared_ptr<vlViewController>& owner);
    void popSplitViewController(const std::shared_ptr<vlViewController>& controller);
    void requestPop(bool animated, const std::shared_ptr<vlViewController>& owner);
    /// Ends a change that moved nothing, so that the navigation never stays busy.
    void finishIfNothingSlides();
    void performWaitingChanges();

    std::shared_ptr<vlTransitionView> m_view;
    std::vector<std::shared_ptr<vlViewController>> m_viewControllers;
    /// Kept until its slide is over, to hear that it disappeared.
    std::shared_ptr<vlViewController> m_oldController;
    bool m_canDoSomething = true;
    /// A change is being made now; the changes waiting are made when it returns.
    bool m_changing = false;
    std::deque<WaitingChange> m_waiting;
    std::shared_ptr<kit::NavigationBar> m_navigationBar;
};
