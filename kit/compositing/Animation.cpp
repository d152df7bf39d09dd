#include "kit/compositing/Animation.h"

#include <cmath>

namespace kit {

double Animation::activeDuration() const {
    if (!(m_duration > 0))
        return 0;
    return m_duration * passes() * (m_autoreverses ? 2 : 1);
}

std::optional<double> Animation::progressAt(double time) const {
    double elapsed = time - m_beginTime;
    double active = activeDuration();
    double fraction = 0;
    if (elapsed < 0) {
        if (m_fillMode != FillMode::backwards && m_fillMode != FillMode::both)
            return std::nullopt;
        fraction = passFraction(m_timeOffset);
    } else if (elapsed >= active) {
        if (m_removedOnCompletion || (m_fillMode != FillMode::forwards && m_fillMode != FillMode::both))
            return std::nullopt;
        fraction = m_timeOffset == 0 ? finalFraction() : passFraction(m_timeOffset);
    } else {
        fraction = passFraction(elapsed + m_timeOffset);
    }
    return m_timingFunction.valueAt(fraction);
}

double Animation::passFraction(double localTime) const {
    double active = activeDuration();
    if (active == 0)
        return finalFraction();
    if (std::isfinite(active)) {
        localTime = std::fmod(localTime, active);
        if (localTime < 0)
            localTime += active;
    }
    double passLength = m_duration * (m_autoreverses ? 2 : 1);
    double intoPass = std::fmod(localTime, passLength);
    if (intoPass < 0)
        intoPass += passLength;
    if (m_autoreverses && intoPass > m_duration)
        return (passLength - intoPass) / m_duration;
    return intoPass / m_duration;
}

double Animation::finalFraction() const {
    double partial = passes() - std::floor(passes());
    if (partial == 0)
        return m_autoreverses ? 0 : 1;
    if (!m_autoreverses)
        return partial;
    return partial <= 0.5 ? partial * 2 : (1 - partial) * 2;
}

} // namespace kit
