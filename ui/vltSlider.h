#pragma once

#include "kit/interface/Slider.h"

/// The inspector's slider: each end picture fills a square as tall as the slider, one point above its
/// top, so that pictures of any size line up with the track.
class vltSlider : public kit::Slider {
public:
    using kit::Slider::Slider;

protected:
    kit::Rect minimumValueImageRectForBounds(const kit::Rect& bounds) const override;
    kit::Rect maximumValueImageRectForBounds(const kit::Rect& bounds) const override;
};
