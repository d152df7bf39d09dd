#pragma once

#include "imaging/floatLookups.h"
#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>
#include <vector>

class vltCurvesPoint;
class vlPresetCurvesValue;

/// A tone curve: control points from which a cubic spline is built, mapping input levels to output
/// levels. It tells its preset value about every change of its points.
class vltCurvesChannel {
public:
    /// The knots of a curve in ascending input order with the spline's second derivatives at them.
    struct Spline {
        /// Solves for the spline through the knots, quadratic over the first and the last interval.
        /// Knots that are too few or not strictly increasing are logged and leave no derivatives.
        /// Knots closer together than single precision can solve for (1e-12) become one knot with
        /// their mean output, so that the spline stays finite whatever the stored points.
        static Spline through(std::vector<float> inputs, std::vector<float> outputs);

        /// The output for an input level, limited to 0..1 (0 for anything that is not a number).
        /// Levels outside the knots extrapolate the first or last piece; without derivatives the
        /// curve runs straight between the knots.
        float evaluate(float level) const;

        std::vector<float> inputs;
        std::vector<float> outputs;
        /// Empty when the set-up failed.
        std::vector<float> derivatives;
    };

    /// The identity curve: (0, 0) and (1, 1).
    vltCurvesChannel();
    ~vltCurvesChannel();
    vltCurvesChannel(const vltCurvesChannel&) = delete;
    vltCurvesChannel& operator=(const vltCurvesChannel&) = delete;

    /// A new curve with copies of the points, tied to no preset value. Renders read such a copy while
    /// the original keeps changing.
    std::shared_ptr<vltCurvesChannel> copy() const;

    /// Replaces the points by (0, 0) and (1, 1).
    void setToIdentity();
    /// The points in ascending input order, sorted first when they changed.
    const std::vector<std::shared_ptr<vltCurvesPoint>>& points();
    /// Appends the point and announces the change; nullptr or a point already here is ignored.
    void addPoint(std::shared_ptr<vltCurvesPoint> point);
    /// Removes the point and announces the change; refused while the curve has fewer than 3 points.
    void removePoint(const vltCurvesPoint& point);
    /// Drops every point without announcing it, for a stored curve being read.
    void removeAllPoints();
    /// Whether every point maps its input to itself exactly (true for no points).
    bool isIdentity() const;
    /// A point changed: sort again before the next use and tell the preset value.
    void update();

    /// The spline through the points. Leaves the curve untouched, so it may run on a copy that another
    /// thread reads too; fewer than 2 points are logged and treated as the identity curve.
    Spline setupRawPoints() const;
    /// Maps every entry of the red, then the green, then the blue table through the curve.
    void processFloatLookup(floatLookups& lookups) const;
    /// The curve drawn in rect as 121 points across the whole input range, inset by half a point.
    std::vector<kit::Point> setupPathFittingRect(kit::Rect rect) const;

    std::weak_ptr<vlPresetCurvesValue> presetValue() const { return m_presetValue; }
    void setPresetValue(std::weak_ptr<vlPresetCurvesValue> presetValue) {
        m_presetValue = std::move(presetValue);
    }

    /// "<vltCurvesChannel: address>".
    std::string description() const;

private:
    std::vector<std::shared_ptr<vltCurvesPoint>> m_points;
    bool m_needsToSortPoints = false;
    std::weak_ptr<vlPresetCurvesValue> m_presetValue;
};
