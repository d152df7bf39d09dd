#include "kit/display/HeadlessDisplay.h"

#include <chrono>

namespace kit {

namespace {

// Longer timed waits overflow the condition variable's clock; they wait without a limit instead.
constexpr double kLongestTimedWait = 1e7;

} // namespace

void HeadlessDisplay::inject(InputEvent event) {
    {
        std::lock_guard lock(m_mutex);
        m_events.push_back(std::move(event));
    }
    m_condition.notify_all();
}

bool HeadlessDisplay::waitForEvents(double maxWait) {
    std::unique_lock lock(m_mutex);
    auto arrived = [this] { return !m_events.empty() || m_woken; };
    if (maxWait >= kLongestTimedWait)
        m_condition.wait(lock, arrived);
    else if (maxWait > 0)
        m_condition.wait_for(lock, std::chrono::duration<double>(maxWait), arrived);
    bool result = arrived();
    m_woken = false;
    return result;
}

std::vector<InputEvent> HeadlessDisplay::takeEvents() {
    std::lock_guard lock(m_mutex);
    std::vector<InputEvent> events(std::make_move_iterator(m_events.begin()),
                                   std::make_move_iterator(m_events.end()));
    m_events.clear();
    return events;
}

void HeadlessDisplay::wake() {
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_condition.notify_all();
}

} // namespace kit
