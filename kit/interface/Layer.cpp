#include "kit/interface/Layer.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/interface/BasicAnimation.h"
#include "kit/interface/Compositor.h"
#include "kit/interface/Transaction.h"
#include "kit/interface/Transition.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <limits>

namespace kit {

namespace {

// Cairo cannot make an image surface longer than this in either direction.
constexpr int maximumBackingStoreLength = 32767;

/// The scale of the latest render: a transition's snapshot is taken at it.
double lastRenderScale = 1;

} // namespace

Layer::Layer() = default;

Layer::~Layer() {
    for (const auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
    if (m_mask)
        m_mask->m_maskOwner = nullptr;
    for (auto& attached : m_animations) {
        attached.endTimer.invalidate();
        if (!attached.ended && attached.animation->completion())
            RunLoop::main().post([completion = attached.animation->completion()] { completion(false); });
    }
    if (m_backingStore)
        cairo_surface_destroy(m_backingStore);
}

// The tree

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    insertSublayer(std::move(layer), std::numeric_limits<std::size_t>::max());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!adopt(layer))
        return;
    insertAdopted(std::move(layer), index);
}

void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (!adopt(layer))
        return;
    auto index = indexOf(sibling);
    insertAdopted(std::move(layer), index ? *index + 1 : m_sublayers.size());
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (!adopt(layer))
        return;
    insertAdopted(std::move(layer), indexOf(sibling).value_or(0));
}

void Layer::removeFromSuperlayer() {
    Layer* superlayer = m_superlayer;
    if (!superlayer)
        return;
    auto index = superlayer->indexOf(this);
    if (!index)
        return;
    auto& siblings = superlayer->m_sublayers;
    // The superlayer may hold the last reference; this layer lives until the function returns.
    std::shared_ptr<Layer> keepAlive = siblings[*index];
    siblings.erase(siblings.begin() + std::ptrdiff_t(*index));
    m_superlayer = nullptr;
    superlayer->sublayersChanged();
}

bool Layer::adopt(const std::shared_ptr<Layer>& layer) {
    if (!layer)
        return false;
    if (layer->contains(this)) {
        log("Layer: a layer cannot become a sublayer of itself or of a layer inside it");
        return false;
    }
    layer->removeFromSuperlayer();
    if (layer->m_maskOwner)
        layer->m_maskOwner->setMask(nullptr);
    return true;
}

void Layer::insertAdopted(std::shared_ptr<Layer> layer, std::size_t index) {
    layer->m_superlayer = this;
    m_sublayers.insert(m_sublayers.begin() + std::ptrdiff_t(std::min(index, m_sublayers.size())),
                       std::move(layer));
    sublayersChanged();
}

std::optional<std::size_t> Layer::indexOf(const Layer* sublayer) const {
    for (std::size_t i = 0; i < m_sublayers.size(); ++i)
        if (m_sublayers[i].get() == sublayer)
            return i;
    return std::nullopt;
}

bool Layer::contains(const Layer* layer) const {
    for (; layer; layer = layer->compositingParent())
        if (layer == this)
            return true;
    return false;
}

void Layer::sublayersChanged() {
    m_drawOrderValid = false;
    markChanged();
}

const std::vector<Layer*>& Layer::drawOrder() {
    if (!m_drawOrderValid) {
        m_drawOrder.clear();
        for (const auto& sublayer : m_sublayers)
            m_drawOrder.push_back(sublayer.get());
        std::stable_sort(m_drawOrder.begin(), m_drawOrder.end(),
                         [](const Layer* a, const Layer* b) { return a->m_zPosition < b->m_zPosition; });
        m_drawOrderValid = true;
    }
    return m_drawOrder;
}

void Layer::markChanged() {
    Layer* root = this;
    while (Layer* parent = root->compositingParent())
        root = parent;
    root->m_treeChanged = true;
}

// Geometry and appearance

void Layer::setBounds(const Rect& bounds) {
    changeProperty(Property::bounds, bounds);
}

