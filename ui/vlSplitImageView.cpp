#include "ui/vlSplitImageView.h"

const std::shared_ptr<vlSplitImageView>& vlSplitImageView::view() {
    static const std::shared_ptr<vlSplitImageView> shared = [] {
        auto made = std::make_shared<vlSplitImageView>(kit::Rect(0, 0, 241, 320));
        made->setPagingEnabled(true);
        return made;
    }();
    return shared;
}
