#include "kit/interface/Slider.h"

#include "kit/graphics/RoundedRect.h"

#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"
#include "kit/interface/Touch.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace kit {

namespace {

const Color trackColor{0.45, 0.45, 0.45, 1};
const Color thumbFillColor{0.96, 0.96, 0.96, 1};
const Color thumbEdgeColor{0.35, 0.35, 0.35, 1};
/// Between an end picture and the track.
constexpr double imageGap = 4;

void setColor(cairo_t* cairo, const Color& color) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
}

void drawPictureFitted(cairo_t* cairo, const Picture& picture, const Rect& square) {
    Size size = picture.size();
    if (!(size.width > 0) || !(size.height > 0))
        return;
    double scale = std::min(square.size.width / size.width, square.size.height / size.height);
    cairo_save(cairo);
    cairo_translate(cairo, square.midX() - size.width * scale / 2, square.midY() - size.height * scale / 2);
    cairo_scale(cairo, scale, scale);
    cairo_set_source_surface(cairo, picture.surface(), 0, 0);
    cairo_paint(cairo);
    cairo_restore(cairo);
}

Size pictureSize(const PicturePtr& picture) {
    return picture ? picture->size() : Size{};
}

void drawThumb(cairo_t* cairo) {
    double radius = Slider::thumbDiameter / 2;
    cairo_arc(cairo, radius, radius, radius - 0.5, 0, 2 * M_PI);
    setColor(cairo, thumbFillColor);
    cairo_fill_preserve(cairo);
    setColor(cairo, thumbEdgeColor);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}

} // namespace

Slider::Slider(const Rect& frame) : Control(frame), m_thumb(std::make_shared<Layer>()) {
    m_thumb->setBounds(Rect(0, 0, thumbDiameter, thumbDiameter));
    m_thumb->setDrawFunction(drawThumb);
    layer()->addSublayer(m_thumb);
    placeThumb(false);
    setNeedsDisplay();
}

// Value

void Slider::setMinimum(double minimum) {
    m_minimum = minimum;
    m_maximum = std::max(m_maximum, minimum);
    setValue(m_value);
}

void Slider::setMaximum(double maximum) {
    m_maximum = maximum;
    m_minimum = std::min(m_minimum, maximum);
    setValue(m_value);
}

void Slider::setValue(double value, bool animated) {
    if (std::isnan(value))
        return;
    m_value = std::clamp(value, m_minimum, m_maximum);
    placeThumb(animated);
}

void Slider::setMinimumValueImage(PicturePtr image) {
    m_minimumValueImage = std::move(image);
    setNeedsDisplay();
    placeThumb(false);
}

void Slider::setMaximumValueImage(PicturePtr image) {
    m_maximumValueImage = std::move(image);
    setNeedsDisplay();
    placeThumb(false);
}

// Geometry

Rect Slider::minimumValueImageRectForBounds(const Rect& bounds) const {
    Size size = pictureSize(m_minimumValueImage);
    return Rect(bounds.minX(), bounds.midY() - size.height / 2, size.width, size.height);
}

Rect Slider::maximumValueImageRectForBounds(const Rect& bounds) const {
    Size size = pictureSize(m_maximumValueImage);
    return Rect(bounds.maxX() - size.width, bounds.midY() - size.height / 2, size.width, size.height);
}

Rect Slider::trackRect() const {
    Rect rect = bounds();
    double left = m_minimumValueImage ? minimumValueImageRectForBounds(rect).maxX() + imageGap : rect.minX();
    double right = m_maximumValueImage ? maximumValueImageRectForBounds(rect).minX() - imageGap : rect.maxX();
    return Rect(left, rect.midY() - trackHeight / 2, std::max(0.0, right - left), trackHeight);
}

Point Slider::thumbCenter() const {
    Rect track = trackRect();
    double travel = std::max(0.0, track.size.width - thumbDiameter);
    double span = m_maximum - m_minimum;
    double fraction = span > 0 ? (m_value - m_minimum) / span : 0;
    return Point{track.minX() + thumbDiameter / 2 + fraction * travel, bounds().midY()};
}

void Slider::placeThumb(bool animated) {
    Transaction::begin();
    Transaction::setDisableActions(!animated);
    Transaction::setAnimationDuration(valueAnimationDuration);
    m_thumb->setPosition(thumbCenter());
    Transaction::commit();
}

void Slider::layoutSubviews() {
    placeThumb(false);
}

// Tracking

void Slider::touchesBegan(const TouchSet& touches, const TouchEvent& event) {
    Point point = touches.front()->locationInView(this);
    Rect rail = trackRect();
    if (point.x < rail.minX() || point.x > rail.maxX())
        return;
    Control::touchesBegan(touches, event);
    track(touches);
}

void Slider::touchesMoved(const TouchSet& touches, const TouchEvent& event) {
    Control::touchesMoved(touches, event);
    track(touches);
}

void Slider::touchesEnded(const TouchSet& touches, const TouchEvent& event) {
    // Where the finger is lifted is the value it leaves behind, reported before the lift itself.
    track(touches);
    Control::touchesEnded(touches, event);
}

void Slider::track(const TouchSet& touches) {
    // Also stops when a target switched the slider off in the middle of a touch.
    if (!isTracking())
        return;
    Rect rail = trackRect();
    double travel = rail.size.width - thumbDiameter;
    if (!(travel > 0))
        return;
    double x = touches.front()->locationInView(this).x;
    double fraction = std::clamp((x - rail.minX() - thumbDiameter / 2) / travel, 0.0, 1.0);
    double old = m_value;
    setValue(m_minimum + fraction * (m_maximum - m_minimum));
    if (m_value != old)
        sendActions(ControlEvent::valueChanged);
}

// Drawing

void Slider::draw(cairo_t* cairo, const Rect&) {
    if (m_minimumValueImage)
        drawPictureFitted(cairo, *m_minimumValueImage, minimumValueImageRectForBounds(bounds()));
    if (m_maximumValueImage)
        drawPictureFitted(cairo, *m_maximumValueImage, maximumValueImageRectForBounds(bounds()));
    Rect track = trackRect();
    if (track.isEmpty())
        return;
    addRoundedRect(cairo, track, trackHeight / 2);
    setColor(cairo, trackColor);
    cairo_fill(cairo);
}

} // namespace kit
