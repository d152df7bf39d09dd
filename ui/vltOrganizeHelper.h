#pragma once

#include "kit/foundation/RunLoop.h"
#include "kit/graphics/Geometry.h"
#include "kit/interface/TouchEvent.h"

#include <memory>
#include <optional>

class vltClusterLayer;
class vltOrganizeOverlayView;
namespace kit {
class Touch;
class View;
} // namespace kit

/// Follows one touch on the organize overlay and decides what it is:
///
/// | State              | Entered by                               | Left by |
/// |--------------------|------------------------------------------|----------------------------------------------|
/// | undecided          | a touch down on the grid (hold timer on) | a move: grid scroll; the end: a tap
/// toggles  | |                    |                                          | the photo; 0.2 s still on a
/// photo: dragging; | |                    |                                          | 0.2 s off the photos:
/// undecided, no timer    | | table pass-through | a touch down on the left half            | its end or
/// cancel, passed to the table       | | grid scroll        | the first move while undecided           | its
/// end or cancel, passed to the grid        | | dragging           | the hold found a photo | the end drops
/// the photos, a cancel returns   | |                    |                                          | them to
/// the grid                             |
class vltOrganizeHelper : public std::enable_shared_from_this<vltOrganizeHelper> {
public:
    static std::shared_ptr<vltOrganizeHelper> helperWithTouch(const std::shared_ptr<kit::Touch>& touch);

    explicit vltOrganizeHelper(std::shared_ptr<kit::Touch> touch);
    ~vltOrganizeHelper();
    vltOrganizeHelper(const vltOrganizeHelper&) = delete;
    vltOrganizeHelper& operator=(const vltOrganizeHelper&) = delete;

    const std::shared_ptr<kit::Touch>& touch() const { return m_touch; }
    bool dragging() const { return m_dragging; }
    const std::shared_ptr<vltClusterLayer>& clusterLayer() const { return m_clusterLayer; }
    float scrollAmount() const { return m_scrollAmount; }

    void beganWithEvent(const kit::TouchEvent& event);
    void movedWithEvent(const kit::TouchEvent& event);
    void endedWithEvent(const kit::TouchEvent& event);
    void cancelledWithEvent(const kit::TouchEvent& event);

    /// Whether any touch is dragging photos now; drop rows light up under it.
    static bool isDragging();

private:
    kit::Point screenLocation() const;
    kit::Point locationIn(const kit::View& view) const;
    void setupTimer();
    void clearTimer();
    void beginDrag();
    void dragMoved();
    void dragEnded();
    void cleanupDrag();
    void selectItem();
    void setScrollAmount(float amount);
    void scroll();

    std::shared_ptr<kit::Touch> m_touch;
    std::weak_ptr<vltOrganizeOverlayView> m_overlay;
    std::weak_ptr<kit::View> m_bypassView;
    std::optional<kit::TouchEvent> m_startingEvent;
    bool m_dragging = false;
    kit::TimerHandle m_timer;
    kit::TimerHandle m_scrollTimer;
    std::shared_ptr<vltClusterLayer> m_clusterLayer;
    kit::Point m_startingLocation;
    float m_scrollAmount = 0;
};
