#pragma once

#include "kit/compositing/AnimatableValues.h"
#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Picture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace kit {

class Animation;
class PropertyAnimation;
class Transition;

/// An animation as a layer holds it once added: the layer's own copy under its key, what it changes,
/// and the timer that tells the layer it reached its end. Main thread only.
class AnimationAttachment {
public:
    /// Changes property as animation says.
    AnimationAttachment(std::string key, std::shared_ptr<PropertyAnimation> animation,
                        AnimatableProperty property);
    /// Slides snapshot, what the layer showed when the transition was added, out for what it shows now.
    AnimationAttachment(std::string key, std::shared_ptr<Transition> transition, PicturePtr snapshot);

    const std::string& key() const { return m_key; }
    const std::shared_ptr<Animation>& animation() const { return m_animation; }
    /// None for a property animation.
    const Transition* transition() const { return m_transition; }
    const PicturePtr& snapshot() const { return m_snapshot; }

    /// Calls reachedEnd at the animation's end, on the main run loop; an endless animation never ends.
    void scheduleEnd(double now, std::function<void()> reachedEnd);
    bool hasEnded() const { return m_ended; }
    void markEnded() { m_ended = true; }
    /// Whether it has yet to reach its end at time.
    bool isRunning(double time) const;

    /// Changes values as a property animation shows them at time; a transition changes none.
    void apply(double time, AnimatableValues& values) const;
    /// How far along a transition is at time; none for a property animation, or a transition that shows
    /// nothing then.
    std::optional<double> transitionProgress(double time) const;

    /// Taken off its layer: stops waiting for the end and, unless it got there, tells the completion that
    /// it did not finish.
    void detach();

private:
    std::string m_key;
    std::shared_ptr<Animation> m_animation;
    const PropertyAnimation* m_propertyAnimation = nullptr;
    const Transition* m_transition = nullptr;
    AnimatableProperty m_property = AnimatableProperty::opacity;
    PicturePtr m_snapshot;
    TimerHandle m_endTimer;
    bool m_ended = false;
};

} // namespace kit
