/*
 * Implements the root view: a fixed 320 × 480 portrait window holding a landscape view rotated
 * into it, plus a status bar placed in whichever of the two is on top. When a finger goes down it
 * is mapped from screen to window coordinates and hit-tested. After that it is tracked by finger
 * number in m_touches, so later phases reach the same view, and tap counts chain from the last
 * lifted touch. Keys and text go to a weakly held first responder that is ignored once it leaves
 * the window. composite lays out, then draws the layer tree, turned back for landscape.
 */
#include "kit/interface/Window.h"

#include "kit/compositing/Layer.h"
#include "kit/foundation/Clock.h"
#include "kit/interface/TouchEvent.h"

#include <cairo.h>
#include <cmath>

namespace kit {

namespace {

constexpr Size portraitSize{320, 480};
/// A second tap counts with the first when it comes this soon and this near.
constexpr double multipleTapInterval = 0.35;
constexpr double multipleTapDistance = 10;
constexpr double statusBarZPosition = 2e6;

// Depth-first, and stops at the first view marked for layout.
bool treeNeedsLayout(const View& view) {
    if (view.needsLayout())
        return true;
    for (const auto& subview : view.subviews())
        if (treeNeedsLayout(*subview))
            return true;
    return false;
}

} // namespace

// The landscape view is 480 × 320 in bounds and centred on the portrait window's centre (160,
// 240), so the turn fills the window exactly.
Window::Window() : View(Rect(Point{}, portraitSize)), m_landscapeView(std::make_shared<View>()) {
    m_landscapeView->setBounds(Rect(0, 0, portraitSize.height, portraitSize.width));
    m_landscapeView->setCenter(Point{portraitSize.width / 2, portraitSize.height / 2});
    // A quarter turn clockwise, written out so that whole points stay whole.
    m_landscapeView->setTransform(AffineTransform{0, 1, -1, 0, 0, 0});
    addSubview(m_landscapeView);
    m_statusBar = std::make_shared<View>();
    m_statusBar->setBackgroundColor(Color{0, 0, 0, 1});
    m_statusBar->setUserInteractionEnabled(false);
    // Above every screen and every sheet shown in the same view.
    m_statusBar->layer()->setZPosition(statusBarZPosition);
    // m_orientation starts as landscape, so the bar begins in the landscape view.
    placeStatusBar();
}

void Window::setOrientation(Orientation orientation) {
    m_orientation = orientation;
    // Placing the bar again puts it in the new top view and resizes it to the new screen width.
    placeStatusBar();
}

bool Window::isStatusBarHidden() const {
    return m_statusBar->isHidden();
}

void Window::setStatusBarHidden(bool hidden) {
    m_statusBar->setHidden(hidden);
}

void Window::placeStatusBar() {
    View& top = m_orientation == Orientation::landscape ? static_cast<View&>(*m_landscapeView) : *this;
    // The bar spans the screen width: 480 in landscape, 320 in portrait.
    m_statusBar->setFrame(Rect(0, 0, screenSize().width, statusBarHeight));
    top.addSubview(m_statusBar);
}

Size Window::screenSize() const {
    if (m_orientation == Orientation::portrait)
        return portraitSize;
    return Size{portraitSize.height, portraitSize.width};
}

Point Window::windowPointFromScreen(Point screenPoint) const {
    if (m_orientation == Orientation::portrait)
        return screenPoint;
    // The inverse of the landscape turn, screen (x, y) to window (320 − y, x): the landscape
    // top-left (0, 0) is window (320, 0), the portrait top-right.
    return Point{portraitSize.width - screenPoint.y, screenPoint.x};
}

// Input

void Window::handleFinger(Touch::Phase phase, int finger, Point screenPoint) {
    double now = currentClock().now();
    Point location = windowPointFromScreen(screenPoint);
    // Only a new finger is hit-tested; every later phase goes to the view that took it.
    if (phase == Touch::Phase::began) {
        fingerBegan(finger, location, now);
        return;
    }
    auto found = m_touches.find(finger);
    // A finger ignored when it went down is not tracked, so its moves and lifts are dropped.
    if (found == m_touches.end())
        return;
    std::shared_ptr<Touch> touch = found->second;
    touch->update(phase, location, now);
    // The event is built before a finished touch is erased, so it still lists the touch that
    // ended.
    TouchEvent event = eventAt(now);
    bool finished = phase == Touch::Phase::ended || phase == Touch::Phase::cancelled;
    if (finished)
        m_touches.erase(finger);
    if (phase == Touch::Phase::ended)
        m_lastTap = Tap{now, location, touch->tapCount()};
    std::shared_ptr<View> view = touch->view();
    // A view that has gone since the finger went down hears nothing, but the touch is still
    // erased.
    if (!view)
        return;
    switch (phase) {
    case Touch::Phase::moved:
        view->touchesMoved({touch}, event);
        break;
    case Touch::Phase::ended:
        view->touchesEnded({touch}, event);
        break;
    // Cancelled, and any phase other than moved and ended, cancels; began never reaches here.
    default:
        view->touchesCancelled({touch}, event);
        break;
    }
}

void Window::fingerBegan(int finger, Point location, double now) {
    // A finger already down does not start a second touch.
    if (m_touches.contains(finger))
        return;
    View* hit = hitTest(location);
    // A view that takes one touch at a time refuses a new finger while it holds another.
    if (!hit || (!hit->isMultipleTouchEnabled() && isBusy(hit)))
        return;
    std::shared_ptr<View> view = hit->shared_from_this();
    auto touch = std::make_shared<Touch>(finger, *this, view, location, now, tapCountAt(location, now));
    m_touches[finger] = touch;
    view->touchesBegan({touch}, eventAt(now));
}

int Window::tapCountAt(Point location, double now) const {
    double distance = std::hypot(location.x - m_lastTap.location.x, location.y - m_lastTap.location.y);
    // Counts with the last lift when within 0.35 s and 10 points: a tap 0.3 s and 6 points after a
    // double tap gets 3. Tap's starting time of −1e9 makes the first tap 1.
    if (now - m_lastTap.time <= multipleTapInterval && distance <= multipleTapDistance)
        return m_lastTap.count + 1;
    return 1;
}

bool Window::isBusy(const View* view) const {
    for (const auto& [finger, touch] : m_touches)
        if (touch->view().get() == view)
            return true;
    return false;
}

// Lists every tracked touch, not only the one that changed.
TouchEvent Window::eventAt(double now) const {
    TouchSet touches;
    for (const auto& [finger, touch] : m_touches)
        touches.push_back(touch);
    return TouchEvent(std::move(touches), now);
}

void Window::handleText(const std::string& text) {
    if (auto responder = firstResponder())
        responder->insertText(text);
}

void Window::handleKey(const std::string& name) {
    auto responder = firstResponder();
    if (!responder)
        keyDown(name);
    else if (name == "backspace")
        responder->deleteBackward();
    else
        responder->keyDown(name);
}

void Window::keyDown(const std::string& name) {
    if (m_keyHandler)
        m_keyHandler(name);
}

std::shared_ptr<View> Window::firstResponder() const {
    std::shared_ptr<View> responder = m_firstResponder.lock();
    // A view taken out of the window no longer hears its keys.
    return responder && responder->window() == this ? responder : nullptr;
}

void Window::setFirstResponder(const std::shared_ptr<View>& responder) {
    std::shared_ptr<View> previous = firstResponder();
    // Setting the same view again sends no resign and become pair.
    if (previous == responder)
        return;
    // Stored before the callbacks, so they already see the new responder.
    m_firstResponder = responder;
    if (previous)
        previous->didResignFirstResponder();
    if (responder)
        responder->didBecomeFirstResponder();
    // Fires only on a change between no responder and some responder; moving focus between two
    // views leaves text input as it is.
    if (m_textInputHandler && !previous != !responder)
        m_textInputHandler(responder != nullptr);
}

// Output

bool Window::needsComposite() const {
    // Also true while any view awaits layout, since composite lays out first and the picture may
    // change.
    return layer()->needsComposite() || treeNeedsLayout(*this);
}

void Window::composite(cairo_t* target, double scale) {
    layoutIfNeeded();
    cairo_save(target);
    if (m_orientation == Orientation::landscape) {
        // The portrait window turned a quarter anticlockwise: window (x, y) shows at screen (y, 320 - x).
        cairo_matrix_t turn;
        // The offset is in pixels because target's user space is pixels and the turn is applied
        // before render scales to points: at scale 2 it is 640.
        cairo_matrix_init(&turn, 0, -1, 1, 0, 0, portraitSize.width * scale);
        cairo_transform(target, &turn);
    }
    layer()->render(target, scale);
    // Undoes the turn, so the caller's target is left as it was.
    cairo_restore(target);
}

} // namespace kit
