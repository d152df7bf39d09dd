#include "kit/foundation/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

namespace kit {

namespace {

struct ClockSlot {
    std::mutex mutex;
    std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
};

ClockSlot& clockSlot() {
    static ClockSlot slot;
    return slot;
}

} // namespace

double SystemClock::now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SystemClock::waitUntil(double deadline, bool, const EventWait& waitForEvent) {
    waitForEvent(std::max(0.0, deadline - now()));
}

void VirtualClock::waitUntil(double deadline, bool timerDue, const EventWait& waitForEvent) {
    if (timerDue) {
        // Still look for events, so a display backend is pumped while timers run back to back.
        waitForEvent(0);
        advanceTo(deadline);
        return;
    }
    double realSeconds = std::max(0.0, deadline - now());
    if (!waitForEvent(realSeconds) && std::isfinite(deadline))
        advanceTo(deadline);
}

void VirtualClock::advance(double seconds) {
    if (seconds > 0)
        m_now.fetch_add(seconds);
}

void VirtualClock::advanceTo(double time) {
    double current = m_now.load();
    while (time > current && !m_now.compare_exchange_weak(current, time)) {
    }
}

Clock& currentClock() {
    ClockSlot& slot = clockSlot();
    std::lock_guard lock(slot.mutex);
    return *slot.clock;
}

void setClock(std::shared_ptr<Clock> clock) {
    ClockSlot& slot = clockSlot();
    std::lock_guard lock(slot.mutex);
    slot.clock = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

} // namespace kit
