#include "ui/vlLine.h"

#include "kit/graphics/AffineTransform.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr double twoPi = 6.28318531;
constexpr double degreesPerRadian = 57.2957795;
constexpr double farthest = 1 << 28;

} // namespace

vlLine vlLine::lineWithPoint(kit::Point p1, kit::Point p2) {
    // The angle is kept to single precision, as the edges it is measured between are.
    double angle = float(std::atan2(p2.y - p1.y, p2.x - p1.x));
    return vlLine(p1, angle, approximateDistance(p1.x - p2.x, p1.y - p2.y));
}

int vlLine::approximateDistance(double dx, double dy) {
    // Far beyond any screen (or not a number at all), a length counts as far rather than overflow.
    auto whole = [](double length) {
        return std::fabs(length) < farthest ? int(std::fabs(length)) : int(farthest);
    };
    int ax = whole(dx);
    int ay = whole(dy);
    int shorter = std::min(ax, ay);
    return ax + ay + (shorter >> 4) - (shorter >> 1) - (shorter >> 2);
}

float vlLine::distanceToPoint(kit::Point point) const {
    // In the segment's own frame the segment runs from (0, 0) to (distance, 0): u along it, v across.
    kit::AffineTransform toSegment = kit::AffineTransform::translation(-m_startingPoint.x, -m_startingPoint.y)
                                         .concat(kit::AffineTransform::rotation(-m_angle));
    kit::Point local = toSegment.apply(point);
    float u = float(local.x);
    float v = float(local.y);
    if (u < 0)
        return float(approximateDistance(u, v));
    if (u > m_distance)
        return float(approximateDistance(u - m_distance, v));
    return std::fabs(v);
}

double vlLine::slope() const {
    return std::tan(m_angle);
}

double vlLine::yIntercept() const {
    double rise = slope();
    return rise == 0 ? m_startingPoint.y : m_startingPoint.y - rise * m_startingPoint.x;
}

double vlLine::yForX(double x) const {
    return slope() * x + yIntercept();
}

double vlLine::xForY(double y) const {
    return (y - yIntercept()) / slope();
}

bool vlLine::isVertical() {
    if (!std::isfinite(m_angle))
        return false;
    m_angle = std::fmod(m_angle, twoPi);
    if (m_angle < 0)
        m_angle += twoPi;
    long thousandths = std::lround(m_angle * 1000);
    return thousandths == 1571 || thousandths == 4712;
}

double vlLine::angleInDegrees() const {
    return m_angle * degreesPerRadian;
}

void vlLine::setAngleInDegrees(double degrees) {
    m_angle = degrees / degreesPerRadian;
}

std::string vlLine::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<vlLine: " + std::string(address) + " (" + m_name + ")>";
}
