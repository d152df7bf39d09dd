#pragma once

#include <atomic>
#include <functional>
#include <memory>

namespace kit {

/// The time every wait in the program is measured against, in seconds. Tests replace it with a
/// VirtualClock so holds, slides and timeouts run without sleeping.
class Clock {
public:
    /// Blocks the calling thread for at most realSeconds (infinity: without limit) and answers whether an
    /// event, such as a posted task, ended the wait early.
    using EventWait = std::function<bool(double realSeconds)>;

    virtual ~Clock() = default;

    /// Seconds since an arbitrary origin; never decreases.
    virtual double now() const = 0;

    /// Lets time pass until deadline on this clock, or less when waitForEvent reports an event.
    /// timerDue says a timer falls due at the deadline, so nothing but events can end the wait sooner.
    virtual void waitUntil(double deadline, bool timerDue, const EventWait& waitForEvent) = 0;
};

/// Real time from the monotonic clock.
class SystemClock final : public Clock {
public:
    double now() const override;
    void waitUntil(double deadline, bool timerDue, const EventWait& waitForEvent) override;
};

/// Time that moves only when told to. A wait for a timer jumps straight to the timer's deadline; a wait
/// with no timer ahead really waits for events, and if none comes, the time waited for has passed.
class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0) : m_now(start) {}

    double now() const override { return m_now.load(); }
    void waitUntil(double deadline, bool timerDue, const EventWait& waitForEvent) override;

    /// Moves time forward; negative amounts are ignored.
    void advance(double seconds);

private:
    void advanceTo(double time);

    std::atomic<double> m_now;
};

/// The process-wide clock, a SystemClock unless replaced.
Clock& currentClock();

/// Replaces the process-wide clock; nullptr restores the system clock. Do it before timers are scheduled
/// and before other threads hold on to the clock, since references to the old one become invalid.
void setClock(std::shared_ptr<Clock> clock);

} // namespace kit
