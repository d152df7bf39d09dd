#pragma once

#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

class vltCurvesChannel;

/// One control point of a curve: an input level and the output level it maps to, both within 0..1.
class vltCurvesPoint {
public:
    vltCurvesPoint() = default;
    /// A point with both levels limited to 0..1.
    vltCurvesPoint(float in, float out);

    /// The point under a location of the curves graph drawn in rect: the left edge is input 0, the top
    /// edge output 1.
    static std::shared_ptr<vltCurvesPoint> pointWithLocation(kit::Point location, kit::Rect rect);
    /// Where the point is drawn in the graph's rect.
    kit::Point locationInFrame(kit::Rect rect) const;

    float in() const { return m_in; }
    float out() const { return m_out; }
    /// Each limits the level to 0..1; a level that is not a number becomes 0.
    void setIn(float in);
    void setOut(float out);

    /// The curve the point belongs to, or nullptr; the curve clears it when it lets the point go.
    vltCurvesChannel* channel() const { return m_channel; }
    void setChannel(vltCurvesChannel* channel) { m_channel = channel; }

    /// -1 or 1 by input. Two points on the same input are moved 0.0001 apart each way (limited to
    /// 0..1) and this one answers -1, so sorting never leaves two points on one input.
    int compare(vltCurvesPoint& other);

    /// Tells the curve that the point moved.
    void update();
    /// Asks the curve to remove the point (refused while it has only two).
    void remove();

    /// "<vltCurvesPoint: in -> out (address)>".
    std::string description() const;

private:
    float m_in = 0;
    float m_out = 0;
    vltCurvesChannel* m_channel = nullptr;
};
