#pragma once

#include "kit/compositing/PropertyAnimation.h"

#include <optional>

namespace kit {

/// A change of one property between two values. Of from, to and by, any two give the ends
/// (from + by, or to - by, for the missing one); from or to alone runs to or from the value beneath
/// (normally the model value); by alone adds to it.
class BasicAnimation final : public PropertyAnimation {
public:
    explicit BasicAnimation(std::string property) : PropertyAnimation(std::move(property)) {}

    std::shared_ptr<Animation> clone() const override { return std::make_shared<BasicAnimation>(*this); }

    const std::optional<AnimationValue>& from() const { return m_from; }
    void setFrom(std::optional<AnimationValue> value) { m_from = std::move(value); }
    const std::optional<AnimationValue>& to() const { return m_to; }
    void setTo(std::optional<AnimationValue> value) { m_to = std::move(value); }
    const std::optional<AnimationValue>& by() const { return m_by; }
    void setBy(std::optional<AnimationValue> value) { m_by = std::move(value); }

    AnimationValue valueAt(double progress, const AnimationValue& underlying) const override;
    bool holdsOnly(std::size_t kind) const override;

private:
    std::optional<AnimationValue> m_from;
    std::optional<AnimationValue> m_to;
    std::optional<AnimationValue> m_by;
};

} // namespace kit
