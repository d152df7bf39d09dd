#pragma once

#include "kit/compositing/AnimationValue.h"
#include "kit/graphics/AffineTransform.h"
#include "kit/graphics/Geometry.h"

#include <optional>
#include <string>

namespace kit {

/// The layer properties that animate.
enum class AnimatableProperty { position, bounds, anchorPoint, transform, sublayerTransform, opacity };

/// A layer's animatable properties, as its model holds them or as shown at some time, and the placement
/// in the superlayer that follows from them.
struct AnimatableValues {
    Rect bounds;
    Point position;
    Point anchorPoint{0.5, 0.5};
    AffineTransform transform;
    AffineTransform sublayerTransform;
    double opacity = 1;

    /// The property an animation names ("position", "opacity" ...); none for a name no property has.
    static std::optional<AnimatableProperty> propertyNamed(const std::string& name);
    static const char* nameOf(AnimatableProperty property);

    AnimationValue value(AnimatableProperty property) const;
    /// The value must be of the property's kind.
    void setValue(AnimatableProperty property, const AnimationValue& value);

    /// Maps the bounds coordinates into the superlayer's, before its sublayer transform.
    AffineTransform placement() const;
    /// The sublayer transform about the anchor point, in bounds coordinates.
    AffineTransform sublayerPlacement() const;
};

} // namespace kit
