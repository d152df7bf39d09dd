#pragma once

#include "kit/compositing/TimingFunction.h"

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace kit {

/// What every animation shares: when it runs, how often, at what pace, and who hears that it ended.
/// A layer takes a copy when the animation is added, so changing this object later affects nothing
/// already added.
///
/// Timing: the animation is active from beginTime for activeDuration() seconds. Within that span the
/// local time is the time since beginTime plus timeOffset, wrapped round the active duration, so an
/// offset shifts the phase without changing how long the animation runs. Each repetition takes
/// duration seconds forwards, and as long again backwards when it autoreverses.
///
/// An added animation's life on its layer ("removal" includes replacement under the same key and the
/// layer going away):
///
/// | State   | Shows                                    | Left by                                      |
/// |---------|------------------------------------------|----------------------------------------------|
/// | Waiting | nothing; its first state if filled       | beginTime → Running                          |
/// |         | backwards                                | removal → gone, completion(false)            |
/// | Running | its value at the time                    | its end → completion(true), then gone, or    |
/// |         |                                          | Kept if not removedOnCompletion              |
/// |         |                                          | removal → gone, completion(false)            |
/// | Kept    | its last state if filled forwards, else  | removal → gone, with no second completion    |
/// |         | nothing                                  |                                              |
class Animation {
public:
    /// Called on the main run loop once per added animation: finished is true when it ran to its end,
    /// false when it was removed, replaced or its layer went away first.
    using Completion = std::function<void(bool finished)>;

    /// What the animation shows outside its active span: nothing (removed), its first state before
    /// (backwards), its last state after (forwards, which also needs removedOnCompletion false), or both.
    enum class FillMode { removed, forwards, backwards, both };

    static constexpr double repeatForever = std::numeric_limits<double>::infinity();

    virtual ~Animation() = default;
    virtual std::shared_ptr<Animation> clone() const = 0;

    /// Seconds of one pass; 0 takes the current transaction's duration when the animation is added.
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }

    /// When it starts, on kit::currentClock(); 0 starts it when it is added to a layer.
    double beginTime() const { return m_beginTime; }
    void setBeginTime(double time) { m_beginTime = time; }

    double timeOffset() const { return m_timeOffset; }
    void setTimeOffset(double seconds) { m_timeOffset = seconds; }

    /// Passes to run, possibly fractional; 0 runs once, repeatForever never ends.
    double repeatCount() const { return m_repeatCount; }
    void setRepeatCount(double count) { m_repeatCount = count; }

    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool autoreverses) { m_autoreverses = autoreverses; }

    /// Paces each pass; linear unless set.
    const TimingFunction& timingFunction() const { return m_timingFunction; }
    void setTimingFunction(const TimingFunction& function) { m_timingFunction = function; }

    FillMode fillMode() const { return m_fillMode; }
    void setFillMode(FillMode mode) { m_fillMode = mode; }

    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { m_removedOnCompletion = removed; }

    const Completion& completion() const { return m_completion; }
    void setCompletion(Completion completion) { m_completion = std::move(completion); }

    /// Seconds from beginTime to the end: duration x passes, doubled when it autoreverses.
    double activeDuration() const;
    /// beginTime + activeDuration(); infinite for an endless animation.
    double endTime() const { return m_beginTime + activeDuration(); }

    /// How far along the change is at time, after the timing function (0 the start, 1 the end); none
    /// when the animation shows nothing at that time.
    std::optional<double> progressAt(double time) const;

private:
    double passes() const { return m_repeatCount > 0 ? m_repeatCount : 1; }
    /// Time into the pass (forwards time, so a reversing half counts down) as a fraction of duration.
    double passFraction(double localTime) const;
    double finalFraction() const;

    double m_duration = 0;
    double m_beginTime = 0;
    double m_timeOffset = 0;
    double m_repeatCount = 0;
    bool m_autoreverses = false;
    TimingFunction m_timingFunction;
    FillMode m_fillMode = FillMode::removed;
    bool m_removedOnCompletion = true;
    Completion m_completion;
};

} // namespace kit
