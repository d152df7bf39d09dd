/*
 * Each reading moves the gravity estimate a tenth of the way toward it, then measures what is left
 * over. At rest, once the estimate has settled, that remainder is 0 and nothing is logged.
 */
#include "ui/vltShakeDetector.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"

#include <cmath>

void vltShakeDetector::didAccelerate(const Acceleration& acceleration) {
    m_gravity.x = 0.1 * acceleration.x + 0.9 * m_gravity.x;
    m_gravity.y = 0.1 * acceleration.y + 0.9 * m_gravity.y;
    m_gravity.z = 0.1 * acceleration.z + 0.9 * m_gravity.z;
    double magnitude =
        std::hypot(acceleration.x - m_gravity.x, acceleration.y - m_gravity.y, acceleration.z - m_gravity.z);
    double now = kit::currentClock().now();
    if (magnitude >= 2.0 && now - m_lastTime > 0.5) {
        kit::log("SHAKE!!!");
        m_lastTime = now;
    }
}
