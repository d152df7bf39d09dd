#pragma once

/// Tells a shake of the device from its accelerometer: logs "SHAKE!!!" when the acceleration, less its
/// slowly following average (gravity), reaches 2 g, at most once every half second. Nothing feeds it on
/// the desktop; it is kept for devices that report acceleration.
class vltShakeDetector {
public:
    struct Acceleration {
        double x = 0, y = 0, z = 0;
    };

    void start() {}
    void stop() {}
    /// One accelerometer reading, in g.
    void didAccelerate(const Acceleration& acceleration);

private:
    /// The low-passed reading: what stays of gravity.
    Acceleration m_gravity;
    double m_lastTime = 0;
};
