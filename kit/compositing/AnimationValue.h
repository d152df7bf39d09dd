#pragma once

#include "kit/graphics/AffineTransform.h"
#include "kit/graphics/Geometry.h"

#include <variant>

namespace kit {

/// The value of an animatable layer property: opacity is a number, position and anchorPoint are points,
/// bounds a rectangle, transform and sublayerTransform affine transforms.
using AnimationValue = std::variant<double, Point, Rect, AffineTransform>;

/// The value a fraction of the way from one value to another (beyond [0, 1] it extrapolates, as an
/// overshooting timing curve asks). Transforms are taken apart into translation, rotation, shear and
/// scale, which are interpolated separately, so a turn from -0.08 to 0.08 radians passes through
/// upright at its original size. Values of different kinds give to.
AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double fraction);

/// value changed by change: sums for numbers, points and rectangles; for transforms, value followed
/// by change.
AnimationValue accumulate(const AnimationValue& value, const AnimationValue& change);

/// The value that accumulate(result, change) turns into value; for a transform that cannot be
/// inverted, value itself.
AnimationValue removeChange(const AnimationValue& value, const AnimationValue& change);

} // namespace kit
