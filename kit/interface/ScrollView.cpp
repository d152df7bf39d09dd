#include "kit/interface/ScrollView.h"

#include "kit/compositing/Layer.h"
#include "kit/compositing/TimingFunction.h"
#include "kit/foundation/Clock.h"
#include "kit/interface/ScrollViewDelegate.h"
#include "kit/interface/Touch.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

constexpr double frameInterval = 1.0 / 60;
/// Gliding keeps this much of its speed per millisecond.
constexpr double decelerationPerMillisecond = 0.998;
/// Past an edge, gliding keeps this much of its speed per second.
constexpr double edgeDecelerationPerSecond = 1e-6;
/// Below this speed (points per second) gliding stops, or never starts.
constexpr double restingSpeed = 10;
/// A release this fast (points per second) turns to the next page rather than the nearest.
constexpr double pageFlickSpeed = 200;
/// How far back the release velocity looks.
constexpr double velocityWindow = 0.1;
constexpr double settleDuration = 0.3;
/// How far a finger moves before a touch stops being a tap and drags the content.
constexpr double dragThreshold = 4;
/// How much of a pull past the edge the content follows.
constexpr double edgeResistance = 0.5;
/// How long the indicators stay after the content comes to rest.
constexpr double indicatorFadeDelay = 0.5;

double clampedTo(double value, double low, double high) {
    return std::max(low, std::min(value, high));
}

double pastEdge(double value, double low, double high, bool bounces) {
    if (!bounces)
        return clampedTo(value, low, high);
    if (value < low)
        return low - (low - value) * edgeResistance;
    if (value > high)
        return high + (value - high) * edgeResistance;
    return value;
}

/// The page index, along one axis, that a release at fraction page settles on.
double targetPage(double page, double startPage, double speed) {
    double target = std::round(page);
    if (speed > pageFlickSpeed)
        target = std::floor(page) + 1;
    else if (speed < -pageFlickSpeed)
        target = std::ceil(page) - 1;
    // One flick turns one page at most.
    return clampedTo(target, startPage - 1, startPage + 1);
}

/// Where offset lies between low and high, from 0 to 1.
double progressIn(double offset, double low, double high) {
    return high > low ? clampedTo((offset - low) / (high - low), 0, 1) : 0;
}

/// How far offset lies outside low to high.
double overshootOf(double offset, double low, double high) {
    return std::max({0.0, low - offset, offset - high});
}

} // namespace

ScrollView::~ScrollView() {
    m_timer.invalidate();
    m_indicatorTimer.invalidate();
}

void ScrollView::setContentSize(Size size) {
    m_contentSize = size;
    updateIndicators();
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (animated) {
        if (offset != contentOffset())
            glideTo(offset, Motion::animating);
        return;
    }
    stopMotion();
    moveTo(offset);
}

void ScrollView::setContentInset(const EdgeInsets& inset) {
    m_contentInset = inset;
    updateIndicators();
}

void ScrollView::setFrame(const Rect& frame) {
    View::setFrame(frame);
    updateIndicators();
}

Point ScrollView::minimumContentOffset() const {
    return Point{-m_contentInset.left, -m_contentInset.top};
}

Point ScrollView::maximumContentOffset() const {
    Point minimum = minimumContentOffset();
    Size size = bounds().size;
    return Point{std::max(minimum.x, m_contentSize.width + m_contentInset.right - size.width),
                 std::max(minimum.y, m_contentSize.height + m_contentInset.bottom - size.height)};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    Point offset = contentOffset();
    Size size = bounds().size;
    auto axis = [](double offset, double low, double high, double insetLow, double insetHigh, double length) {
        double visibleLow = offset + insetLow;
        double visibleHigh = offset + length - insetHigh;
        if (low < visibleLow || high - low > visibleHigh - visibleLow)
            return low - insetLow;
        if (high > visibleHigh)
            return high - length + insetHigh;
        return offset;
    };
    Point target{
        axis(offset.x, rect.minX(), rect.maxX(), m_contentInset.left, m_contentInset.right, size.width),
        axis(offset.y, rect.minY(), rect.maxY(), m_contentInset.top, m_contentInset.bottom, size.height)};
    setContentOffset(clampedContentOffset(target), animated);
}

