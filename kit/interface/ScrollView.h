#pragma once

#include "kit/foundation/RunLoop.h"
#include "kit/interface/ScrollIndicator.h"
#include "kit/interface/View.h"

#include <deque>

namespace kit {

class ScrollViewDelegate;

/// Distances in from the edges of a rectangle.
struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

/// A view whose content, larger than itself, a finger moves around. The content offset is the bounds'
/// origin: the point of the content shown at the top left. It stays between the edges of the content,
/// widened by the content inset; a drag may pull it past them with resistance when the view bounces,
/// and it springs back on release. A flick keeps the content gliding, slowing down, on the main run
/// loop's timers, braking hard past an edge and springing back (or stopping at the edge when the view
/// does not bounce); with paging on, a release settles on the nearest page (a page is the view's size),
/// or the next one in the direction of a flick.
///
/// While the content moves, and for a moment after, bars at the right and bottom edges show which part
/// of it is on screen, for each axis along which it is larger than the view.
///
/// The scroll view takes the touches that land on it and those its subviews pass up the chain.
class ScrollView : public View {
public:
    using View::View;
    ~ScrollView() override;

    Size contentSize() const { return m_contentSize; }
    void setContentSize(Size size);
    Point contentOffset() const { return bounds().origin; }
    /// Moves the content, at once or animated (then ending with scrollViewDidEndScrollingAnimation).
    /// An offset outside the range is taken as it is.
    void setContentOffset(Point offset, bool animated = false);
    const EdgeInsets& contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);
    /// The offsets the content rests between.
    Point minimumContentOffset() const;
    Point maximumContentOffset() const;

    ScrollViewDelegate* delegate() const { return m_delegate; }
    /// Not owned; it must outlive the scroll view or be cleared first.
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    bool isScrollEnabled() const { return m_scrollEnabled; }
    /// Off: touches go up the responder chain instead.
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    bool isPagingEnabled() const { return m_pagingEnabled; }
    void setPagingEnabled(bool enabled) { m_pagingEnabled = enabled; }
    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    /// Lets a finger move the content along an axis even when it fits the view.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool always) { m_alwaysBounceVertical = always; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool always) { m_alwaysBounceHorizontal = always; }

    /// Whether a finger is moving the content; read before touchesEnded() it tells a drag from a tap.
    bool isDragging() const { return m_dragging; }
    /// Whether the content moves on its own after a release.
    bool isDecelerating() const { return m_motion == Motion::decelerating || m_motion == Motion::settling; }

    /// Scrolls as little as shows rect (content coordinates) inside the inset area; a rectangle larger
    /// than that area shows from its top left.
    void scrollRectToVisible(const Rect& rect, bool animated);
    /// Moves the content by (dx, dy) points the way a finger dragging it would, within the range.
    void scrollByWheel(double dx, double dy);

    // Scroll indicators.
    IndicatorStyle indicatorStyle() const { return m_indicatorStyle; }
    void setIndicatorStyle(IndicatorStyle style);
    /// The indicators run inside the bounds less these.
    const EdgeInsets& scrollIndicatorInsets() const { return m_scrollIndicatorInsets; }
    void setScrollIndicatorInsets(const EdgeInsets& insets);
    /// Both on by default; off hides the indicator at once.
    bool showsVerticalScrollIndicator() const { return m_showsVerticalScrollIndicator; }
    void setShowsVerticalScrollIndicator(bool shows);
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalScrollIndicator; }
    void setShowsHorizontalScrollIndicator(bool shows);
    /// Shows the indicators for a moment, as a scroll would.
    void flashScrollIndicators();
    /// The indicators' layers: hidden while they do not show.
    const Layer& verticalScrollIndicatorLayer() const { return *m_verticalIndicator.layer(); }
    const Layer& horizontalScrollIndicatorLayer() const { return *m_horizontalIndicator.layer(); }

    /// Follows the first finger; a finger that moves no further than a few points is a tap, which
    /// leaves the content where it is. Public, so that a gesture may hand its touch to the scroll view.
    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    void touchesCancelled(const TouchSet& touches, const TouchEvent& event) override;

    void setFrame(const Rect& frame) override;

protected:
    /// Called whenever the content offset changes, before the delegate hears of it; does nothing unless
    /// overridden.
    virtual void didScroll() {}
    /// The offset nearest to offset within the range the content rests in.
    Point clampedContentOffset(Point offset) const;

private:
    /// How the content moves without a finger: gliding after a flick, easing to a target after a
    /// release (a page, or back inside the edges), or easing to a target that was asked for.
    enum class Motion { none, decelerating, settling, animating };

    struct Sample {
        double time;
        Point offset;
    };

    void moveTo(Point offset);
    /// The offset a drag to offset shows: past the edges with resistance, or held at them.
    Point resisted(Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    /// Whether the content is larger than the view less the content inset.
    bool overflowsHorizontally() const;
    bool overflowsVertically() const;
    /// Where the finger is (or was before its last move), in the view's unscrolled coordinates.
    Point fingerLocation(const Touch& touch, bool previous = false) const;
    bool tracks(const TouchSet& touches) const;
    /// Points per second over the last moves of the drag.
    Point releaseVelocity() const;
    /// The page a release at the current offset with velocity settles on.
    Point pageTarget(Point velocity) const;

    /// The finger that moved the content was lifted (with the velocity it had) or taken away.
    void endTracking(Point velocity);
    void release(Point velocity);
    void startMotion(Motion motion);
    void glideTo(Point target, Motion motion);
    void step();
    /// One step of gliding after a flick, elapsed seconds after the last.
    void decelerate(double elapsed);
    void stopMotion();
    void motionEnded(Motion motion);

    bool showsIndicator(const ScrollIndicator& indicator) const;
    /// Shows the indicators of the axes that scroll, and fades them out a moment after the content rests.
    void showIndicators();
    /// Hides those that should no longer show and places the others.
    void updateIndicators();
    void scheduleIndicatorFade();
    void fadeIndicators();

    Size m_contentSize;
    EdgeInsets m_contentInset;
    ScrollViewDelegate* m_delegate = nullptr;
    bool m_scrollEnabled = true;
    bool m_pagingEnabled = false;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;

    // The finger being followed.
    int m_finger = -1;
    bool m_tracking = false;
    bool m_dragging = false;
    Point m_dragStartLocation;
    Point m_dragStartOffset;
    Point m_dragStartPage;
    std::deque<Sample> m_samples;

    // Moving on its own.
    Motion m_motion = Motion::none;
    TimerHandle m_timer;
    double m_lastStepTime = 0;
    Point m_velocity;
    Point m_glideFrom;
    Point m_glideTo;
    double m_glideStart = 0;

    ScrollIndicator m_verticalIndicator{ScrollIndicator::Axis::vertical};
    ScrollIndicator m_horizontalIndicator{ScrollIndicator::Axis::horizontal};
    IndicatorStyle m_indicatorStyle = IndicatorStyle::standard;
    EdgeInsets m_scrollIndicatorInsets;
    bool m_showsVerticalScrollIndicator = true;
    bool m_showsHorizontalScrollIndicator = true;
    TimerHandle m_indicatorTimer;
};

} // namespace kit
