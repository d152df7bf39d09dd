#pragma once

#include "kit/graphics/Picture.h"
#include "kit/interface/Control.h"

#include <memory>

namespace kit {

/// Picks a value in a range by dragging a thumb along a track, with an optional picture at each end.
/// A finger that lands on the track or the thumb takes the value to itself and drags it from there,
/// however far it strays. Its targets hear the touch events of every control, and valueChanged whenever
/// the finger moves the value (never for setValue()).
class Slider : public Control {
public:
    static constexpr double thumbDiameter = 21;
    static constexpr double trackHeight = 4;
    /// How long setValue(value, true) takes to move the thumb.
    static constexpr double valueAnimationDuration = 0.2;

    explicit Slider(const Rect& frame);

    double minimum() const { return m_minimum; }
    /// Raises the maximum to it when it is below, and brings the value into the new range.
    void setMinimum(double minimum);
    double maximum() const { return m_maximum; }
    /// Lowers the minimum to it when it is above, and brings the value into the new range.
    void setMaximum(double maximum);
    double value() const { return m_value; }
    /// Clamps the value into the range; animated slides the thumb there instead of moving it at once.
    void setValue(double value, bool animated = false);

    /// Drawn fitted into its rectangle at the left end of the bounds; the track starts after it.
    const PicturePtr& minimumValueImage() const { return m_minimumValueImage; }
    void setMinimumValueImage(PicturePtr image);
    /// Drawn fitted into its rectangle at the right end of the bounds; the track ends before it.
    const PicturePtr& maximumValueImage() const { return m_maximumValueImage; }
    void setMaximumValueImage(PicturePtr image);

    /// The thumb's layer, which moves over the track without the track being drawn again.
    const std::shared_ptr<Layer>& thumbLayer() const { return m_thumb; }
    /// Where the track runs, in bounds coordinates.
    Rect trackRect() const;

    void touchesBegan(const TouchSet& touches, const TouchEvent& event) override;
    void touchesMoved(const TouchSet& touches, const TouchEvent& event) override;
    void touchesEnded(const TouchSet& touches, const TouchEvent& event) override;
    /// Ends tracking without an up event.
    using Control::touchesCancelled;

protected:
    /// Where the end pictures are drawn: at their own size, centred on the bounds' middle line, against
    /// the left and the right edge.
    virtual Rect minimumValueImageRectForBounds(const Rect& bounds) const;
    virtual Rect maximumValueImageRectForBounds(const Rect& bounds) const;

    void draw(cairo_t* cairo, const Rect& rect) override;
    void layoutSubviews() override;

private:
    /// The thumb's centre for the current value.
    Point thumbCenter() const;
    void placeThumb(bool animated);
    /// Moves the value to the tracked finger and tells the targets when it changed.
    void track(const TouchSet& touches);

    double m_minimum = 0;
    double m_maximum = 1;
    double m_value = 0;
    PicturePtr m_minimumValueImage;
    PicturePtr m_maximumValueImage;
    std::shared_ptr<Layer> m_thumb;
};

} // namespace kit