void ScrollView::scrollByWheel(double dx, double dy) {
    if (!m_scrollEnabled || m_tracking)
        return;
    stopMotion();
    Point offset = contentOffset();
    if (canScrollHorizontally())
        offset.x -= dx;
    if (canScrollVertically())
        offset.y -= dy;
    moveTo(clampedContentOffset(offset));
}

// Following a finger

void ScrollView::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    if (!m_scrollEnabled || m_tracking) {
        View::touchesBegan(touches, event);
        return;
    }
    const Touch& touch = *touches.front();
    stopMotion();
    m_finger = touch.finger();
    m_tracking = true;
    m_dragging = false;
    // A touch handed over by another view on its first move starts where it went down.
    m_dragStartLocation =
        touch.phase() == Touch::Phase::began ? fingerLocation(touch) : fingerLocation(touch, true);
    m_dragStartOffset = contentOffset();
    Size size = bounds().size;
    m_dragStartPage = Point{size.width > 0 ? std::round(m_dragStartOffset.x / size.width) : 0,
                            size.height > 0 ? std::round(m_dragStartOffset.y / size.height) : 0};
    m_samples = {Sample{touch.timestamp(), m_dragStartOffset}};
}

void ScrollView::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    if (!tracks(touches)) {
        View::touchesMoved(touches, event);
        return;
    }
    const Touch& touch = *touches.front();
    Point location = fingerLocation(touch);
    if (!m_dragging) {
        double moved = std::hypot(location.x - m_dragStartLocation.x, location.y - m_dragStartLocation.y);
        if (moved <= dragThreshold)
            return;
        m_dragging = true;
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(*this);
    }
    Point target = m_dragStartOffset;
    if (canScrollHorizontally())
        target.x -= location.x - m_dragStartLocation.x;
    if (canScrollVertically())
        target.y -= location.y - m_dragStartLocation.y;
    moveTo(resisted(target));
    m_samples.push_back(Sample{touch.timestamp(), contentOffset()});
    while (m_samples.size() > 2 && m_samples.front().time < touch.timestamp() - velocityWindow)
        m_samples.pop_front();
}

void ScrollView::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    if (!tracks(touches)) {
        View::touchesEnded(touches, event);
        return;
    }
    endTracking(releaseVelocity());
}

void ScrollView::touchesCancelled(const TouchSet& touches, const TouchEvent& event) {
    if (!tracks(touches)) {
        View::touchesCancelled(touches, event);
        return;
    }
    endTracking(Point{});
}

void ScrollView::endTracking(Point velocity) {
    m_tracking = false;
    scheduleIndicatorFade();
    if (!m_dragging)
        return;
    m_dragging = false;
    release(velocity);
}

bool ScrollView::tracks(const TouchSet& touches) const {
    return m_tracking && !touches.empty() && touches.front()->finger() == m_finger;
}

Point ScrollView::fingerLocation(const Touch& touch, bool previous) const {
    // In the view's own coordinates before scrolling, which the drag itself does not move.
    Point location = previous ? touch.previousLocationInView(this) : touch.locationInView(this);
    Point offset = contentOffset();
    return Point{location.x - offset.x, location.y - offset.y};
}

Point ScrollView::releaseVelocity() const {
    const Sample& first = m_samples.front();
    const Sample& last = m_samples.back();
    double elapsed = last.time - first.time;
    if (elapsed <= 0)
        return Point{};
    return Point{(last.offset.x - first.offset.x) / elapsed, (last.offset.y - first.offset.y) / elapsed};
}

Point ScrollView::pageTarget(Point velocity) const {
    Point offset = contentOffset();
    Size size = bounds().size;
    Point target = offset;
    if (canScrollHorizontally() && size.width > 0)
        target.x = targetPage(offset.x / size.width, m_dragStartPage.x, velocity.x) * size.width;
    if (canScrollVertically() && size.height > 0)
        target.y = targetPage(offset.y / size.height, m_dragStartPage.y, velocity.y) * size.height;
    return clampedContentOffset(target);
}