void Layer::setPosition(Point position) {
    changeProperty(Property::position, position);
}

void Layer::setAnchorPoint(Point anchorPoint) {
    changeProperty(Property::anchorPoint, anchorPoint);
}

void Layer::setTransform(const AffineTransform& transform) {
    changeProperty(Property::transform, transform);
}

void Layer::setSublayerTransform(const AffineTransform& transform) {
    changeProperty(Property::sublayerTransform, transform);
}

void Layer::setOpacity(double opacity) {
    changeProperty(Property::opacity, opacity >= 0 ? std::min(opacity, 1.0) : 0.0);
}

void Layer::setZPosition(double zPosition) {
    if (zPosition == m_zPosition)
        return;
    m_zPosition = zPosition;
    if (m_superlayer)
        m_superlayer->m_drawOrderValid = false;
    markChanged();
}

Rect Layer::frame() const {
    return placement(m_model).apply(m_model.bounds);
}

void Layer::setFrame(const Rect& frame) {
    setBounds(Rect(m_model.bounds.origin, frame.size));
    setPosition(Point{frame.minX() + m_model.anchorPoint.x * frame.size.width,
                      frame.minY() + m_model.anchorPoint.y * frame.size.height});
}

void Layer::setHidden(bool hidden) {
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    markChanged();
}

void Layer::setMasksToBounds(bool masks) {
    if (masks == m_masksToBounds)
        return;
    m_masksToBounds = masks;
    markChanged();
}

void Layer::setCornerRadius(double radius) {
    radius = std::max(radius, 0.0);
    if (radius == m_cornerRadius)
        return;
    m_cornerRadius = radius;
    markChanged();
}

void Layer::setMask(std::shared_ptr<Layer> mask) {
    if (mask == m_mask)
        return;
    if (mask && mask->contains(this)) {
        log("Layer: a layer cannot be masked by itself or by a layer inside it");
        return;
    }
    if (m_mask)
        m_mask->m_maskOwner = nullptr;
    if (mask) {
        mask->removeFromSuperlayer();
        if (mask->m_maskOwner)
            mask->m_maskOwner->setMask(nullptr);
        mask->m_maskOwner = this;
    }
    m_mask = std::move(mask);
    markChanged();
}

void Layer::setBackgroundColor(const Color& color) {
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    markChanged();
}

void Layer::setBorderColor(const Color& color) {
    if (color == m_borderColor)
        return;
    m_borderColor = color;
    markChanged();
}

void Layer::setBorderWidth(double width) {
    width = std::max(width, 0.0);
    if (width == m_borderWidth)
        return;
    m_borderWidth = width;
    markChanged();
}

void Layer::setContents(PicturePtr contents) {
    if (contents == m_contents)
        return;
    m_contents = std::move(contents);
    markChanged();
}

void Layer::setContentsGravity(ContentsGravity gravity) {
    if (gravity == m_contentsGravity)
        return;
    m_contentsGravity = gravity;
    markChanged();
}

// Own drawing

void Layer::setDrawFunction(DrawFunction draw) {
    m_drawFunction = std::move(draw);
    setNeedsDisplay();
}

void Layer::setNeedsDisplay() {
    m_drawsContent = true;
    m_needsDisplay = true;
    markChanged();
}

void Layer::drawInContext(cairo_t* cairo) {
    if (m_drawFunction)
        m_drawFunction(cairo);
}

void Layer::displayTree(double scale) {
    if (m_hidden)
        return;
    display(scale);
    if (m_mask)
        m_mask->displayTree(scale);
    // Indexing, and holding each sublayer, keeps this safe when drawing changes the tree.
    for (std::size_t i = 0; i < m_sublayers.size(); ++i) {
        std::shared_ptr<Layer> sublayer = m_sublayers[i];
        sublayer->displayTree(scale);
    }
}

