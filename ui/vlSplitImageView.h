#pragma once

#include "kit/interface/ScrollView.h"

#include <memory>

/// The photo on the left half of split screens, shared by all of them: a horizontally paging scroll
/// view. The strip of photos it pages through is added by the photo screens; this is the shared view
/// alone.
class vlSplitImageView : public kit::ScrollView {
public:
    /// The shared instance, 241 x 320 at the origin, made on first call.
    static const std::shared_ptr<vlSplitImageView>& view();

    using kit::ScrollView::ScrollView;
};
