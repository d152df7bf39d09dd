#pragma once

#include "kit/display/DisplayBackend.h"
#include "kit/display/DisplayConnection.h"
#include "kit/foundation/Result.h"

#include <functional>
#include <string>
#include <vector>

namespace kit {

class RunLoop;
class Window;

/// Shows a Window on a display: composes a frame whenever the window needs it and presents it, turns the
/// display's input events into the window's fingers, text and keys, the wheel into scrolling of the scroll
/// view under the pointer, follows the window's orientation (resizing the display between 480 x 320 and
/// 320 x 480 points), and starts and stops the display's text input as the window asks. While it lives it
/// is the loop's event source, and it presents what changed before the loop waits. Make and destroy it on
/// the loop's thread, with the display open, and destroy it before the display closes.
class WindowHost {
public:
    WindowHost(Window& window, DisplayBackend& display, RunLoop& loop);
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    Window& window() const { return m_window; }
    DisplayBackend& display() const { return m_display; }

    /// Called for files dropped on the window, with their paths.
    void setFilesDroppedHandler(std::function<void(const std::vector<std::string>&)> handler);
    /// Called when the user closes the window (quit event); by default stops the loop.
    void setQuitHandler(std::function<void()> handler);

    /// Lays out, composes and presents now if the window needs it (or always when forced); answers the
    /// error of a failed present.
    Result<void> presentIfNeeded(bool force = false);
    /// Handles one input event as if it came from the display.
    void handle(const InputEvent& event);

    int framesPresented() const { return m_framesPresented; }
    /// Whether a quit event has arrived, so that whatever drives the window can stop too.
    bool quitReceived() const { return m_quitReceived; }

private:
    /// The loop is about to wait: what ran in this pass is shown first.
    void presentBeforeWait();
    void scroll(const InputEvent& event);
    Result<void> compose();

    Window& m_window;
    DisplayBackend& m_display;
    std::function<void(const std::vector<std::string>&)> m_filesDroppedHandler;
    std::function<void()> m_quitHandler;
    int m_framesPresented = 0;
    bool m_quitReceived = false;
    DisplayConnection m_connection;
};

} // namespace kit
