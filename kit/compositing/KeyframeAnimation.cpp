/*
 * Finds the keyframe segment that holds the progress, then eases the fraction within it by that
 * segment's timing function. It then interpolates the segment's two values. It uses the key times
 * when they fit the values, and evenly spaced times otherwise.
 */
#include "kit/compositing/KeyframeAnimation.h"

namespace kit {

AnimationValue KeyframeAnimation::valueAt(double progress, const AnimationValue& underlying) const {
    if (m_values.empty())
        return underlying;
    // Key times fit when there is one per value, each lies in [0, 1], and they never decrease;
    // otherwise they are all ignored.
    bool given = keyTimesFit();
    std::size_t last = m_values.size() - 1;
    // Progress is held at the end values rather than extrapolated.
    if (last == 0 || progress <= keyTime(0, given))
        return m_values.front();
    if (progress >= keyTime(last, given))
        return m_values.back();
    std::size_t segment = 0;
    // Three values without key times sit at 0, 0.5 and 1. Progress 0.7 lands in segment 1 with
    // fraction (0.7 - 0.5) / 0.5 = 0.4.
    while (segment + 1 < last && progress >= keyTime(segment + 1, given))
        ++segment;
    double start = keyTime(segment, given), span = keyTime(segment + 1, given) - start;
    // Two equal key times give a zero span, which yields the segment's second value.
    double fraction = span > 0 ? (progress - start) / span : 1;
    // Segments beyond the timing functions given stay linear.
    if (segment < m_timingFunctions.size())
        fraction = m_timingFunctions[segment].valueAt(fraction);
    return interpolate(m_values[segment], m_values[segment + 1], fraction);
}

bool KeyframeAnimation::holdsOnly(std::size_t kind) const {
    for (const auto& value : m_values)
        if (value.index() != kind)
            return false;
    return true;
}

bool KeyframeAnimation::keyTimesFit() const {
    if (m_keyTimes.size() != m_values.size())
        return false;
    for (std::size_t i = 0; i < m_keyTimes.size(); ++i) {
        if (!(m_keyTimes[i] >= 0 && m_keyTimes[i] <= 1))
            return false;
        if (i > 0 && m_keyTimes[i] < m_keyTimes[i - 1])
            return false;
    }
    return true;
}

double KeyframeAnimation::keyTime(std::size_t index, bool given) const {
    if (given)
        return m_keyTimes[index];
    return double(index) / double(m_values.size() - 1);
}

} // namespace kit
