#include "ui/vltItemIconLayer.h"

#include "kit/compositing/BasicAnimation.h"

#include <cairo.h>
#include <cstdlib>

namespace {

constexpr const char* jiggleRotationKey = "jiggle rotation";
constexpr const char* jiggleTranslationKey = "jiggle translation";

/// A uniform draw from [0, 1].
double randomFraction() {
    return std::rand() / 2147483647.0;
}

std::shared_ptr<kit::BasicAnimation> wobbleAnimation() {
    auto wobble = std::make_shared<kit::BasicAnimation>("transform");
    wobble->setFrom(kit::AffineTransform::rotation(-0.08));
    wobble->setTo(kit::AffineTransform::rotation(0.08));
    wobble->setDuration(1.0 / 7);
    wobble->setAutoreverses(true);
    wobble->setRepeatCount(kit::Animation::repeatForever);
    wobble->setTimingFunction(kit::TimingFunction::linear());
    wobble->setTimeOffset(randomFraction());
    return wobble;
}

void drawPicture(cairo_t* cairo, const kit::Picture& picture, kit::Size size, double alpha) {
    cairo_save(cairo);
    cairo_rectangle(cairo, 0, 0, size.width, size.height);
    cairo_clip(cairo);
    cairo_scale(cairo, size.width / picture.size().width, size.height / picture.size().height);
    cairo_set_source_surface(cairo, picture.surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cairo), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cairo, alpha);
    cairo_restore(cairo);
}

} // namespace

vltItemIconLayer::vltItemIconLayer(const vltItemPtr& item) : m_item(item) {
    setNeedsDisplay();
}

void vltItemIconLayer::setPicture(kit::PicturePtr picture) {
    if (picture == m_picture)
        return;
    m_picture = std::move(picture);
    setNeedsDisplay();
}

void vltItemIconLayer::setJiggle(bool jiggle) {
    if (jiggle == m_jiggle)
        return;
    m_jiggle = jiggle;
    if (jiggle) {
        addAnimation(*wobbleAnimation(), jiggleRotationKey);
        addAnimation(*scatterAnimation(), jiggleTranslationKey);
    } else {
        removeAnimation(jiggleRotationKey);
        removeAnimation(jiggleTranslationKey);
    }
}

std::shared_ptr<kit::KeyframeAnimation> vltItemIconLayer::scatterAnimation() {
    int count = int(randomFraction() * 10 + 5);
    std::vector<kit::AnimationValue> points;
    std::vector<kit::TimingFunction> timings;
    for (int index = 0; index < count; ++index) {
        double x = randomFraction() * 0.1 + 0.45;
        double y = randomFraction() * 0.1 + 0.45;
        points.push_back(kit::Point(x, y));
        timings.push_back(kit::TimingFunction::easeInEaseOut());
    }
    points.push_back(points.front());
    auto scatter = std::make_shared<kit::KeyframeAnimation>("anchorPoint");
    scatter->setValues(std::move(points));
    scatter->setTimingFunctions(std::move(timings));
    scatter->setDuration(count * 0.125);
    scatter->setAutoreverses(true);
    scatter->setRepeatCount(kit::Animation::repeatForever);
    scatter->setTimingFunction(kit::TimingFunction::linear());
    scatter->setTimeOffset(randomFraction());
    return scatter;
}

void vltItemIconLayer::randomize() {
    auto draw = [] { return float(2 * (std::rand() * 0x1p-31) - 1); };
    float spread = draw();
    float angle = draw();
    float rotation = draw();
    m_spread = spread * spread;
    m_angle = angle * m_spread;
    m_rotation = rotation * rotation;
}

void vltItemIconLayer::setSelected(bool selected) {
    m_selected = selected;
    setNeedsDisplay();
}

void vltItemIconLayer::drawInContext(cairo_t* cairo) {
    kit::Size size = bounds().size;
    if (m_picture) {
        drawPicture(cairo, *m_picture, size, 1);
        if (m_selected) {
            // Adding the photo to itself brightens it: the highlight keeps the photo recognisable.
            cairo_set_operator(cairo, CAIRO_OPERATOR_ADD);
            drawPicture(cairo, *m_picture, size, 0.8);
            cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
        }
    } else {
        cairo_set_source_rgba(cairo, 1, 1, 1, m_selected ? 0.3 : 0.08);
        cairo_paint(cairo);
    }
    cairo_rectangle(cairo, 0.5, 0.5, size.width - 1, size.height - 1);
    cairo_set_source_rgba(cairo, 1, 1, 1, 0.1);
    cairo_set_line_width(cairo, 1);
    cairo_stroke(cairo);
}