void Layer::display(double scale) {
    if (!m_drawsContent)
        return;
    Size size = m_model.bounds.size;
    if (!m_needsDisplay && m_backingStoreScale == scale && m_backingStoreSize == size)
        return;
    m_needsDisplay = false;
    m_backingStoreScale = scale;
    m_backingStoreSize = size;
    double width = std::ceil(size.width * scale), height = std::ceil(size.height * scale);
    bool drawable = width >= 1 && height >= 1 && width <= maximumBackingStoreLength &&
                    height <= maximumBackingStoreLength;
    if (m_backingStore && (!drawable || cairo_image_surface_get_width(m_backingStore) != int(width) ||
                           cairo_image_surface_get_height(m_backingStore) != int(height))) {
        cairo_surface_destroy(m_backingStore);
        m_backingStore = nullptr;
    }
    if (!drawable)
        return;
    if (!m_backingStore) {
        m_backingStore = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width), int(height));
        if (cairo_surface_status(m_backingStore) != CAIRO_STATUS_SUCCESS) {
            log("Layer: no memory for a backing store of " + stringFromSize(size) + " points");
            cairo_surface_destroy(m_backingStore);
            m_backingStore = nullptr;
            return;
        }
    }
    cairo_surface_set_device_scale(m_backingStore, scale, scale);
    cairo_t* cairo = cairo_create(m_backingStore);
    cairo_set_operator(cairo, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    cairo_translate(cairo, -m_model.bounds.minX(), -m_model.bounds.minY());
    drawInContext(cairo);
    cairo_destroy(cairo);
    cairo_surface_flush(m_backingStore);
}

// Animations

std::optional<Layer::Property> Layer::propertyNamed(const std::string& name) {
    for (Property property : {Property::position, Property::bounds, Property::anchorPoint,
                              Property::transform, Property::sublayerTransform, Property::opacity})
        if (name == nameOf(property))
            return property;
    return std::nullopt;
}

const char* Layer::nameOf(Property property) {
    switch (property) {
    case Property::position:
        return "position";
    case Property::bounds:
        return "bounds";
    case Property::anchorPoint:
        return "anchorPoint";
    case Property::transform:
        return "transform";
    case Property::sublayerTransform:
        return "sublayerTransform";
    case Property::opacity:
        return "opacity";
    }
    return "";
}

AnimationValue Layer::valueIn(const AnimatableValues& values, Property property) {
    switch (property) {
    case Property::position:
        return values.position;
    case Property::bounds:
        return values.bounds;
    case Property::anchorPoint:
        return values.anchorPoint;
    case Property::transform:
        return values.transform;
    case Property::sublayerTransform:
        return values.sublayerTransform;
    case Property::opacity:
        return values.opacity;
    }
    return values.opacity;
}

void Layer::setValueIn(AnimatableValues& values, Property property, const AnimationValue& value) {
    // addAnimation only admits values of the property's kind, and the setters are typed.
    switch (property) {
    case Property::position:
        values.position = std::get<Point>(value);
        break;
    case Property::bounds:
        values.bounds = std::get<Rect>(value);
        break;
    case Property::anchorPoint:
        values.anchorPoint = std::get<Point>(value);
        break;
    case Property::transform:
        values.transform = std::get<AffineTransform>(value);
        break;
    case Property::sublayerTransform:
        values.sublayerTransform = std::get<AffineTransform>(value);
        break;
    case Property::opacity:
        values.opacity = std::get<double>(value);
        break;
    }
}

void Layer::changeProperty(Property property, const AnimationValue& value) {
    if (valueIn(m_model, property) == value)
        return;
    std::optional<BasicAnimation> implicit;
    double duration = Transaction::animationDuration();
    if (animatesImplicitly() && duration > 0) {
        double now = currentClock().now();
        implicit.emplace(nameOf(property));
        implicit->setFrom(valueIn(presentation(now), property));
        implicit->setDuration(duration);
        implicit->setTimingFunction(Transaction::animationTimingFunction());
        implicit->setBeginTime(now);
    }
    setValueIn(m_model, property, value);
    if (implicit)
        addAnimation(*implicit, nameOf(property));
    markChanged();
}

