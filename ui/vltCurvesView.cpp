/*
 * Lets fingers edit the current item's curves value and draws it. The value is held weakly and
 * re-fetched on "itemChanged"; "presetChanged" redraws only for the Curves filter. A finger down
 * takes the nearest point or adds one, its drag keyed by the touch's address; moves shift the
 * point by the finger's travel since touch-down scaled to the inner rect, and ends or cancels drop
 * the entry. Drawing takes one channel for both curve and dots.
 */
#include "ui/vltCurvesView.h"

#include "imaging/vlPreset.h"
#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vltCurvesChannel.h"
#include "imaging/vltCurvesPoint.h"
#include "imaging/vltFilter.h"
#include "kit/interface/Touch.h"
#include "ui/vlItemController.h"
#include "ui/vltInspectorView.h"

#include <cairo.h>
#include <cmath>
#include <cstdlib>

namespace {

const char* const curvesFilterName = "Curves";
const char* const curvesKey = "curves";

/// An integer octagonal approximation of the distance of two points: exact along the axes, 7% short
/// along the diagonals.
int octagonalDistance(kit::Point a, kit::Point b) {
    int dx = std::abs(int(std::trunc(a.x - b.x)));
    int dy = std::abs(int(std::trunc(a.y - b.y)));
    int m = std::min(dx, dy);
    // Offsets are truncated to whole points; the correction takes about 11/16 of the smaller one
    // off the sum: for (30, 30) it gives 60 + 1 - 15 - 7 = 39, against a true 42.4.
    return dx + dy + (m >> 4) - (m >> 1) - (m >> 2);
}

void strokeWhite(cairo_t* cairo, double alpha, double width) {
    cairo_set_source_rgba(cairo, 1, 1, 1, alpha);
    cairo_set_line_width(cairo, width);
    cairo_stroke(cairo);
}

// Null when there is no current item, no Curves preset, or the "curves" value is not a
// vlPresetCurvesValue.
std::shared_ptr<vlPresetCurvesValue> currentItemsCurve() {
    auto item = vlItemController::controller().item();
    auto preset = item ? item->presetForFilter(curvesFilterName) : nullptr;
    return preset ? std::dynamic_pointer_cast<vlPresetCurvesValue>(preset->presetValueForKey(curvesKey))
                  : nullptr;
}

} // namespace

std::shared_ptr<vltCurvesView> vltCurvesView::addToInspectorView(vltInspectorView& view) {
    view.growBy(rowHeight);
    auto curves = std::make_shared<vltCurvesView>(view.bounds());
    view.addSubview(curves);
    return curves;
}

vltCurvesView::vltCurvesView(const kit::Rect& frame) : kit::View(frame) {
    setMultipleTouchEnabled(true);
    // Observers are members, so they end with the view; the itemChanged call below makes a new
    // view start on the current curve.
    m_itemObserver = kit::ScopedObserver("itemChanged", [this](const kit::Notification&) { itemChanged(); });
    m_presetObserver = kit::ScopedObserver("presetChanged", [this](const kit::Notification& note) {
        auto filter = note.userInfoValue<std::shared_ptr<vltFilter>>("filter");
        if (filter && *filter && (*filter)->name() == curvesFilterName)
            setNeedsDisplay();
    });
    itemChanged();
}

kit::Rect vltCurvesView::innerBounds() const {
    kit::Rect rect = bounds();
    return kit::Rect(rect.minX() + inset, rect.minY() + inset, rect.size.width - 2 * inset,
                     rect.size.height - 2 * inset);
}

std::shared_ptr<vltCurvesPoint> vltCurvesView::pointForRozov(kit::Point location) const {
    auto value = presetValue();
    if (!value)
        return nullptr;
    kit::Rect inner = innerBounds();
    std::shared_ptr<vltCurvesPoint> nearest;
    // Starting at hitDistance: a point 36 or farther is never taken, and with none closer the
    // result is null.
    int nearestDistance = hitDistance;
    for (const auto& point : value->currentChannel()->points()) {
        int distance = octagonalDistance(location, point->locationInFrame(inner));
        if (distance < nearestDistance) {
            nearest = point;
            nearestDistance = distance;
        }
    }
    return nearest;
}

void vltCurvesView::itemChanged() {
    m_presetValue = currentItemsCurve();
    // A finger still down drags a point of the curve it went down on, which is no longer shown.
    m_trackedTouches.clear();
    setNeedsDisplay();
}

// Fingers

void vltCurvesView::touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent&) {
    auto value = presetValue();
    if (!value)
        return;
    for (const auto& touch : touches)
        beginDrag(*touch, *value);
}

