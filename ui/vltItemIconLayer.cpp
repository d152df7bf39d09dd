/*
 * Shows an album-grid icon from a picture handed to it, with a placeholder background and a thin
 * border, and runs the organize-mode jiggle and the dragged-cluster bookkeeping. showState is
 * where picture and selection become background and contents, so the constructor, setPicture and
 * setSelected all end there. A static count of dragging icons backs anyDragging: each change of an
 * icon's dragging flag adjusts it, and the destructor takes the icon out.
 */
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
    // The wobble swings between -0.08 and 0.08 radians, 1/7 s each way, back and forth without
    // end.
    wobble->setFrom(kit::AffineTransform::rotation(-0.08));
    wobble->setTo(kit::AffineTransform::rotation(0.08));
    wobble->setDuration(1.0 / 7);
    wobble->setAutoreverses(true);
    wobble->setRepeatCount(kit::Animation::repeatForever);
    wobble->setTimingFunction(kit::TimingFunction::linear());
    // A random offset of up to a second puts each icon at its own point in the swing.
    wobble->setTimeOffset(randomFraction());
    return wobble;
}

constexpr kit::Color placeholderColor{1, 1, 1, 0.08};
constexpr kit::Color selectedPlaceholderColor{1, 1, 1, 0.3};
constexpr kit::Color edgeColor{1, 1, 1, 0.1};

/// The picture added to itself at 0.8: brighter, yet still recognisable.
kit::PicturePtr brightened(const kit::PicturePtr& picture) {
    // The source is painted, then added onto itself at 0.8, so each channel becomes about 1.8
    // times as bright, capped at full.
    auto made = kit::Picture::draw(picture->size(), picture->scale(), [&](cairo_t* cairo) {
        cairo_set_source_surface(cairo, picture->surface(), 0, 0);
        cairo_paint(cairo);
        cairo_set_operator(cairo, CAIRO_OPERATOR_ADD);
        cairo_set_source_surface(cairo, picture->surface(), 0, 0);
        cairo_paint_with_alpha(cairo, 0.8);
    });
    // If drawing fails, the icon shows the plain picture instead.
    return made ? made.value() : picture;
}

} // namespace

vltItemIconLayer::vltItemIconLayer(const vltItemPtr& item) : m_item(item) {
    // Drawn from its contents, background and border only: an icon keeps no pixels of its own, so a
    // grid of thousands holds pictures only for the icons near the screen.
    setBorderWidth(1);
    setBorderColor(edgeColor);
    showState();
}

vltItemIconLayer::~vltItemIconLayer() {
    // A destroyed icon that was still dragging is taken out of the count, so anyDragging does not
    // stay true.
    setDragging(false);
}

void vltItemIconLayer::setDragging(bool dragging) {
    // Only real transitions move the count, so repeating setDragging(true) counts the icon once.
    if (dragging != m_dragging)
        draggingCount += dragging ? 1 : -1;
    m_dragging = dragging;
}

void vltItemIconLayer::setPicture(kit::PicturePtr picture) {
    // The same picture skips showState, which would otherwise draw a fresh brightened copy while
    // selected.
    if (picture == m_picture)
        return;
    m_picture = std::move(picture);
    showState();
}

void vltItemIconLayer::setJiggle(bool jiggle) {
    // The early return keeps the animations from being added twice or removed when absent.
    if (jiggle == m_jiggle)
        return;
    m_jiggle = jiggle;
    if (jiggle) {
        // The keys let the removal below find exactly these two animations.
        addAnimation(*wobbleAnimation(), jiggleRotationKey);
        addAnimation(*scatterAnimation(), jiggleTranslationKey);
    } else {
        removeAnimation(jiggleRotationKey);
        removeAnimation(jiggleTranslationKey);
    }
}

std::shared_ptr<kit::KeyframeAnimation> vltItemIconLayer::scatterAnimation() {
    // The number of points comes from a random draw; for example, a draw of 0.5 gives 10 points.
    int count = int(randomFraction() * 10 + 5);
    std::vector<kit::AnimationValue> points;
    std::vector<kit::TimingFunction> timings;
    for (int index = 0; index < count; ++index) {
        // Anchor coordinates run from 0.45 to 0.55, which is within 0.05 of the centre, 0.5.
        double x = randomFraction() * 0.1 + 0.45;
        double y = randomFraction() * 0.1 + 0.45;
        points.push_back(kit::Point(x, y));
        timings.push_back(kit::TimingFunction::easeInEaseOut());
    }
    // Repeating the first point closes the path, so there are count + 1 values and count timing
    // functions, one per segment.
    points.push_back(points.front());
    auto scatter = std::make_shared<kit::KeyframeAnimation>("anchorPoint");
    scatter->setValues(std::move(points));
    scatter->setTimingFunctions(std::move(timings));
    // Each segment gets 0.125 s; 10 points take 1.25 s each way.
    scatter->setDuration(count * 0.125);
    scatter->setAutoreverses(true);
    scatter->setRepeatCount(kit::Animation::repeatForever);
    // The whole run is linear while each segment eases, so the drift slows at every point.
    scatter->setTimingFunction(kit::TimingFunction::linear());
    scatter->setTimeOffset(randomFraction());
    return scatter;
}

void vltItemIconLayer::randomize() {
    // rand() scaled by 2^-31, doubled and shifted gives values spread between about -1 and 1.
    auto draw = [] { return float(2 * (std::rand() * 0x1p-31) - 1); };
    float spread = draw();
    float angle = draw();
    float rotation = draw();
    // Squaring makes the spread non-negative and pulls it toward 0; for example, a draw of 0.5
    // gives 0.25. Scaling the angle by the spread means icons near the middle turn aside less: 0.8
    // times 0.25 gives 0.2.
    m_spread = spread * spread;
    m_angle = angle * m_spread;
    m_rotation = rotation * rotation;
}

void vltItemIconLayer::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    showState();
}

void vltItemIconLayer::showState() {
    setBackgroundColor(m_selected ? selectedPlaceholderColor : placeholderColor);
    // Selection brightens a fresh copy on every call. With no picture the contents are empty, so
    // only the background shows.
    setContents(m_picture && m_selected ? brightened(m_picture) : m_picture);
}
