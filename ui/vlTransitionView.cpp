#include "ui/vlTransitionView.h"

#include "kit/compositing/KeyframeAnimation.h"
#include "kit/compositing/Layer.h"
#include "kit/compositing/TimingFunction.h"
#include "kit/compositing/Transaction.h"
#include "ui/vlNavigation.h"

namespace {

/// Animations added without a duration of their own take this long; the motion ends at key time 0.2,
/// so the slide moves for 0.3 s and then holds.
constexpr double slideDuration = 1.5;
/// Just after the motion ends.
constexpr double finishDelay = 0.33;
/// The centre of the 320-high landscape area.
constexpr double slideY = 160;

void finishNavigation() {
    if (auto navigation = vlNavigation::navigation())
        navigation->finishAnimation();
}

} // namespace

// Not turned: the window's landscape view already is, so this view lies at its origin.
vlTransitionView::vlTransitionView() : vlTransitionView(kit::Rect(0, 0, 480, 320)) {}

vlTransitionView::vlTransitionView(const kit::Rect& frame) : kit::View(frame) {}

void vlTransitionView::setView(const std::shared_ptr<kit::View>& view,
                               const std::optional<std::string>& transition, bool fromLeft) {
    std::shared_ptr<kit::View> current = m_view.lock();
    if (!view || view == current)
        return;
    // A slide still running here is cut short: its old view is gone from sight at once and the new
    // slide's timer is the one that finishes.
    if (m_finishTimer.isValid()) {
        m_finishTimer.invalidate();
        if (auto previous = m_oldView.lock())
            previous->setHidden(true);
    }
    m_oldView = current;
    m_view = view;
    view->setHidden(false);
    insertAtBottom(view);
    if (!transition) {
        finishNavigation();
        return;
    }

    kit::Transaction::begin();
    kit::Transaction::setAnimationDuration(slideDuration);
    if (current)
        transitionFrom(centrePlace, fromLeft ? rightPlace : leftPlace, *current, *this);
    transitionFrom(fromLeft ? leftPlace : rightPlace, centrePlace, *view, *this);
    kit::Transaction::commit();

    std::weak_ptr<kit::View> weakSelf = weak_from_this();
    m_finishTimer = kit::RunLoop::main().scheduleTimer(finishDelay, false, [weakSelf] {
        if (auto self = std::static_pointer_cast<vlTransitionView>(weakSelf.lock()))
            self->finishAnimation();
        else
            finishNavigation(); // the navigation must not stay busy because this area is gone
    });
}

double vlTransitionView::replacePlace(int place, const kit::View& view, const kit::View& area) {
    const int movingWidth = int(view.frame().size.width);
    const int areaWidth = int(area.bounds().size.width);
    int base = areaWidth / 2;
    if (place == leftPlace)
        base -= areaWidth;
    else if (place == rightPlace)
        base += areaWidth;
    return (movingWidth - areaWidth) / 2 + base;
}

void vlTransitionView::transitionFrom(int from, int to, kit::View& view, const kit::View& area) {
    const double fromX = replacePlace(from, view, area);
    const double toX = replacePlace(to, view, area);
    kit::KeyframeAnimation slide("position");
    slide.setValues({kit::Point{fromX, slideY}, kit::Point{toX, slideY}, kit::Point{toX, slideY}});
    slide.setKeyTimes({0, 0.2, 1.0});
    slide.setTimingFunctions({kit::TimingFunction::easeIn()});
    view.layer()->addAnimation(slide, "position");
}

void vlTransitionView::finishAnimation() {
    if (auto old = m_oldView.lock())
        old->setHidden(true);
    finishNavigation();
}

void vlTransitionView::insertAtBottom(const std::shared_ptr<kit::View>& view) {
    insertSubview(view, 0);
}
