#pragma once

#include "kit/compositing/Animation.h"
#include "kit/compositing/AnimationValue.h"

#include <string>

namespace kit {

/// An animation of one layer property: "position", "bounds", "anchorPoint", "transform",
/// "sublayerTransform" or "opacity".
class PropertyAnimation : public Animation {
public:
    const std::string& property() const { return m_property; }

    /// The value shown at progress (0 to 1, or beyond under an overshooting curve), given the value
    /// beneath: the model value, as earlier animations of the property changed it.
    virtual AnimationValue valueAt(double progress, const AnimationValue& underlying) const = 0;

    /// Whether every value it holds is of the kind with this index in AnimationValue, so it fits the
    /// property.
    virtual bool holdsOnly(std::size_t kind) const = 0;

protected:
    explicit PropertyAnimation(std::string property) : m_property(std::move(property)) {}

private:
    std::string m_property;
};

} // namespace kit
