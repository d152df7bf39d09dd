#include "kit/interface/ScrollIndicator.h"

#include "kit/compositing/BasicAnimation.h"
#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"

#include <algorithm>
#include <limits>

namespace kit {

namespace {

constexpr const char* fadeKey = "fade";
/// Above anything a subclass stacks into the scroll view, whatever order it adds it in.
constexpr double indicatorZPosition = std::numeric_limits<double>::max();
constexpr double edgeWidth = 0.5;

/// Changes the indicator's layer without the implicit animations a plain layer in a tree gets.
template <typename Changes> void withoutAnimation(Changes&& changes) {
    Transaction::begin();
    Transaction::setDisableActions(true);
    changes();
    Transaction::commit();
}

} // namespace

ScrollIndicator::ScrollIndicator(Axis axis) : m_axis(axis), m_layer(std::make_shared<Layer>()) {
    m_layer->setZPosition(indicatorZPosition);
    m_layer->setCornerRadius(thickness / 2);
    m_layer->setHidden(true);
    m_layer->setOpacity(0);
    setStyle(IndicatorStyle::standard);
}

ScrollIndicator::~ScrollIndicator() {
    m_layer->removeAllAnimations();
    m_layer->removeFromSuperlayer();
}

void ScrollIndicator::setStyle(IndicatorStyle style) {
    switch (style) {
    case IndicatorStyle::standard:
        m_layer->setBackgroundColor(Color{0, 0, 0, 0.5});
        m_layer->setBorderColor(Color{1, 1, 1, 0.3});
        m_layer->setBorderWidth(edgeWidth);
        break;
    case IndicatorStyle::black:
        m_layer->setBackgroundColor(Color{0, 0, 0, 0.5});
        m_layer->setBorderWidth(0);
        break;
    case IndicatorStyle::white:
        m_layer->setBackgroundColor(Color{1, 1, 1, 0.5});
        m_layer->setBorderWidth(0);
        break;
    }
}

void ScrollIndicator::place(const Rect& track, double fraction, double progress, double overshoot) {
    bool vertical = m_axis == Axis::vertical;
    double trackStart = vertical ? track.minY() : track.minX();
    double trackLength = std::max(0.0, vertical ? track.size.height : track.size.width);
    double length =
        std::min(trackLength, std::max(minimumLength, trackLength * std::clamp(fraction, 0.0, 1.0)));
    if (overshoot > 0)
        length = std::min(length, std::max(minimumPulledLength, length - overshoot));
    double start = trackStart + (trackLength - length) * std::clamp(progress, 0.0, 1.0);
    Rect frame = vertical ? Rect(track.minX(), start, thickness, length)
                          : Rect(start, track.minY(), length, thickness);
    withoutAnimation([&] { m_layer->setFrame(frame); });
}

void ScrollIndicator::show() {
    withoutAnimation([&] {
        m_layer->removeAnimation(fadeKey);
        m_layer->setHidden(false);
        m_layer->setOpacity(1);
    });
}

void ScrollIndicator::fadeOut() {
    if (!isVisible() || m_layer->animation(fadeKey))
        return;
    BasicAnimation fade("opacity");
    fade.setFrom(1.0);
    fade.setTo(0.0);
    fade.setDuration(fadeDuration);
    std::weak_ptr<Layer> weakLayer = m_layer;
    fade.setCompletion([weakLayer](bool finished) {
        // Shown again after the fade ended, it stays.
        if (auto layer = weakLayer.lock(); layer && finished && layer->opacity() == 0)
            layer->setHidden(true);
    });
    withoutAnimation([&] {
        m_layer->setOpacity(0);
        m_layer->addAnimation(fade, fadeKey);
    });
}

void ScrollIndicator::hide() {
    if (!isVisible())
        return;
    withoutAnimation([&] {
        m_layer->removeAnimation(fadeKey);
        m_layer->setOpacity(0);
        m_layer->setHidden(true);
    });
}

bool ScrollIndicator::isVisible() const {
    return !m_layer->isHidden();
}

} // namespace kit