void vltCurvesView::beginDrag(const kit::Touch& touch, vlPresetCurvesValue& value) {
    // Editing a reset curve makes the reset final: the held curve could not be restored over the edit.
    if (value.canRedo()) {
        if (auto preset = value.preset())
            preset->setToDefault();
    }
    kit::Point location = touch.locationInView(this);
    std::shared_ptr<vltCurvesPoint> point = pointForRozov(location);
    if (!point) {
        // A miss adds a new point at the finger, converted into curve values through the inner
        // rect.
        point = vltCurvesPoint::pointWithLocation(location, innerBounds());
        value.channel()->addPoint(point);
    }
    // Starting in and out are stored so moves are relative and the point does not jump to the
    // finger.
    m_trackedTouches[&touch] = Drag{point, value.channel(), location, point->in(), point->out()};
}

void vltCurvesView::touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent&) {
    for (const auto& touch : touches) {
        auto drag = m_trackedTouches.find(touch.get());
        if (drag != m_trackedTouches.end())
            moveDrag(*touch, drag->second);
    }
}

void vltCurvesView::moveDrag(const kit::Touch& touch, Drag& drag) {
    auto value = presetValue();
    // The curve was reset or replaced since the finger went down: the point is no longer shown.
    if (!value || value->canRedo() || value->channel() != drag.channel) {
        m_trackedTouches.erase(&touch);
        return;
    }
    kit::Point location = touch.locationInView(this);
    // Outside the bounds the point is removed but the drag kept, so moving back in re-adds the
    // same point through addPoint below.
    if (!bounds().contains(location)) {
        drag.channel->removePoint(*drag.point);
        return;
    }
    kit::Rect inner = innerBounds();
    // Travel is divided by the inner size, y inverted as screen y grows downward: on a
    // 200-point-wide inner rect, 50 points right adds 0.25 to in.
    drag.point->setIn(drag.startIn + float((location.x - drag.startingPoint.x) / inner.size.width));
    drag.point->setOut(drag.startOut + float((drag.startingPoint.y - location.y) / inner.size.height));
    drag.channel->addPoint(drag.point);
    drag.point->update();
}

void vltCurvesView::touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent&) {
    // Erasing a touch that was never tracked does nothing.
    for (const auto& touch : touches)
        m_trackedTouches.erase(touch.get());
}

void vltCurvesView::touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    touchesEnded(touches, event);
}

// Drawing

void vltCurvesView::draw(cairo_t* cairo, const kit::Rect&) {
    kit::Rect inner = innerBounds();
    drawBoxAndLines(cairo, inner);
    auto value = presetValue();
    if (!value)
        return;
    // While reset, every call makes a new identity curve: take one for the whole drawing.
    auto channel = value->currentChannel();
    drawCurves(cairo, inner, *channel);
    drawDots(cairo, inner, *channel);
}

void vltCurvesView::drawBoxAndLines(cairo_t* cairo, const kit::Rect& inner) const {
    double x = inner.minX(), y = inner.minY(), w = inner.size.width, h = inner.size.height;
    cairo_rectangle(cairo, x + 0.5, y + 0.5, w - 1, h - 1);
    strokeWhite(cairo, 0.3, 1);
    // Each line on the middle of a pixel row or column, so that it is one sharp point wide.
    for (double q : {0.25, 0.5, 0.75}) {
        // For x 22, w 196, q 0.25: 22 + 49 + 0.5 = 71.5 rounds to 72, so the line sits at 71.5.
        double lineX = std::round(x + w * q + 0.5) - 0.5;
        cairo_move_to(cairo, lineX, y + 1.5);
        cairo_line_to(cairo, lineX, y + h - 1.5);
        double lineY = std::round(y + h * q + 0.5) - 0.5;
        cairo_move_to(cairo, x + 1, lineY);
        cairo_line_to(cairo, x + w - 1, lineY);
    }
    strokeWhite(cairo, 0.12, 1);
}

void vltCurvesView::drawCurves(cairo_t* cairo, const kit::Rect& inner,
                               const vltCurvesChannel& channel) const {
    // The channel returns the curve as a polyline already mapped into the inner rect; its first
    // point starts the path.
    std::vector<kit::Point> path = channel.setupPathFittingRect(inner);
    for (std::size_t i = 0; i < path.size(); ++i) {
        if (i == 0)
            cairo_move_to(cairo, path[i].x, path[i].y);
        else
            cairo_line_to(cairo, path[i].x, path[i].y);
    }
    strokeWhite(cairo, 0.8, 1.5);
}

void vltCurvesView::drawDots(cairo_t* cairo, const kit::Rect& inner, vltCurvesChannel& channel) const {
    for (const auto& point : channel.points()) {
        kit::Point centre = point->locationInFrame(inner);
        // A new sub-path per dot, so each arc is not joined to the previous one by a line.
        cairo_new_sub_path(cairo);
        cairo_arc(cairo, centre.x, centre.y, 6, 0, 2 * M_PI);
        strokeWhite(cairo, 0.6, 2);
    }
}
