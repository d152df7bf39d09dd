#include "kit/interface/Control.h"

#include "kit/interface/Touch.h"

namespace kit {

void Control::setEnabled(bool enabled) {
    // A finger on a control that is switched off no longer counts.
    if (!enabled) {
        m_tracking = false;
        setHighlighted(false);
    }
    changeState(m_enabled, enabled);
}

void Control::setHighlighted(bool highlighted) {
    changeState(m_highlighted, highlighted);
}

void Control::setSelected(bool selected) {
    changeState(m_selected, selected);
}

ControlState Control::state() const {
    if (!m_enabled)
        return ControlState::disabled;
    if (m_highlighted)
        return ControlState::highlighted;
    return m_selected ? ControlState::selected : ControlState::normal;
}

void Control::addTarget(const std::weak_ptr<Object>& target, const std::string& selector,
                        ControlEvent event) {
    for (const Action& action : m_actions) {
        if (action.event == event && action.targetAction.selector == selector &&
            !action.targetAction.target.owner_before(target) &&
            !target.owner_before(action.targetAction.target))
            return;
    }
    m_actions.push_back({TargetAction{target, selector}, event});
}

void Control::removeTarget(const Object* target) {
    std::erase_if(m_actions, [target](const Action& action) {
        auto held = action.targetAction.target.lock();
        return !held || held.get() == target;
    });
}

void Control::sendActions(ControlEvent event) const {
    // A target may change this control's actions, or let go of the control, while it is called.
    std::vector<Action> actions = m_actions;
    for (const Action& action : actions) {
        if (action.event == event)
            action.targetAction.send();
    }
}

View* Control::hitTest(Point point) {
    return m_enabled ? View::hitTest(point) : nullptr;
}

void Control::touchesBegan(const TouchSet&, const TouchEvent&) {
    m_tracking = true;
    setHighlighted(true);
    sendActions(ControlEvent::touchDown);
}

void Control::touchesMoved(const TouchSet& touches, const TouchEvent&) {
    if (!m_tracking)
        return;
    bool near = isNear(*touches.front());
    setHighlighted(near);
    sendActions(near ? ControlEvent::touchDragInside : ControlEvent::touchDragOutside);
}

void Control::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    if (!m_tracking)
        return;
    m_tracking = false;
    setHighlighted(false);
    sendActions(isNear(*touches.front()) ? ControlEvent::touchUpInside : ControlEvent::touchUpOutside);
}

void Control::touchesCancelled(const TouchSet&, const TouchEvent&) {
    m_tracking = false;
    setHighlighted(false);
}

bool Control::isNear(const Touch& touch) const {
    Point point = touch.locationInView(this);
    Rect area = bounds();
    return point.x >= area.minX() - trackingMargin && point.x <= area.maxX() + trackingMargin &&
           point.y >= area.minY() - trackingMargin && point.y <= area.maxY() + trackingMargin;
}

void Control::changeState(bool& member, bool value) {
    if (member == value)
        return;
    member = value;
    stateChanged();
}

} // namespace kit
