/*
 * Interpolates, accumulates and removes changes for the four kinds of animatable value in the
 * variant. Numbers, points and rectangle fields mix linearly. Transforms are taken apart into
 * translation, rotation, shear and scale; each part is mixed and the transform rebuilt.
 * removeChange accumulates the opposite of a change, which for a transform is its inverse. Each
 * function falls back to one of its inputs when the kinds differ.
 */
#include "kit/compositing/AnimationValue.h"

#include <cmath>
#include <numbers>
#include <optional>

namespace kit {

namespace {

double mix(double from, double to, double fraction) {
    // Fraction 0 gives from and 1 gives to; mix(2, 6, 0.25) is 3. Fractions outside [0, 1]
    // extrapolate.
    return from + (to - from) * fraction;
}

Point mix(Point from, Point to, double fraction) {
    return {mix(from.x, to.x, fraction), mix(from.y, to.y, fraction)};
}

/// A transform as translation after rotation after shear after scale.
struct TransformParts {
    double translateX = 0, translateY = 0;
    double angle = 0;
    double shear = 0;
    double scaleX = 1, scaleY = 1;
};

TransformParts decompose(const AffineTransform& t) {
    TransformParts parts;
    parts.translateX = t.tx;
    parts.translateY = t.ty;
    // scaleX is the length of the first column, and the angle is that column's direction; a zero
    // column is given angle 0.
    parts.scaleX = std::hypot(t.a, t.b);
    parts.angle = parts.scaleX == 0 ? 0 : std::atan2(t.b, t.a);
    // The second column turned back by the angle holds the shear and the vertical scale.
    double cosine = std::cos(parts.angle), sine = std::sin(parts.angle);
    double along = cosine * t.c + sine * t.d;
    parts.scaleY = -sine * t.c + cosine * t.d;
    // The second column turned back is (shear·scaleY, scaleY), so dividing by scaleY recovers
    // shear. A zero scaleY gives shear 0 rather than a division by zero; the identity gives along
    // 0, scaleY 1, shear 0.
    parts.shear = parts.scaleY == 0 ? 0 : along / parts.scaleY;
    return parts;
}

AffineTransform recompose(const TransformParts& parts) {
    double cosine = std::cos(parts.angle), sine = std::sin(parts.angle);
    // Turns (shear·scaleY, scaleY) forward by the angle to rebuild the second column, undoing
    // decompose.
    double shearedX = parts.shear * parts.scaleY;
    return {cosine * parts.scaleX,
            sine * parts.scaleX,
            cosine * shearedX - sine * parts.scaleY,
            sine * shearedX + cosine * parts.scaleY,
            parts.translateX,
            parts.translateY};
}

AffineTransform mix(const AffineTransform& from, const AffineTransform& to, double fraction) {
    // Equal transforms skip the trigonometry, so they come back exactly, with no rounding.
    if (from == to)
        return from;
    TransformParts a = decompose(from), b = decompose(to);
    // Turn the short way round.
    double turn = std::remainder(b.angle - a.angle, 2 * std::numbers::pi);
    TransformParts parts;
    parts.translateX = mix(a.translateX, b.translateX, fraction);
    parts.translateY = mix(a.translateY, b.translateY, fraction);
    parts.angle = a.angle + turn * fraction;
    parts.shear = mix(a.shear, b.shear, fraction);
    parts.scaleX = mix(a.scaleX, b.scaleX, fraction);
    parts.scaleY = mix(a.scaleY, b.scaleY, fraction);
    return recompose(parts);
}

/// The change that undoes change; none for a transform that cannot be undone.
std::optional<AnimationValue> opposite(const AnimationValue& change) {
    // Negates numbers, points and all four rectangle fields. A transform uses inverted(), which is
    // empty for a transform that collapses the plane.
    return std::visit(
        [](const auto& delta) -> std::optional<AnimationValue> {
            using Kind = std::decay_t<decltype(delta)>;
            if constexpr (std::is_same_v<Kind, double>)
                return -delta;
            else if constexpr (std::is_same_v<Kind, Point>)
                return Point{-delta.x, -delta.y};
            else if constexpr (std::is_same_v<Kind, Rect>)
                return Rect(-delta.minX(), -delta.minY(), -delta.size.width, -delta.size.height);
            else if (auto inverse = delta.inverted())
                return *inverse;
            else
                return std::nullopt;
        },
        change);
}

} // namespace

AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double fraction) {
    // Different kinds jump straight to to, with no blending.
    if (from.index() != to.index())
        return to;
    return std::visit(
        [&](const auto& start) -> AnimationValue {
            using Kind = std::decay_t<decltype(start)>;
            // std::get cannot throw here because the indices were just compared.
            const Kind& end = std::get<Kind>(to);
            if constexpr (std::is_same_v<Kind, Rect>)
                return Rect(mix(start.origin, end.origin, fraction),
                            Size{mix(start.size.width, end.size.width, fraction),
                                 mix(start.size.height, end.size.height, fraction)});
            else
                return mix(start, end, fraction);
        },
        from);
}

AnimationValue accumulate(const AnimationValue& value, const AnimationValue& change) {
    // A change of another kind leaves value unchanged.
    if (value.index() != change.index())
        return value;
    return std::visit(
        [&](const auto& base) -> AnimationValue {
            using Kind = std::decay_t<decltype(base)>;
            const Kind& delta = std::get<Kind>(change);
            if constexpr (std::is_same_v<Kind, double>)
                return base + delta;
            else if constexpr (std::is_same_v<Kind, Point>)
                return Point{base.x + delta.x, base.y + delta.y};
            else if constexpr (std::is_same_v<Kind, Rect>)
                return Rect(base.minX() + delta.minX(), base.minY() + delta.minY(),
                            base.size.width + delta.size.width, base.size.height + delta.size.height);
            else
                return base.concat(delta);
        },
        value);
}

AnimationValue removeChange(const AnimationValue& value, const AnimationValue& change) {
    if (value.index() != change.index())
        return value;
    // With value 10 and change 3, the opposite is -3 and the result 7, and accumulate(7, 3) gives
    // back 10.
    std::optional<AnimationValue> undo = opposite(change);
    return undo ? accumulate(value, *undo) : value;
}

} // namespace kit
