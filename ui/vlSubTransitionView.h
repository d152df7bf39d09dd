#pragma once

#include "ui/vlTransitionView.h"

/// The right half of a split screen, where the screen's own panel slides: a darkened area with a
/// faint left edge.
class vlSubTransitionView : public vlTransitionView {
public:
    explicit vlSubTransitionView(const kit::Rect& frame);

protected:
    void draw(cairo_t* cairo, const kit::Rect& rect) override;
};