void ScrollView::release(Point velocity) {
    Point offset = contentOffset();
    if (!canScrollHorizontally())
        velocity.x = 0;
    if (!canScrollVertically())
        velocity.y = 0;
    Point target = m_pagingEnabled ? pageTarget(velocity) : clampedContentOffset(offset);
    bool glides = !m_pagingEnabled && target == offset && std::hypot(velocity.x, velocity.y) > restingSpeed;
    bool willDecelerate = glides || target != offset;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, willDecelerate);
    if (glides) {
        m_velocity = velocity;
        startMotion(Motion::decelerating);
    } else if (target != offset) {
        glideTo(target, Motion::settling);
    }
}

// Moving on its own

void ScrollView::startMotion(Motion motion) {
    stopMotion();
    m_motion = motion;
    m_lastStepTime = currentClock().now();
    m_timer = RunLoop::main().scheduleTimer(frameInterval, true, [this] { step(); });
}

void ScrollView::glideTo(Point target, Motion motion) {
    m_glideFrom = contentOffset();
    m_glideTo = target;
    startMotion(motion);
    m_glideStart = m_lastStepTime;
}

void ScrollView::step() {
    double now = currentClock().now();
    double elapsed = now - m_lastStepTime;
    m_lastStepTime = now;
    Motion motion = m_motion;
    if (motion == Motion::decelerating) {
        decelerate(elapsed);
        return;
    }
    double progress = (now - m_glideStart) / settleDuration;
    if (progress >= 1) {
        stopMotion();
        moveTo(m_glideTo);
        motionEnded(motion);
        return;
    }
    double eased = TimingFunction::easeOut().valueAt(progress);
    moveTo(Point{m_glideFrom.x + (m_glideTo.x - m_glideFrom.x) * eased,
                 m_glideFrom.y + (m_glideTo.y - m_glideFrom.y) * eased});
}

void ScrollView::decelerate(double elapsed) {
    Point offset = contentOffset();
    Point next{offset.x + m_velocity.x * elapsed, offset.y + m_velocity.y * elapsed};
    Point inside = clampedContentOffset(next);
    double decay = std::pow(decelerationPerMillisecond, elapsed * 1000);
    // Past an edge the content brakes hard, when it bounces, and stops dead when it does not.
    double edgeDecay = m_bounces ? std::pow(edgeDecelerationPerSecond, elapsed) : 0;
    m_velocity.x *= inside.x == next.x ? decay : edgeDecay;
    m_velocity.y *= inside.y == next.y ? decay : edgeDecay;
    moveTo(m_bounces ? next : inside);
    if (std::hypot(m_velocity.x, m_velocity.y) >= restingSpeed)
        return;
    if (contentOffset() != clampedContentOffset(contentOffset())) {
        glideTo(clampedContentOffset(contentOffset()), Motion::settling);
        return;
    }
    stopMotion();
    motionEnded(Motion::decelerating);
}

void ScrollView::stopMotion() {
    m_timer.invalidate();
    m_motion = Motion::none;
}

void ScrollView::motionEnded(Motion motion) {
    scheduleIndicatorFade();
    if (!m_delegate)
        return;
    if (motion == Motion::animating)
        m_delegate->scrollViewDidEndScrollingAnimation(*this);
    else
        m_delegate->scrollViewDidEndDecelerating(*this);
}

// Offsets

void ScrollView::moveTo(Point offset) {
    if (offset == contentOffset())
        return;
    setBounds(Rect(offset, bounds().size));
    showIndicators();
    didScroll();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
}

Point ScrollView::clampedContentOffset(Point offset) const {
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    return Point{clampedTo(offset.x, minimum.x, maximum.x), clampedTo(offset.y, minimum.y, maximum.y)};
}

Point ScrollView::resisted(Point offset) const {
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    return Point{pastEdge(offset.x, minimum.x, maximum.x, m_bounces),
                 pastEdge(offset.y, minimum.y, maximum.y, m_bounces)};
}

bool ScrollView::canScrollHorizontally() const {
    return m_alwaysBounceHorizontal || overflowsHorizontally();
}

bool ScrollView::canScrollVertically() const {
    return m_alwaysBounceVertical || overflowsVertically();
}

