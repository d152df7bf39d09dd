#pragma once

#include "kit/graphics/Geometry.h"

#include <memory>

namespace kit {

class Layer;

/// How a scroll view's indicators look: black with a faint white edge, to show on any content; plain
/// black, for light content; or white, for dark content.
enum class IndicatorStyle { standard, black, white };

/// One of a scroll view's bars that show which part of the content is on screen: a layer, so it never
/// takes touches and is no part of the view tree, kept above every other sublayer of the scroll view.
/// It shows at once and fades out when told; faded out, it is hidden and costs nothing to composite.
class ScrollIndicator {
public:
    enum class Axis { vertical, horizontal };

    static constexpr double thickness = 3;
    /// The distance from the edge of the scroll view, and from the ends of its track.
    static constexpr double margin = 2;
    /// The shortest bar while the content is inside its range...
    static constexpr double minimumLength = 36;
    /// ...and while it is pulled past an edge.
    static constexpr double minimumPulledLength = 7;
    static constexpr double fadeDuration = 0.3;

    explicit ScrollIndicator(Axis axis);
    ~ScrollIndicator();
    ScrollIndicator(const ScrollIndicator&) = delete;
    ScrollIndicator& operator=(const ScrollIndicator&) = delete;

    const std::shared_ptr<Layer>& layer() const { return m_layer; }
    Axis axis() const { return m_axis; }

    void setStyle(IndicatorStyle style);

    /// Places the bar in track, a rectangle thickness wide along the axis: as long as fraction (visible
    /// over content length) of the track, at progress (0 at the start of the range, 1 at its end), and
    /// shorter by overshoot, the distance the content is pulled past an edge.
    void place(const Rect& track, double fraction, double progress, double overshoot);

    /// Shows the bar at full opacity, ending a fade.
    void show();
    /// Fades the bar out, then hides it.
    void fadeOut();
    /// Hides the bar at once.
    void hide();
    /// Whether the bar shows, or is fading out.
    bool isVisible() const;

private:
    Axis m_axis;
    std::shared_ptr<Layer> m_layer;
};

} // namespace kit
