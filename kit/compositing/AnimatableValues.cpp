#include "kit/compositing/AnimatableValues.h"

namespace kit {

namespace {

constexpr AnimatableProperty allProperties[] = {
    AnimatableProperty::position,          AnimatableProperty::bounds,
    AnimatableProperty::anchorPoint,       AnimatableProperty::transform,
    AnimatableProperty::sublayerTransform, AnimatableProperty::opacity};

} // namespace

std::optional<AnimatableProperty> AnimatableValues::propertyNamed(const std::string& name) {
    for (AnimatableProperty property : allProperties)
        if (name == nameOf(property))
            return property;
    return std::nullopt;
}

const char* AnimatableValues::nameOf(AnimatableProperty property) {
    switch (property) {
    case AnimatableProperty::position:
        return "position";
    case AnimatableProperty::bounds:
        return "bounds";
    case AnimatableProperty::anchorPoint:
        return "anchorPoint";
    case AnimatableProperty::transform:
        return "transform";
    case AnimatableProperty::sublayerTransform:
        return "sublayerTransform";
    case AnimatableProperty::opacity:
        return "opacity";
    }
    return "";
}

AnimationValue AnimatableValues::value(AnimatableProperty property) const {
    switch (property) {
    case AnimatableProperty::position:
        return position;
    case AnimatableProperty::bounds:
        return bounds;
    case AnimatableProperty::anchorPoint:
        return anchorPoint;
    case AnimatableProperty::transform:
        return transform;
    case AnimatableProperty::sublayerTransform:
        return sublayerTransform;
    case AnimatableProperty::opacity:
        return opacity;
    }
    return opacity;
}

void AnimatableValues::setValue(AnimatableProperty property, const AnimationValue& value) {
    // Layers only admit animations whose values are of the property's kind, and their setters are typed.
    switch (property) {
    case AnimatableProperty::position:
        position = std::get<Point>(value);
        break;
    case AnimatableProperty::bounds:
        bounds = std::get<Rect>(value);
        break;
    case AnimatableProperty::anchorPoint:
        anchorPoint = std::get<Point>(value);
        break;
    case AnimatableProperty::transform:
        transform = std::get<AffineTransform>(value);
        break;
    case AnimatableProperty::sublayerTransform:
        sublayerTransform = std::get<AffineTransform>(value);
        break;
    case AnimatableProperty::opacity:
        opacity = std::get<double>(value);
        break;
    }
}

AffineTransform AnimatableValues::placement() const {
    double anchorX = bounds.minX() + anchorPoint.x * bounds.size.width;
    double anchorY = bounds.minY() + anchorPoint.y * bounds.size.height;
    if (transform.isIdentity())
        return AffineTransform::translation(position.x - anchorX, position.y - anchorY);
    return AffineTransform::translation(-anchorX, -anchorY)
        .concat(transform)
        .concat(AffineTransform::translation(position.x, position.y));
}

AffineTransform AnimatableValues::sublayerPlacement() const {
    if (sublayerTransform.isIdentity())
        return {};
    double anchorX = bounds.minX() + anchorPoint.x * bounds.size.width;
    double anchorY = bounds.minY() + anchorPoint.y * bounds.size.height;
    return AffineTransform::translation(-anchorX, -anchorY)
        .concat(sublayerTransform)
        .concat(AffineTransform::translation(anchorX, anchorY));
}

} // namespace kit
