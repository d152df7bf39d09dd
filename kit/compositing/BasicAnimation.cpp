/*
 * Works out both ends of a from/to/by animation from whichever values are set and from the
 * underlying value, then interpolates between them.
 */
#include "kit/compositing/BasicAnimation.h"

namespace kit {

AnimationValue BasicAnimation::valueAt(double progress, const AnimationValue& underlying) const {
    // Any end left unset stays the underlying value; with nothing set, the value never changes.
    AnimationValue start = underlying, end = underlying;
    if (m_from && m_to) {
        start = *m_from;
        end = *m_to;
    } else if (m_from && m_by) {
        start = *m_from;
        end = accumulate(*m_from, *m_by);
    } else if (m_to && m_by) {
        // With to 10 and by 3, the start is 7.
        start = removeChange(*m_to, *m_by);
        end = *m_to;
    } else if (m_from) {
        start = *m_from;
    } else if (m_to) {
        end = *m_to;
    } else if (m_by) {
        end = accumulate(underlying, *m_by);
    }
    return interpolate(start, end, progress);
}

bool BasicAnimation::holdsOnly(std::size_t kind) const {
    for (const auto* value : {&m_from, &m_to, &m_by})
        if (*value && (*value)->index() != kind)
            return false;
    return true;
}

} // namespace kit
