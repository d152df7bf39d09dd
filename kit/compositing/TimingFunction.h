#pragma once

namespace kit {

/// Pacing of an animation: a cubic Bézier curve from (0, 0) to (1, 1) through two control points,
/// mapping the fraction of time elapsed to the fraction of the change made.
class TimingFunction {
public:
    /// Linear by default.
    TimingFunction() = default;
    /// The control points' x values are clamped into [0, 1], so time never runs backwards.
    TimingFunction(double x1, double y1, double x2, double y2);

    static TimingFunction linear() { return {}; }
    static TimingFunction easeIn() { return {0.42, 0, 1, 1}; }
    static TimingFunction easeOut() { return {0, 0, 0.58, 1}; }
    static TimingFunction easeInEaseOut() { return {0.42, 0, 0.58, 1}; }

    /// The fraction of the change at a fraction of the time, both nominally in [0, 1].
    double valueAt(double time) const;

    bool operator==(const TimingFunction&) const = default;

private:
    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 1;
    double m_y2 = 1;
};

} // namespace kit
