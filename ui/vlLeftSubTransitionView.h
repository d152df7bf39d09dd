#pragma once

#include "ui/vlSubTransitionView.h"

class vlSplitImageView;

/// A transition area laid over the left half of split screens, directly above the shared photo view.
/// While it shows the photo view itself, touches on it reach the photo; the photo view never moves
/// into it.
class vlLeftSubTransitionView : public vlSubTransitionView {
public:
    /// The shared instance, made and set up on first call. (view() is the view it shows.)
    static const std::shared_ptr<vlLeftSubTransitionView>& sharedView();

    explicit vlLeftSubTransitionView(const kit::Rect& frame);

    /// Clear and clipping; shows the shared photo view and lies directly above it in its superview
    /// (when it has one).
    void setup();
    const std::shared_ptr<vlSplitImageView>& imageView() const { return m_imageView; }

    /// The photo view while it is the one shown, else none.
    kit::Responder* nextResponder() const override;
    /// While the photo is shown, touches that land on no panel pass to the photo view beneath, so what
    /// lies over the photo (the album screen's open panel) takes its own.
    kit::View* hitTest(kit::Point point) override;

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override {}
    void insertAtBottom(const std::shared_ptr<kit::View>& view) override;

private:
    std::shared_ptr<vlSplitImageView> m_imageView;
};
