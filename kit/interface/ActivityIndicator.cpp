#include "kit/interface/ActivityIndicator.h"

#include "kit/compositing/KeyframeAnimation.h"
#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"

#include <cairo.h>
#include <cmath>
#include <numbers>

namespace kit {

namespace {

constexpr int spokeCount = 12;
constexpr const char* spinKey = "spin";

} // namespace

ActivityIndicator::ActivityIndicator(Style style)
    : View(Rect(0, 0, diameter, diameter)), m_style(style), m_spokes(std::make_shared<Layer>()) {
    setUserInteractionEnabled(false);
    setHidden(true);
    m_spokes->setFrame(bounds());
    installSpokes();
    layer()->addSublayer(m_spokes);
}

void ActivityIndicator::setStyle(Style style) {
    if (style == m_style)
        return;
    m_style = style;
    installSpokes();
}

void ActivityIndicator::startAnimating() {
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    // A whole turn in twelve steps of a twelfth, so no step is ambiguous about its direction.
    KeyframeAnimation spin("transform");
    std::vector<AnimationValue> turns;
    for (int step = 0; step <= spokeCount; ++step)
        turns.push_back(AffineTransform::rotation(2 * std::numbers::pi * step / spokeCount));
    spin.setValues(std::move(turns));
    spin.setDuration(period);
    spin.setRepeatCount(Animation::repeatForever);
    m_spokes->addAnimation(spin, spinKey);
}

void ActivityIndicator::stopAnimating() {
    if (!m_animating)
        return;
    m_animating = false;
    m_spokes->removeAnimation(spinKey);
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicator::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    if (!m_animating)
        setHidden(hides);
}

Size ActivityIndicator::sizeThatFits(Size) const {
    return Size{diameter, diameter};
}

void ActivityIndicator::layoutSubviews() {
    // The spokes follow the view's size at once; only their turning animates.
    Transaction::begin();
    Transaction::setDisableActions(true);
    m_spokes->setFrame(bounds());
    Transaction::commit();
}

void ActivityIndicator::installSpokes() {
    // The layer may outlive the view, so the drawing holds on to neither.
    std::weak_ptr<Layer> spokes = m_spokes;
    m_spokes->setDrawFunction([spokes, style = m_style](cairo_t* cairo) {
        if (auto layer = spokes.lock())
            drawSpokes(cairo, style, layer->bounds());
    });
}

void ActivityIndicator::drawSpokes(cairo_t* cairo, Style style, const Rect& box) {
    double radius = std::min(box.size.width, box.size.height) / 2;
    double shade = style == Style::white ? 1 : 0.5;
    cairo_translate(cairo, box.midX(), box.midY());
    cairo_set_line_width(cairo, radius * 0.2);
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    // The spoke straight up is the head; those behind it fade, so the ring seems to run clockwise.
    for (int spoke = 0; spoke < spokeCount; ++spoke) {
        cairo_save(cairo);
        cairo_rotate(cairo, -2 * std::numbers::pi * spoke / spokeCount);
        cairo_set_source_rgba(cairo, shade, shade, shade, 1 - 0.7 * spoke / (spokeCount - 1));
        cairo_move_to(cairo, 0, -radius * 0.45);
        cairo_line_to(cairo, 0, -radius * 0.9);
        cairo_stroke(cairo);
        cairo_restore(cairo);
    }
}

} // namespace kit
