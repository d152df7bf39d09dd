#pragma once

#include "kit/graphics/Geometry.h"

#include <memory>

namespace kit {

class View;
class Window;

/// One finger on the screen, from the moment it goes down until it is lifted or cancelled. The same
/// object is delivered with every change, always to the view it went down on. Its locations in views
/// are valid while its window lives.
class Touch {
public:
    enum class Phase { began, moved, ended, cancelled };

    /// Made by the window when the finger goes down at location (window coordinates).
    Touch(int finger, Window& window, std::shared_ptr<View> view, Point location, double timestamp,
          int tapCount);

    int finger() const { return m_finger; }
    Phase phase() const { return m_phase; }
    /// When the touch last changed, on kit::currentClock().
    double timestamp() const { return m_timestamp; }
    /// 1 for a single tap, 2 for the second of a quick pair near the same place, and so on.
    int tapCount() const { return m_tapCount; }
    /// The view the touch went down on; none once that view is gone.
    std::shared_ptr<View> view() const { return m_view.lock(); }
    Window* window() const { return m_window; }

    Point locationInWindow() const { return m_location; }
    Point previousLocationInWindow() const { return m_previousLocation; }
    /// Where the finger is in view's bounds coordinates; nullptr means the window's.
    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;

private:
    friend class Window;

    /// Moves the finger (window coordinates), keeping where it was as the previous location.
    void update(Phase phase, Point location, double timestamp);
    Point inView(Point windowPoint, const View* view) const;

    int m_finger;
    Window* m_window;
    std::weak_ptr<View> m_view;
    Phase m_phase = Phase::began;
    Point m_location;
    Point m_previousLocation;
    double m_timestamp;
    int m_tapCount;
};

} // namespace kit
