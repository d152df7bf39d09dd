#include "kit/display/WindowHost.h"

#include "kit/display/Frame.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/ScrollView.h"
#include "kit/interface/Window.h"

#include <cairo.h>
#include <utility>

namespace kit {

namespace {

Touch::Phase phaseOf(InputEventType type) {
    switch (type) {
    case InputEventType::fingerDown:
        return Touch::Phase::began;
    case InputEventType::fingerMove:
        return Touch::Phase::moved;
    case InputEventType::fingerUp:
        return Touch::Phase::ended;
    default:
        return Touch::Phase::cancelled;
    }
}

} // namespace

WindowHost::WindowHost(Window& window, DisplayBackend& display, RunLoop& loop)
    : m_window(window), m_display(display), m_quitHandler([&loop] { loop.stop(); }),
      m_connection(
          loop, display, [this](const InputEvent& event) { handle(event); },
          [this] { presentBeforeWait(); }) {
    m_window.setTextInputHandler([this](bool wanted) {
        if (wanted)
            m_display.startTextInput();
        else
            m_display.stopTextInput();
    });
}

WindowHost::~WindowHost() {
    m_window.setTextInputHandler({});
}

void WindowHost::setFilesDroppedHandler(std::function<void(const std::vector<std::string>&)> handler) {
    m_filesDroppedHandler = std::move(handler);
}

void WindowHost::setQuitHandler(std::function<void()> handler) {
    m_quitHandler = std::move(handler);
}

Result<void> WindowHost::presentIfNeeded(bool force) {
    Size screen = m_window.screenSize();
    if (m_display.pointSize() != screen) {
        Result<void> resized = m_display.resize(screen);
        if (!resized)
            return resized;
        force = true;
    }
    if (!force && !m_window.needsComposite())
        return {};
    return compose();
}

Result<void> WindowHost::compose() {
    Result<Frame> frame = Frame::create(m_display.pixelWidth(), m_display.pixelHeight());
    if (!frame)
        return frame.error();
    cairo_t* cairo = cairo_create(frame.value().surface());
    m_window.composite(cairo, m_display.scale());
    cairo_destroy(cairo);
    Result<void> presented = m_display.present(frame.value());
    if (presented)
        ++m_framesPresented;
    return presented;
}

void WindowHost::handle(const InputEvent& event) {
    switch (event.type) {
    case InputEventType::fingerDown:
    case InputEventType::fingerMove:
    case InputEventType::fingerUp:
    case InputEventType::fingerCancel:
        m_window.handleFinger(phaseOf(event.type), event.finger, event.location);
        break;
    case InputEventType::scroll:
        scroll(event);
        break;
    case InputEventType::keyDown:
        m_window.handleKey(event.key);
        break;
    case InputEventType::textInput:
        m_window.handleText(event.text);
        break;
    case InputEventType::filesDropped:
        if (m_filesDroppedHandler)
            m_filesDroppedHandler(event.paths);
        break;
    case InputEventType::quit:
        m_quitReceived = true;
        if (m_quitHandler)
            m_quitHandler();
        break;
    }
}

void WindowHost::presentBeforeWait() {
    if (Result<void> presented = presentIfNeeded(); !presented)
        log("ERROR: cannot show the window: " + presented.error().describe());
}

void WindowHost::scroll(const InputEvent& event) {
    // The motion is turned into each scroll view's own coordinates, which in landscape are turned too.
    Point at = m_window.windowPointFromScreen(event.location);
    Point beyond =
        m_window.windowPointFromScreen(Point{event.location.x + event.dx, event.location.y + event.dy});
    for (View* view = m_window.hitTest(at); view; view = view->superview()) {
        auto* scrollView = dynamic_cast<ScrollView*>(view);
        if (!scrollView || !scrollView->isScrollEnabled())
            continue;
        Point from = scrollView->convertPointFrom(at, nullptr);
        Point to = scrollView->convertPointFrom(beyond, nullptr);
        scrollView->scrollByWheel(to.x - from.x, to.y - from.y);
        return;
    }
}

} // namespace kit
