#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace kit {

struct ScheduledTimer;

/// A timer scheduled on a run loop. The loop owns the timer: dropping the handle does not stop it.
class TimerHandle {
public:
    TimerHandle() = default;

    /// Stops the timer for good, even when it is due later in the pass that is running now.
    void invalidate();

    /// False once the timer was invalidated or, for a one-shot timer, has fired.
    bool isValid() const;

private:
    friend class RunLoop;
    explicit TimerHandle(std::weak_ptr<ScheduledTimer> timer) : m_timer(std::move(timer)) {}

    std::weak_ptr<ScheduledTimer> m_timer;
};

/// The main thread's loop: timers, tasks posted from any thread, and the display's events. All waiting
/// goes through currentClock(), so tests on a VirtualClock run timers without sleeping.
class RunLoop {
public:
    /// Waits for display events for at most maxWait real seconds (infinity: without limit), handling them,
    /// and answers whether any arrived or the loop was woken.
    using EventWait = std::function<bool(double maxWait)>;

    RunLoop() = default;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// The loop the main thread runs; it lives for the whole process.
    static RunLoop& main();

    /// Queues a task to run on the loop's thread after every task posted before it. Any thread.
    void post(std::function<void()> task);

    /// Calls callback after interval seconds on the current clock, and then every interval seconds when it
    /// repeats (at least every 0.1 ms); fires missed while the loop was busy are dropped, not caught up.
    /// Timers fire in the order of their deadlines, and those with equal deadlines in scheduling order.
    /// Any thread.
    TimerHandle scheduleTimer(double interval, bool repeats, std::function<void()> callback);

    /// Fires the due timers and runs the posted tasks, first waiting at most maxWait seconds when there
    /// is nothing to do. Answers whether anything ran.
    bool runOnce(double maxWait);

    /// Runs until done answers true, or until timeoutSeconds on the current clock have passed; answers
    /// whether done became true.
    bool runUntil(const std::function<bool()>& done, double timeoutSeconds);

    /// Runs until stop() is called.
    void run();

    /// Makes run() return once the current task or timer has finished. Any thread.
    void stop();

    /// Lets a display backend take over waiting: waitForEvents replaces the loop's own wait, and wake,
    /// called from any thread when a task is posted, must make it return. Empty functions restore the
    /// loop's own wait. Call from the loop's thread.
    void setEventSource(EventWait waitForEvents, std::function<void()> wake);

private:
    using TimerKey = std::pair<double, std::uint64_t>; // deadline, then scheduling order

    bool runOnceUntil(double deadline);
    bool processPending();
    bool fireDueTimers();
    bool runPostedTasks();
    void reschedule(const std::shared_ptr<ScheduledTimer>& timer);
    /// Also notes which timers the loop has seen, so that one scheduled later ends its wait.
    std::optional<double> nextTimerDeadline();
    bool waitForEvents(double realSeconds);

    std::mutex m_mutex;
    std::condition_variable m_wakeCondition;
    std::deque<std::function<void()>> m_tasks;
    std::map<TimerKey, std::shared_ptr<ScheduledTimer>> m_timers;
    std::uint64_t m_nextTimerSequence = 0;
    std::uint64_t m_timerGeneration = 0; // counts scheduled timers
    std::uint64_t m_seenTimerGeneration = 0;
    bool m_wakeRequested = false; // by stop()
    std::atomic<bool> m_stopRequested = false;
    EventWait m_waitForEvents;
    std::function<void()> m_wake;
};

} // namespace kit
