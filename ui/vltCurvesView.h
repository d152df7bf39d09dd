#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/View.h"

#include <map>
#include <memory>

class vlPresetCurvesValue;
class vltCurvesChannel;
class vltCurvesPoint;
class vltInspectorView;

/// The curves editor: a graph of the current item's tone curve (the "curves" value of its "Curves"
/// preset) whose points the user drags, with several fingers at once. A finger on empty space adds a
/// point there; dragging a point out of the view removes it, and dragging the same finger back in
/// restores it where the finger is. The last two points always stay.
class vltCurvesView : public kit::View {
public:
    /// The graph lies this far inside the view's bounds on every side.
    static constexpr double inset = 22;
    /// A finger hits a point closer than this, measured as pointForRozov() says.
    static constexpr int hitDistance = 36;
    static constexpr double rowHeight = 120;

    /// Makes the view one curve row taller and fills it with a curves view.
    static std::shared_ptr<vltCurvesView> addToInspectorView(vltInspectorView& view);

    explicit vltCurvesView(const kit::Rect& frame);

    /// The value being edited; none while there is no current item.
    std::shared_ptr<vlPresetCurvesValue> presetValue() const { return m_presetValue.lock(); }
    /// The bounds inset on every side: where the graph is drawn and points are hit.
    kit::Rect innerBounds() const;
    /// The point of the shown curve that a finger at location (bounds coordinates) takes: the nearest
    /// one, in an integer octagonal approximation of the distance, closer than hitDistance; none when
    /// no point is that close. Of points equally near, the one of lower input wins.
    std::shared_ptr<vltCurvesPoint> pointForRozov(kit::Point location) const;
    /// The current item changed: the view edits and shows its curve, and drops the fingers' drags.
    void itemChanged();

    void touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) override;
    void touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) override;

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;

private:
    /// What one finger drags: a point of one curve, moved by the finger's travel from where both were
    /// when it went down.
    struct Drag {
        std::shared_ptr<vltCurvesPoint> point;
        std::shared_ptr<vltCurvesChannel> channel;
        kit::Point startingPoint;
        float startIn = 0;
        float startOut = 0;
    };

    void beginDrag(const kit::Touch& touch, vlPresetCurvesValue& value);
    void moveDrag(const kit::Touch& touch, Drag& drag);
    void drawBoxAndLines(cairo_t* cairo, const kit::Rect& inner) const;
    void drawCurves(cairo_t* cairo, const kit::Rect& inner, const vltCurvesChannel& channel) const;
    void drawDots(cairo_t* cairo, const kit::Rect& inner, vltCurvesChannel& channel) const;

    std::weak_ptr<vlPresetCurvesValue> m_presetValue;
    std::map<const kit::Touch*, Drag> m_trackedTouches;
    kit::ScopedObserver m_itemObserver;
    kit::ScopedObserver m_presetObserver;
};
