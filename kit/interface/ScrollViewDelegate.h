#pragma once

namespace kit {

class ScrollView;

/// Hears what a scroll view does; every operation does nothing unless overridden.
class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;

    /// The content offset changed, for whatever reason.
    virtual void scrollViewDidScroll(ScrollView&) {}
    /// A finger started moving the content.
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    /// The finger was lifted; willDecelerate says the content keeps moving (gliding, snapping to a page
    /// or bouncing back), to stop with scrollViewDidEndDecelerating.
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    /// An animated setContentOffset or scrollRectToVisible arrived.
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
};

} // namespace kit