bool ScrollView::overflowsHorizontally() const {
    return maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::overflowsVertically() const {
    return maximumContentOffset().y > minimumContentOffset().y;
}

// Indicators

void ScrollView::setIndicatorStyle(IndicatorStyle style) {
    m_indicatorStyle = style;
    m_verticalIndicator.setStyle(style);
    m_horizontalIndicator.setStyle(style);
}

void ScrollView::setScrollIndicatorInsets(const EdgeInsets& insets) {
    m_scrollIndicatorInsets = insets;
    updateIndicators();
}

void ScrollView::setShowsVerticalScrollIndicator(bool shows) {
    m_showsVerticalScrollIndicator = shows;
    updateIndicators();
}

void ScrollView::setShowsHorizontalScrollIndicator(bool shows) {
    m_showsHorizontalScrollIndicator = shows;
    updateIndicators();
}

void ScrollView::flashScrollIndicators() {
    showIndicators();
}

bool ScrollView::showsIndicator(const ScrollIndicator& indicator) const {
    if (indicator.axis() == ScrollIndicator::Axis::vertical)
        return m_showsVerticalScrollIndicator && overflowsVertically();
    return m_showsHorizontalScrollIndicator && overflowsHorizontally();
}

void ScrollView::showIndicators() {
    for (ScrollIndicator* indicator : {&m_verticalIndicator, &m_horizontalIndicator}) {
        if (!showsIndicator(*indicator))
            continue;
        if (indicator->layer()->superlayer() != layer().get())
            layer()->addSublayer(indicator->layer());
        indicator->show();
    }
    updateIndicators();
    scheduleIndicatorFade();
}

void ScrollView::updateIndicators() {
    for (ScrollIndicator* indicator : {&m_verticalIndicator, &m_horizontalIndicator})
        if (!showsIndicator(*indicator))
            indicator->hide();
    bool vertical = m_verticalIndicator.isVisible();
    bool horizontal = m_horizontalIndicator.isVisible();
    if (!vertical && !horizontal)
        return;

    constexpr double thickness = ScrollIndicator::thickness;
    constexpr double margin = ScrollIndicator::margin;
    // In the view's bounds, which move with the content, so the bars stay put on screen.
    Rect shown = bounds();
    const EdgeInsets& insets = m_scrollIndicatorInsets;
    Rect area(shown.minX() + insets.left, shown.minY() + insets.top,
              shown.size.width - insets.left - insets.right, shown.size.height - insets.top - insets.bottom);
    // With both showing, each leaves the corner to the other.
    double corner = vertical && horizontal ? thickness + margin : 0;
    Point offset = contentOffset();
    Point minimum = minimumContentOffset();
    Point maximum = maximumContentOffset();
    if (vertical) {
        Rect track(area.maxX() - margin - thickness, area.minY() + margin, thickness,
                   area.size.height - 2 * margin - corner);
        double visible = shown.size.height - m_contentInset.top - m_contentInset.bottom;
        m_verticalIndicator.place(track, visible / m_contentSize.height,
                                  progressIn(offset.y, minimum.y, maximum.y),
                                  overshootOf(offset.y, minimum.y, maximum.y));
    }
    if (horizontal) {
        Rect track(area.minX() + margin, area.maxY() - margin - thickness,
                   area.size.width - 2 * margin - corner, thickness);
        double visible = shown.size.width - m_contentInset.left - m_contentInset.right;
        m_horizontalIndicator.place(track, visible / m_contentSize.width,
                                    progressIn(offset.x, minimum.x, maximum.x),
                                    overshootOf(offset.x, minimum.x, maximum.x));
    }
}

void ScrollView::scheduleIndicatorFade() {
    m_indicatorTimer.invalidate();
    m_indicatorTimer = RunLoop::main().scheduleTimer(indicatorFadeDelay, false, [this] { fadeIndicators(); });
}

void ScrollView::fadeIndicators() {
    // Content that still moves, or is held, keeps them; its coming to rest asks again.
    if (m_tracking || m_motion != Motion::none)
        return;
    m_verticalIndicator.fadeOut();
    m_horizontalIndicator.fadeOut();
}

} // namespace kit
