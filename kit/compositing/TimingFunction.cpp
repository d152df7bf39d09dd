#include "kit/compositing/TimingFunction.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

/// One coordinate of the Bézier curve with end points 0 and 1 at parameter t.
double bezier(double p1, double p2, double t) {
    double u = 1 - t;
    return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
}

double bezierSlope(double p1, double p2, double t) {
    double u = 1 - t;
    return 3 * u * u * p1 + 6 * u * t * (p2 - p1) + 3 * t * t * (1 - p2);
}

} // namespace

TimingFunction::TimingFunction(double x1, double y1, double x2, double y2)
    : m_x1(std::clamp(x1, 0.0, 1.0)), m_y1(y1), m_x2(std::clamp(x2, 0.0, 1.0)), m_y2(y2) {}

double TimingFunction::valueAt(double time) const {
    if (time <= 0)
        return 0;
    if (time >= 1)
        return 1;
    if (m_x1 == m_y1 && m_x2 == m_y2)
        return time;
    // Find the curve parameter whose x is the time: Newton's method converges in a few steps where the
    // curve is steep enough, and bisection, which always converges because x grows with t, covers the rest.
    double t = time;
    for (int step = 0; step < 8; ++step) {
        double error = bezier(m_x1, m_x2, t) - time;
        if (std::abs(error) < 1e-12)
            return bezier(m_y1, m_y2, t);
        double slope = bezierSlope(m_x1, m_x2, t);
        if (std::abs(slope) < 1e-9)
            break;
        t -= error / slope;
        if (t < 0 || t > 1)
            break;
    }
    double low = 0, high = 1;
    t = time;
    for (int step = 0; step < 60 && high - low > 1e-14; ++step) {
        if (bezier(m_x1, m_x2, t) < time)
            low = t;
        else
            high = t;
        t = (low + high) / 2;
    }
    return bezier(m_y1, m_y2, t);
}

} // namespace kit
