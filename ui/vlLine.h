#pragma once

#include "kit/graphics/Geometry.h"

#include <string>

/// A line segment: where it starts, which way it runs and how long it is. The crop hit-tests its
/// edges with it.
class vlLine {
public:
    /// The segment from p1 to p2; its length is their approximate distance.
    static vlLine lineWithPoint(kit::Point p1, kit::Point p2);
    /// The length of (dx, dy) without a square root: max + about 0.3125 × min, on the whole points of
    /// |dx| and |dy|. Up to 5% long (min about a third of max) and 8% short (min = max), besides the
    /// fractions it drops.
    static int approximateDistance(double dx, double dy);

    /// How far point is from the segment: across it while it lies beside the segment, else the
    /// approximate distance from the nearer end.
    float distanceToPoint(kit::Point point) const;

    kit::Point startingPoint() const { return m_startingPoint; }
    double angle() const { return m_angle; }
    void setAngle(double angle) { m_angle = angle; }
    double distance() const { return m_distance; }
    const std::string& name() const { return m_name; }
    void setName(const std::string& name) { m_name = name; }

    double slope() const;
    /// Where the line crosses x = 0.
    double yIntercept() const;
    double yForX(double x) const;
    double xForY(double y) const;
    /// Whether the angle is a quarter or three quarters of a turn, to a thousandth of a radian. Brings
    /// the stored angle into [0, 2π) first.
    bool isVertical();
    double angleInDegrees() const;
    void setAngleInDegrees(double degrees);
    /// Exactly the same angle.
    bool isParallelToLine(const vlLine& other) const { return m_angle == other.m_angle; }

    /// "<vlLine: 0x… (name)>".
    std::string description() const;

private:
    vlLine(kit::Point startingPoint, double angle, double distance)
        : m_startingPoint(startingPoint), m_angle(angle), m_distance(distance) {}

    kit::Point m_startingPoint;
    double m_angle = 0;
    double m_distance = 0;
    std::string m_name;
};