bool Layer::animatesImplicitly() const {
    return !m_backsView && compositingParent() && !Transaction::disableActions();
}

void Layer::addAnimation(const Animation& animation, const std::string& key) {
    AttachedAnimation attached;
    attached.key = key;
    attached.animation = animation.clone();
    if (auto* propertyAnimation = dynamic_cast<PropertyAnimation*>(attached.animation.get())) {
        auto property = propertyNamed(propertyAnimation->property());
        if (!property) {
            log("Layer: cannot animate the unknown property \"" + propertyAnimation->property() + "\"");
            return;
        }
        if (!propertyAnimation->holdsOnly(valueIn(m_model, *property).index())) {
            log("Layer: the values of an animation of \"" + propertyAnimation->property() +
                "\" are not of its kind");
            return;
        }
        attached.propertyAnimation = propertyAnimation;
        attached.property = *property;
    } else if (auto* transition = dynamic_cast<Transition*>(attached.animation.get())) {
        transition->setRemovedOnCompletion(true);
        attached.transition = transition;
    } else {
        return;
    }
    double now = currentClock().now();
    Animation& added = *attached.animation;
    if (!(added.duration() > 0))
        added.setDuration(Transaction::animationDuration());
    if (added.beginTime() == 0)
        added.setBeginTime(now);
    // Taken before a transition under the same key goes, so a transition that interrupts another
    // starts from what is on screen.
    if (attached.transition)
        attached.snapshot = snapshot(now);
    attach(std::move(attached), now);
}

void Layer::attach(AttachedAnimation attached, double now) {
    if (!attached.key.empty()) {
        auto same = std::find_if(m_animations.begin(), m_animations.end(),
                                 [&](const auto& other) { return other.key == attached.key; });
        if (same != m_animations.end())
            detach(std::size_t(same - m_animations.begin()));
    }
    double end = attached.animation->endTime();
    if (std::isfinite(end)) {
        attached.endTimer = RunLoop::main().scheduleTimer(
            end - now, false, [layer = weak_from_this(), animation = attached.animation] {
                if (auto strong = layer.lock())
                    strong->animationReachedEnd(animation);
            });
    }
    m_animations.push_back(std::move(attached));
    markChanged();
}

void Layer::detach(std::size_t index) {
    AttachedAnimation attached = std::move(m_animations[index]);
    m_animations.erase(m_animations.begin() + std::ptrdiff_t(index));
    attached.endTimer.invalidate();
    markChanged();
    if (!attached.ended && attached.animation->completion())
        RunLoop::main().post([completion = attached.animation->completion()] { completion(false); });
}

void Layer::animationReachedEnd(const std::shared_ptr<Animation>& animation) {
    auto found = std::find_if(m_animations.begin(), m_animations.end(),
                              [&](const auto& attached) { return attached.animation == animation; });
    if (found == m_animations.end() || found->ended)
        return;
    found->ended = true;
    Animation::Completion completion = animation->completion();
    if (animation->isRemovedOnCompletion())
        m_animations.erase(found);
    markChanged();
    if (completion)
        completion(true);
}

void Layer::removeAnimation(const std::string& key) {
    auto found = std::find_if(m_animations.begin(), m_animations.end(),
                              [&](const auto& attached) { return attached.key == key; });
    if (found != m_animations.end())
        detach(std::size_t(found - m_animations.begin()));
}

void Layer::removeAllAnimations() {
    while (!m_animations.empty())
        detach(m_animations.size() - 1);
}

std::shared_ptr<const Animation> Layer::animation(const std::string& key) const {
    for (const auto& attached : m_animations)
        if (attached.key == key)
            return attached.animation;
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& attached : m_animations)
        keys.push_back(attached.key);
    return keys;
}

Layer::AnimatableValues Layer::presentation(double time) const {
    AnimatableValues values = m_model;
    for (const auto& attached : m_animations) {
        if (!attached.propertyAnimation)
            continue;
        if (auto progress = attached.animation->progressAt(time))
            setValueIn(values, attached.property,
                       attached.propertyAnimation->valueAt(*progress, valueIn(values, attached.property)));
    }
    return values;
}

