/*
 * Holds one animation added to a layer: either a property animation that rewrites one animatable
 * value, or a transition that slides a snapshot out. The constructor sets only the raw pointer for
 * its kind, and apply and transitionProgress use that to tell the kinds apart. scheduleEnd arms a
 * main run loop timer for the end. detach cancels the timer and, unless markEnded came first,
 * posts the completion with false.
 */
#include "kit/compositing/AnimationAttachment.h"

#include "kit/compositing/PropertyAnimation.h"
#include "kit/compositing/Transition.h"

#include <cmath>

namespace kit {

AnimationAttachment::AnimationAttachment(std::string key, std::shared_ptr<PropertyAnimation> animation,
                                         AnimatableProperty property)
    : m_key(std::move(key)), m_animation(animation), m_propertyAnimation(animation.get()),
      m_property(property) {}

AnimationAttachment::AnimationAttachment(std::string key, std::shared_ptr<Transition> transition,
                                         PicturePtr snapshot)
    : m_key(std::move(key)), m_animation(transition), m_transition(transition.get()),
      m_snapshot(std::move(snapshot)) {}

void AnimationAttachment::scheduleEnd(double now, std::function<void()> reachedEnd) {
    // An endless animation has an infinite end, so no timer is made and reachedEnd is never
    // called. With end 3.5 and now 1.0, the timer fires after 2.5.
    double end = m_animation->endTime();
    if (std::isfinite(end))
        m_endTimer = RunLoop::main().scheduleTimer(end - now, false, std::move(reachedEnd));
}

bool AnimationAttachment::isRunning(double time) const {
    // After markEnded this is false even before endTime.
    return !m_ended && time < m_animation->endTime();
}

void AnimationAttachment::apply(double time, AnimatableValues& values) const {
    if (!m_propertyAnimation)
        return;
    if (auto progress = m_animation->progressAt(time))
        values.setValue(m_property, m_propertyAnimation->valueAt(*progress, values.value(m_property)));
}

std::optional<double> AnimationAttachment::transitionProgress(double time) const {
    return m_transition ? m_animation->progressAt(time) : std::nullopt;
}

void AnimationAttachment::detach() {
    m_endTimer.invalidate();
    if (!m_ended && m_animation->completion())
        RunLoop::main().post([completion = m_animation->completion()] { completion(false); });
}

} // namespace kit
