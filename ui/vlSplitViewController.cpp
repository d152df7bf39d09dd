/*
 * Hands out the views that every split screen shares. The photo view comes from vlSplitImageView,
 * while the sub view and its holder are each made once, on first request, and kept in function
 * statics. splitView builds its holder from the other two, so asking for it first also makes them.
 */
#include "ui/vlSplitViewController.h"

#include "kit/compositing/Layer.h"
#include "ui/vlSplitImageView.h"
#include "ui/vlSubTransitionView.h"

const std::shared_ptr<vlSplitImageView>& vlSplitViewController::splitImageView() {
    const auto& imageView = vlSplitImageView::view();
    // The photo may reach past its half, under the panel.
    imageView->setClipsToBounds(false);
    // Both the view and its layer are set again on every call, because the photo view comes from
    // vlSplitImageView::view() rather than being made here.
    imageView->layer()->setMasksToBounds(false);
    return imageView;
}

const std::shared_ptr<vlSubTransitionView>& vlSplitViewController::subView() {
    static const std::shared_ptr<vlSubTransitionView> shared = [] {
        // The right half of the 480-wide area: x 240 plus width 240 reaches 480. Clipping keeps a
        // panel that starts one width off to either side out of sight.
        auto made = std::make_shared<vlSubTransitionView>(kit::Rect(240, 0, 240, 320));
        made->setClipsToBounds(true);
        return made;
    }();
    return shared;
}

const std::shared_ptr<kit::View>& vlSplitViewController::splitView() {
    static const std::shared_ptr<kit::View> shared = [] {
        auto made = std::make_shared<kit::View>(kit::Rect(0, 0, 480, 320));
        // Added first, so the photo lies under the sub view and any part of it past x 240 is drawn
        // beneath the panel.
        made->addSubview(splitImageView());
        made->addSubview(subView());
        return made;
    }();
    return shared;
}