std::optional<AnimationValue> Layer::presentationValue(const std::string& property) const {
    return presentationValue(property, currentClock().now());
}

std::optional<AnimationValue> Layer::presentationValue(const std::string& property, double time) const {
    auto known = propertyNamed(property);
    if (!known)
        return std::nullopt;
    return valueIn(presentation(time), *known);
}

const Layer::AttachedAnimation* Layer::activeTransition(double time, double& progress) const {
    for (auto attached = m_animations.rbegin(); attached != m_animations.rend(); ++attached) {
        if (!attached->transition)
            continue;
        if (auto shown = attached->animation->progressAt(time)) {
            progress = *shown;
            return &*attached;
        }
    }
    return nullptr;
}

PicturePtr Layer::snapshot(double time) {
    double scale = lastRenderScale;
    displayTree(scale);
    AnimatableValues values = presentation(time);
    auto picture = Picture::draw(values.bounds.size, scale, [&](cairo_t* cairo) {
        cairo_translate(cairo, -values.bounds.minX(), -values.bounds.minY());
        Compositor(cairo, time).renderBody(*this, values, 1);
    });
    return picture ? picture.value() : nullptr;
}

bool Layer::isAnimating(double time) const {
    for (const auto& attached : m_animations)
        if (!attached.ended && time < attached.animation->endTime())
            return true;
    if (m_mask && m_mask->isAnimating(time))
        return true;
    return std::any_of(m_sublayers.begin(), m_sublayers.end(),
                       [time](const auto& sublayer) { return sublayer->isAnimating(time); });
}

// Compositing and coordinates

void Layer::render(cairo_t* target, double scale) {
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    double now = currentClock().now();
    lastRenderScale = scale;
    displayTree(scale);
    m_treeChanged = false;
    cairo_save(target);
    cairo_scale(target, scale, scale);
    Compositor(target, now).renderLayer(*this);
    cairo_restore(target);
}

bool Layer::needsComposite() const {
    return m_treeChanged || isAnimating(currentClock().now());
}

AffineTransform Layer::placement(const AnimatableValues& values) {
    const Rect& bounds = values.bounds;
    double anchorX = bounds.minX() + values.anchorPoint.x * bounds.size.width;
    double anchorY = bounds.minY() + values.anchorPoint.y * bounds.size.height;
    if (values.transform.isIdentity())
        return AffineTransform::translation(values.position.x - anchorX, values.position.y - anchorY);
    return AffineTransform::translation(-anchorX, -anchorY)
        .concat(values.transform)
        .concat(AffineTransform::translation(values.position.x, values.position.y));
}

AffineTransform Layer::sublayerPlacement(const AnimatableValues& values) {
    if (values.sublayerTransform.isIdentity())
        return {};
    const Rect& bounds = values.bounds;
    double anchorX = bounds.minX() + values.anchorPoint.x * bounds.size.width;
    double anchorY = bounds.minY() + values.anchorPoint.y * bounds.size.height;
    return AffineTransform::translation(-anchorX, -anchorY)
        .concat(values.sublayerTransform)
        .concat(AffineTransform::translation(anchorX, anchorY));
}

AffineTransform Layer::transformToSuperlayer() const {
    AffineTransform transform = placement(m_model);
    if (m_superlayer)
        transform = transform.concat(sublayerPlacement(m_superlayer->m_model));
    return transform;
}

Point Layer::convertPoint(Point point, const Layer* layer) const {
    auto toRoot = [](const Layer* from) {
        AffineTransform transform;
        for (; from; from = from->m_superlayer)
            transform = transform.concat(from->transformToSuperlayer());
        return transform;
    };
    Point inRoot = toRoot(this).apply(point);
    if (!layer)
        return inRoot;
    auto fromRoot = toRoot(layer).inverted();
    return fromRoot ? fromRoot->apply(inRoot) : inRoot;
}

} // namespace kit
