#include "kit/foundation/RunLoop.h"

#include "kit/foundation/Clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace kit {

namespace {

constexpr double kMinimumRepeatInterval = 1e-4;
constexpr double kForever = std::numeric_limits<double>::infinity();
// Longer timed waits overflow the condition variable's clock; they wait without a limit instead.
constexpr double kLongestTimedWait = 1e7;

} // namespace

struct ScheduledTimer {
    ScheduledTimer(double origin, double interval, bool repeats, std::uint64_t sequence,
                   std::function<void()> callback)
        : origin(origin), interval(interval), repeats(repeats), sequence(sequence),
          callback(std::move(callback)) {}

    double origin; // deadlines fall at origin + n * interval, so a repeating timer does not drift
    double interval;
    bool repeats;
    std::uint64_t sequence;
    std::function<void()> callback;
    std::atomic<bool> valid = true;
};

void TimerHandle::invalidate() {
    if (auto timer = m_timer.lock())
        timer->valid = false;
}

bool TimerHandle::isValid() const {
    auto timer = m_timer.lock();
    return timer && timer->valid;
}

RunLoop& RunLoop::main() {
    // Never destroyed: detached threads may still post to it while the process exits.
    static auto* loop = new RunLoop;
    return *loop;
}

void RunLoop::post(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        if (m_wake)
            m_wake();
    }
    m_wakeCondition.notify_one();
}

TimerHandle RunLoop::scheduleTimer(double interval, bool repeats, std::function<void()> callback) {
    double shortest = repeats ? kMinimumRepeatInterval : 0.0;
    if (!(interval >= shortest)) // also NaN, which would break the ordering of the timers
        interval = shortest;
    double origin = currentClock().now();
    std::shared_ptr<ScheduledTimer> timer;
    {
        std::lock_guard lock(m_mutex);
        timer = std::make_shared<ScheduledTimer>(origin, interval, repeats, m_nextTimerSequence++,
                                                 std::move(callback));
        m_timers.emplace(TimerKey{origin + interval, timer->sequence}, timer);
        ++m_timerGeneration;
        if (m_wake)
            m_wake();
    }
    m_wakeCondition.notify_one();
    return TimerHandle(timer);
}

bool RunLoop::runOnce(double maxWait) {
    return runOnceUntil(currentClock().now() + std::max(0.0, maxWait));
}

bool RunLoop::runUntil(const std::function<bool()>& done, double timeoutSeconds) {
    double deadline = currentClock().now() + std::max(0.0, timeoutSeconds);
    while (!done()) {
        if (currentClock().now() >= deadline)
            return false;
        runOnceUntil(deadline);
    }
    return true;
}

void RunLoop::run() {
    while (!m_stopRequested.exchange(false))
        runOnceUntil(kForever);
}

void RunLoop::stop() {
    m_stopRequested = true;
    {
        std::lock_guard lock(m_mutex);
        m_wakeRequested = true;
        if (m_wake)
            m_wake();
    }
    m_wakeCondition.notify_one();
}

void RunLoop::setEventSource(EventWait waitForEvents, std::function<void()> wake) {
    std::lock_guard lock(m_mutex);
    m_waitForEvents = std::move(waitForEvents);
    m_wake = std::move(wake);
}

bool RunLoop::runOnceUntil(double deadline) {
    if (processPending())
        return true;
    std::optional<double> timerDeadline = nextTimerDeadline();
    bool timerFirst = timerDeadline && std::isfinite(*timerDeadline) && *timerDeadline <= deadline;
    currentClock().waitUntil(timerFirst ? *timerDeadline : deadline, timerFirst,
                             [this](double realSeconds) { return waitForEvents(realSeconds); });
    return processPending();
}

bool RunLoop::processPending() {
    bool firedTimers = fireDueTimers();
    bool ranTasks = runPostedTasks();
    return firedTimers || ranTasks;
}

bool RunLoop::fireDueTimers() {
    double now = currentClock().now();
    // Both lists are released after the lock: a callback's captures may post or schedule when destroyed.
    std::vector<std::shared_ptr<ScheduledTimer>> invalidated;
    std::vector<std::shared_ptr<ScheduledTimer>> due;
    {
        std::lock_guard lock(m_mutex);
        for (auto entry = m_timers.begin(); entry != m_timers.end();) {
            if (entry->second->valid) {
                ++entry;
                continue;
            }
            invalidated.push_back(std::move(entry->second));
            entry = m_timers.erase(entry);
        }
        while (!m_timers.empty() && m_timers.begin()->first.first <= now) {
            due.push_back(std::move(m_timers.begin()->second));
            m_timers.erase(m_timers.begin());
        }
    }
    // Each due timer fires at most once per pass, so a callback that schedules or invalidates timers
    // affects later passes only, apart from invalidation, which takes effect at once.
    for (const auto& timer : due) {
        if (!timer->valid)
            continue;
        if (!timer->repeats)
            timer->valid = false;
        timer->callback();
        if (timer->repeats && timer->valid)
            reschedule(timer);
    }
    return !due.empty();
}

void RunLoop::reschedule(const std::shared_ptr<ScheduledTimer>& timer) {
    double now = currentClock().now();
    double fires = std::floor((now - timer->origin) / timer->interval) + 1;
    while (timer->origin + fires * timer->interval <= now)
        ++fires;
    std::lock_guard lock(m_mutex);
    m_timers.emplace(TimerKey{timer->origin + fires * timer->interval, timer->sequence}, timer);
}

bool RunLoop::runPostedTasks() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(m_mutex);
        tasks.swap(m_tasks);
    }
    // Tasks posted by these tasks wait for the next pass, so a task that reposts itself cannot starve timers.
    for (auto& task : tasks)
        task();
    return !tasks.empty();
}

std::optional<double> RunLoop::nextTimerDeadline() {
    std::lock_guard lock(m_mutex);
    m_seenTimerGeneration = m_timerGeneration;
    for (const auto& [key, timer] : m_timers) {
        if (timer->valid)
            return key.first;
    }
    return std::nullopt;
}

bool RunLoop::waitForEvents(double realSeconds) {
    std::unique_lock lock(m_mutex);
    // A timer scheduled since the loop chose its deadline may fall due sooner, so it ends the wait too.
    auto woken = [this] {
        return !m_tasks.empty() || m_wakeRequested || m_timerGeneration != m_seenTimerGeneration;
    };
    bool event = false;
    if (!woken()) {
        if (m_waitForEvents) {
            lock.unlock();
            event = m_waitForEvents(realSeconds);
            lock.lock();
        } else if (realSeconds < kLongestTimedWait) {
            m_wakeCondition.wait_for(lock, std::chrono::duration<double>(realSeconds), woken);
        } else {
            m_wakeCondition.wait(lock, woken);
        }
    }
    event = event || woken();
    m_wakeRequested = false;
    return event;
}

} // namespace kit
