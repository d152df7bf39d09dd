#pragma once

#include "kit/foundation/Object.h"
#include "kit/interface/View.h"

#include <memory>
#include <string>
#include <vector>

namespace kit {

/// The state a control shows; disabled outranks highlighted, which outranks selected.
enum class ControlState { normal, highlighted, disabled, selected };

/// What a control tells its targets about.
enum class ControlEvent {
    touchDown,
    touchDragInside,
    touchDragOutside,
    touchUpInside,
    touchUpOutside,
    valueChanged
};

/// A view that turns a finger into events for targets: it is highlighted while the finger that went
/// down on it stays on or near it, and a finger lifted there is a touchUpInside. A disabled control
/// takes no touches; they go to what lies beneath it.
///
/// Actions are target and selector pairs, as everywhere else the interface calls back into the
/// application; they are sent without an argument, so a target that serves several controls gives
/// each its own selector.
class Control : public View {
public:
    /// How far beyond its bounds a finger still counts as inside, as on a phone.
    static constexpr double trackingMargin = 20;

    Control() = default;
    explicit Control(const Rect& frame) : View(frame) {}

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    ControlState state() const;
    /// Whether a finger is on the control, from touch down until it is lifted or cancelled.
    bool isTracking() const { return m_tracking; }

    /// Sends selector to target (not retained) whenever event happens; a pair is added once per event.
    void addTarget(const std::weak_ptr<Object>& target, const std::string& selector, ControlEvent event);
    /// Forgets every action of the target.
    void removeTarget(const Object* target);
    /// Sends the actions for event, in the order they were added.
    void sendActions(ControlEvent event) const;

    View* hitTest(Point point) override;

protected:
    /// Called after the enabled, highlighted or selected state changed; does nothing unless overridden.
    virtual void stateChanged() {}
    /// Whether the touch is on the control or within the tracking margin around it.
    bool isNear(const Touch& touch) const;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

private:
    struct Action {
        TargetAction targetAction;
        ControlEvent event;
    };

    void changeState(bool& member, bool value);

    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
    std::vector<Action> m_actions;
};

} // namespace kit
