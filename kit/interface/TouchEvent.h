#pragma once

#include "kit/interface/Responder.h"

#include <utility>

namespace kit {

/// The state of all fingers at the moment one of them changed.
class TouchEvent {
public:
    TouchEvent(TouchSet allTouches, double timestamp)
        : m_allTouches(std::move(allTouches)), m_timestamp(timestamp) {}

    /// Every finger on the screen, including those that just ended.
    const TouchSet& allTouches() const { return m_allTouches; }
    double timestamp() const { return m_timestamp; }

private:
    TouchSet m_allTouches;
    double m_timestamp;
};

} // namespace kit
