#pragma once

#include "kit/compositing/PropertyAnimation.h"
#include "kit/compositing/TimingFunction.h"

#include <vector>

namespace kit {

/// A property passing through a list of values. Key times (fractions of the pass, one per value, in
/// order, within [0, 1]) say when each value is reached; without them, or when they do not fit the
/// values, the values are spread evenly. The segment from value i to value i + 1 is paced by timing
/// function i, linear where none is given; the whole pass is paced first by timingFunction().
class KeyframeAnimation final : public PropertyAnimation {
public:
    explicit KeyframeAnimation(std::string property) : PropertyAnimation(std::move(property)) {}

    std::shared_ptr<Animation> clone() const override { return std::make_shared<KeyframeAnimation>(*this); }

    const std::vector<AnimationValue>& values() const { return m_values; }
    void setValues(std::vector<AnimationValue> values) { m_values = std::move(values); }
    const std::vector<double>& keyTimes() const { return m_keyTimes; }
    void setKeyTimes(std::vector<double> times) { m_keyTimes = std::move(times); }
    const std::vector<TimingFunction>& timingFunctions() const { return m_timingFunctions; }
    void setTimingFunctions(std::vector<TimingFunction> functions) {
        m_timingFunctions = std::move(functions);
    }

    AnimationValue valueAt(double progress, const AnimationValue& underlying) const override;
    bool holdsOnly(std::size_t kind) const override;

private:
    bool keyTimesFit() const;
    double keyTime(std::size_t index, bool given) const;

    std::vector<AnimationValue> m_values;
    std::vector<double> m_keyTimes;
    std::vector<TimingFunction> m_timingFunctions;
};

} // namespace kit
