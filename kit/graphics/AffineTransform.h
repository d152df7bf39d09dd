#pragma once

#include "kit/graphics/Geometry.h"

#include <optional>

namespace kit {

/// A 2-D affine transform of y-down coordinates: a point (x, y) maps to
/// (a x + c y + tx, b x + d y + ty). Default-constructed, it is the identity.
struct AffineTransform {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    static AffineTransform translation(double x, double y);
    static AffineTransform scaling(double sx, double sy);
    /// Positive angles turn clockwise on screen, since y grows downwards.
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }

    /// This transform followed by other: concat(other).apply(p) == other.apply(apply(p)).
    AffineTransform concat(const AffineTransform& other) const;

    /// The transform that undoes this one; none when it collapses the plane (determinant 0).
    std::optional<AffineTransform> inverted() const;

    Point apply(Point point) const;
    /// The smallest rectangle holding the transformed corners of rect.
    Rect apply(const Rect& rect) const;

    bool operator==(const AffineTransform&) const = default;
};

} // namespace kit
