#include "kit/interface/Touch.h"

#include "kit/interface/Window.h"

namespace kit {

Touch::Touch(int finger, Window& window, std::shared_ptr<View> view, Point location, double timestamp,
             int tapCount)
    : m_finger(finger), m_window(&window), m_view(view), m_location(location), m_previousLocation(location),
      m_timestamp(timestamp), m_tapCount(tapCount) {}

Point Touch::locationInView(const View* view) const {
    return inView(m_location, view);
}

Point Touch::previousLocationInView(const View* view) const {
    return inView(m_previousLocation, view);
}

void Touch::update(Phase phase, Point location, double timestamp) {
    m_phase = phase;
    m_previousLocation = m_location;
    m_location = location;
    m_timestamp = timestamp;
}

Point Touch::inView(Point windowPoint, const View* view) const {
    return view ? view->convertPointFrom(windowPoint, m_window) : windowPoint;
}

} // namespace kit
