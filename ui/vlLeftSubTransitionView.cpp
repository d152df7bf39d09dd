/*
 * Makes the one transition area over the left half of split screens, and lets the shared photo
 * view be the view it shows without moving it in. sharedView builds and sets up the instance on
 * first call. setup stacks the area directly above the photo view. nextResponder and hitTest pass
 * touches on the bare area to the photo view while that view is shown.
 */
#include "ui/vlLeftSubTransitionView.h"

#include "ui/vlSplitImageView.h"

const std::shared_ptr<vlLeftSubTransitionView>& vlLeftSubTransitionView::sharedView() {
    static const std::shared_ptr<vlLeftSubTransitionView> shared = [] {
        auto made = std::make_shared<vlLeftSubTransitionView>(kit::Rect(0, 0, 240, 320));
        made->setup();
        return made;
    }();
    return shared;
}

vlLeftSubTransitionView::vlLeftSubTransitionView(const kit::Rect& frame) : vlSubTransitionView(frame) {}

void vlLeftSubTransitionView::setup() {
    setBackgroundColor(kit::Color{0, 0, 0, 0});
    setClipsToBounds(true);
    m_imageView = vlSplitImageView::view();
    adoptView(m_imageView);
    if (kit::View* holder = m_imageView->superview())
        holder->insertSubviewAbove(shared_from_this(), m_imageView.get());
}

kit::Responder* vlLeftSubTransitionView::nextResponder() const {
    return view() == m_imageView ? m_imageView.get() : nullptr;
}

kit::View* vlLeftSubTransitionView::hitTest(kit::Point point) {
    kit::View* hit = vlSubTransitionView::hitTest(point);
    // A touch on the area itself, and not on a view inside it, becomes no hit, so the photo view
    // beneath takes it.
    return hit == this && view() == m_imageView ? nullptr : hit;
}

void vlLeftSubTransitionView::insertAtBottom(const std::shared_ptr<kit::View>& view) {
    // The photo view belongs to the split view; it is only shown through this area, never moved in.
    if (view != m_imageView)
        vlTransitionView::insertAtBottom(view);
}
