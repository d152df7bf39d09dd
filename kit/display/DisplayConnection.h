#pragma once

#include "kit/display/DisplayBackend.h"

#include <functional>

namespace kit {

class RunLoop;

/// Joins a display to a run loop while it lives: the loop waits for the display's events as it waits for
/// its timers, hands each event to the handler, and a task posted from any thread wakes the display's
/// wait. Make and destroy it on the loop's thread, and destroy it before the display closes.
class DisplayConnection {
public:
    using Handler = std::function<void(const InputEvent&)>;

    /// beforeWait, when given, runs each time the loop is about to wait: after everything that was ready
    /// in this pass, so it is where a frame is presented.
    DisplayConnection(RunLoop& loop, DisplayBackend& display, Handler handler,
                      std::function<void()> beforeWait = {});
    ~DisplayConnection();
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;

private:
    bool waitAndDispatch(double maxWait);

    RunLoop& m_loop;
    DisplayBackend& m_display;
    Handler m_handler;
    std::function<void()> m_beforeWait;
};

} // namespace kit
