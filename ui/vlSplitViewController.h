#pragma once

#include "ui/vlViewController.h"

#include <memory>

class vlSplitImageView;
class vlSubTransitionView;

/// A screen whose left half is the shared photo and whose right half shows its own 240-wide panel
/// (its view) in the shared sub view. When one split screen follows another only the panel slides.
class vlSplitViewController : public vlViewController {
public:
    bool isSplitViewController() const override { return true; }
    /// Only portrait (status bar orientation 1).
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation == 1; }

    /// The shared photo view, (0, 0, 241, 320), not clipping what it holds.
    static const std::shared_ptr<vlSplitImageView>& splitImageView();
    /// The shared right half, (240, 0, 240, 320), where the panels slide.
    static const std::shared_ptr<vlSubTransitionView>& subView();
    /// The shared 480 x 320 holder of the photo view and, above it, the sub view; what slides in the
    /// main area.
    static const std::shared_ptr<kit::View>& splitView();
};
