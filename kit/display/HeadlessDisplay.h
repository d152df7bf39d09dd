#pragma once

#include "kit/display/DisplayBackend.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace kit {

/// A display without a window, for tests and scripted runs: frames are only kept, and input comes from
/// whoever drives the program through inject().
class HeadlessDisplay final : public DisplayBackend {
public:
    HeadlessDisplay() = default;

    /// Queues an event as if the user had made it, and wakes a wait. Any thread.
    void inject(InputEvent event);

    /// Returns at once when events are queued or maxWait is 0, as it is whenever a timer on the virtual
    /// clock falls due; otherwise waits in real time for inject() or wake().
    bool waitForEvents(double maxWait) override;
    std::vector<InputEvent> takeEvents() override;
    void wake() override;

protected:
    Result<void> openWindow() override { return {}; }
    Result<void> resizeWindow(Size) override { return {}; }
    void closeWindow() override {}
    Result<void> showFrame(const Frame&) override { return {}; }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<InputEvent> m_events;
    bool m_woken = false;
};

} // namespace kit
