/*
 * Keeps the retained layer tree and turns property changes into animations and drawing. Each layer
 * owns its sublayers and mask through shared pointers, and they point back through the raw
 * m_superlayer and m_maskOwner, which the tree functions and the destructor keep in step. Every
 * change reaches markChanged, which flags the root. A setter goes through changeProperty, which
 * may build an implicit BasicAnimation before the model changes and passes it to addAnimation;
 * attach then schedules an end callback that comes back to animationReachedEnd. render first
 * brings backing stores up to date with displayTree, then hands the tree to Compositor.
 */
#include "kit/compositing/Layer.h"

#include "kit/compositing/BasicAnimation.h"
#include "kit/compositing/Compositor.h"
#include "kit/compositing/Transaction.h"
#include "kit/compositing/Transition.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <limits>

namespace kit {

namespace {

/// Gives an animation added without them the transaction's duration and the current time as its start.
void startTiming(Animation& animation, double now) {
    // The negated test also catches negative and NaN durations, not only 0.
    if (!(animation.duration() > 0))
        animation.setDuration(Transaction::animationDuration());
    // A begin time of exactly 0 counts as unset.
    if (animation.beginTime() == 0)
        animation.setBeginTime(now);
}

} // namespace

Layer::Layer() = default;

// Sublayers and the mask may outlive this layer through other owners, so their back pointers are
// cleared here rather than left dangling.
Layer::~Layer() {
    for (const auto& sublayer : m_sublayers)
        sublayer->m_superlayer = nullptr;
    if (m_mask)
        m_mask->m_maskOwner = nullptr;
    for (auto& attachment : m_animations)
        attachment.detach();
}

// The tree

void Layer::addSublayer(std::shared_ptr<Layer> layer) {
    // The largest index is clamped to the end by insertAdopted, so this appends.
    insertSublayer(std::move(layer), std::numeric_limits<std::size_t>::max());
}

// adopt runs before the index is used, so the index counts sublayers without the layer when it was
// already one of them.
void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index) {
    if (!adopt(layer))
        return;
    insertAdopted(std::move(layer), index);
}

// The sibling is looked up after adopt has removed the layer. With sublayers [A, B, C], putting A
// above C gives [B, C] first, C at index 1, so A goes in at 2: [B, C, A].
void Layer::insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (!adopt(layer))
        return;
    auto index = indexOf(sibling);
    // A missing sibling, or the layer itself as sibling, puts it last.
    insertAdopted(std::move(layer), index ? *index + 1 : m_sublayers.size());
}

void Layer::insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling) {
    if (!adopt(layer))
        return;
    // A missing sibling puts the layer first.
    insertAdopted(std::move(layer), indexOf(sibling).value_or(0));
}

void Layer::removeFromSuperlayer() {
    Layer* superlayer = m_superlayer;
    if (!superlayer)
        return;
    auto index = superlayer->indexOf(this);
    // A superlayer pointer whose layer does not list this one leaves everything as it is.
    if (!index)
        return;
    auto& siblings = superlayer->m_sublayers;
    // The superlayer may hold the last reference; this layer lives until the function returns.
    std::shared_ptr<Layer> keepAlive = siblings[*index];
    siblings.erase(siblings.begin() + std::ptrdiff_t(*index));
    // Cleared before sublayersChanged, so markChanged flags the old superlayer's root, not a root
    // reached through this layer.
    m_superlayer = nullptr;
    superlayer->sublayersChanged();
}

// Refused when layer is this one or lies above it through superlayers or mask owners, since adding
// it would make a cycle. Otherwise it leaves its superlayer and stops being any layer's mask, so
// it has one place in the tree.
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

// The index is clamped to the number of sublayers, so any larger value appends.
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

// Walks up from layer, through mask owners as well as superlayers, so it is true when layer is
// this one or anywhere beneath it, masks included.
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

// Rebuilt only after sublayersChanged or a sublayer's setZPosition cleared the flag. stable_sort
// keeps the list order among equal zPosition values, so with no z positions set the draw order is
// the list order. The pointers are valid while m_sublayers holds the layers.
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

// Only the root's flag is set, reached through superlayers and mask owners; render and
// needsComposite read it there.
void Layer::markChanged() {
    Layer* root = this;
    while (Layer* parent = root->compositingParent())
        root = parent;
    root->m_treeChanged = true;
}

// Geometry and appearance

void Layer::setBounds(const Rect& bounds) {
    changeProperty(AnimatableProperty::bounds, bounds);
}

void Layer::setPosition(Point position) {
    changeProperty(AnimatableProperty::position, position);
}

void Layer::setAnchorPoint(Point anchorPoint) {
    changeProperty(AnimatableProperty::anchorPoint, anchorPoint);
}

void Layer::setTransform(const AffineTransform& transform) {
    changeProperty(AnimatableProperty::transform, transform);
}

void Layer::setSublayerTransform(const AffineTransform& transform) {
    changeProperty(AnimatableProperty::sublayerTransform, transform);
}

void Layer::setOpacity(double opacity) {
    // NaN fails the test and becomes 0; 1.5 becomes 1 and -0.2 becomes 0.
    changeProperty(AnimatableProperty::opacity, opacity >= 0 ? std::min(opacity, 1.0) : 0.0);
}

// zPosition is not animatable; only the superlayer's cached draw order needs rebuilding.
void Layer::setZPosition(double zPosition) {
    if (zPosition == m_zPosition)
        return;
    m_zPosition = zPosition;
    if (m_superlayer)
        m_superlayer->m_drawOrderValid = false;
    markChanged();
}

Rect Layer::frame() const {
    return m_model.placement().apply(m_model.bounds);
}

// The bounds' origin is kept; the position is the anchor point's fraction across frame. With frame
// (10, 20, 100, 50) and anchor (0.5, 0.5) the position is (60, 45). The transform is not taken
// into account.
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

// Refused when the mask is this layer or holds it, as that would make a cycle. The old mask loses
// its owner first; the new one leaves its superlayer and any former owner before this layer claims
// it.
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
    // Even an empty draw function turns on content drawing through setNeedsDisplay.
    m_drawFunction = std::move(draw);
    setNeedsDisplay();
}

void Layer::setNeedsDisplay() {
    // Once set, m_drawsContent is never cleared here, so the layer keeps a backing store from then
    // on.
    m_drawsContent = true;
    m_needsDisplay = true;
    markChanged();
}

void Layer::drawInContext(cairo_t* cairo) {
    if (m_drawFunction)
        m_drawFunction(cairo);
}

void Layer::displayTree(double scale) {
    // A hidden layer's subtree is not drawn, and its m_renderScale keeps the last scale it was
    // drawn at.
    if (m_hidden)
        return;
    m_renderScale = scale;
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
    // An unmarked layer is drawn again only when the backing store was made for another size or
    // scale.
    if (!m_needsDisplay && m_backingStore.isDrawnFor(size, scale))
        return;
    // Cleared before drawing, so a setNeedsDisplay made while drawing stays for the next display.
    m_needsDisplay = false;
    Point origin = m_model.bounds.origin;
    m_backingStore.draw(size, scale, [&](cairo_t* cairo) {
        // Moves the bounds' origin to the backing store's corner, so drawing in bounds coordinates
        // lands inside it.
        cairo_translate(cairo, -origin.x, -origin.y);
        drawInContext(cairo);
    });
}

// Animations

void Layer::changeProperty(AnimatableProperty property, const AnimationValue& value) {
    // An equal value changes nothing: no animation and no markChanged.
    if (m_model.value(property) == value)
        return;
    const char* name = AnimatableValues::nameOf(property);
    std::optional<BasicAnimation> implicit;
    double duration = Transaction::animationDuration();
    if (animatesImplicitly() && duration > 0) {
        double now = currentClock().now();
        implicit.emplace(name);
        // The starting value is read from the presentation before the model changes, so an
        // interrupted change starts from what is on screen.
        implicit->setFrom(presentation(now).value(property));
        implicit->setDuration(duration);
        implicit->setTimingFunction(Transaction::animationTimingFunction());
        implicit->setBeginTime(now);
    }
    m_model.setValue(property, value);
    // Keyed by the property name, so it replaces the earlier implicit animation of the same
    // property.
    if (implicit)
        addAnimation(*implicit, name);
    markChanged();
}

// Only layers in a tree, through a superlayer or a mask owner, animate implicitly.
bool Layer::animatesImplicitly() const {
    return !m_backsView && compositingParent() && !Transaction::disableActions();
}

void Layer::addAnimation(const Animation& animation, const std::string& key) {
    // The copy is what is kept, so later changes to the caller's animation do not reach the layer.
    std::shared_ptr<Animation> copy = animation.clone();
    double now = currentClock().now();
    if (auto propertyAnimation = std::dynamic_pointer_cast<PropertyAnimation>(copy)) {
        auto property = AnimatableValues::propertyNamed(propertyAnimation->property());
        if (!property) {
            log("Layer: cannot animate the unknown property \"" + propertyAnimation->property() + "\"");
            return;
        }
        // The index is that of the model value's kind in AnimationValue, so every value must be of
        // the property's own kind.
        if (!propertyAnimation->holdsOnly(m_model.value(*property).index())) {
            log("Layer: the values of an animation of \"" + propertyAnimation->property() +
                "\" are not of its kind");
            return;
        }
        startTiming(*copy, now);
        attach(AnimationAttachment(key, std::move(propertyAnimation), *property), now);
    } else if (auto transition = std::dynamic_pointer_cast<Transition>(copy)) {
        transition->setRemovedOnCompletion(true);
        startTiming(*copy, now);
        // Taken before a transition under the same key goes, so a transition that interrupts another
        // starts from what is on screen.
        PicturePtr shown = snapshot(now, renderScale());
        attach(AnimationAttachment(key, std::move(transition), std::move(shown)), now);
    }
}

// An empty key replaces nothing, so several unkeyed animations can run together.
void Layer::attach(AnimationAttachment attachment, double now) {
    if (!attachment.key().empty())
        removeAnimation(attachment.key());
    // The callback holds the layer weakly, so it does nothing once the layer is gone, and it finds
    // the attachment by its animation's identity.
    attachment.scheduleEnd(now, [layer = weak_from_this(), animation = attachment.animation()] {
        if (auto strong = layer.lock())
            strong->animationReachedEnd(animation);
    });
    m_animations.push_back(std::move(attachment));
    markChanged();
}

void Layer::detach(std::size_t index) {
    // The attachment is moved out and erased before it is detached, so whatever its detaching sets
    // off finds the list already without it.
    AnimationAttachment attachment = std::move(m_animations[index]);
    m_animations.erase(m_animations.begin() + std::ptrdiff_t(index));
    markChanged();
    attachment.detach();
}

void Layer::animationReachedEnd(const std::shared_ptr<Animation>& animation) {
    auto found = std::find_if(m_animations.begin(), m_animations.end(),
                              [&](const auto& attachment) { return attachment.animation() == animation; });
    // An already ended attachment is skipped, so a second end notice runs no completion twice.
    if (found == m_animations.end() || found->hasEnded())
        return;
    found->markEnded();
    // Copied before a possible erase and called last, so the completion sees the updated list and
    // may add or remove animations.
    Animation::Completion completion = animation->completion();
    if (animation->isRemovedOnCompletion())
        m_animations.erase(found);
    markChanged();
    if (completion)
        completion(true);
}

// Only the first match goes; attach keeps non-empty keys unique.
void Layer::removeAnimation(const std::string& key) {
    auto found = std::find_if(m_animations.begin(), m_animations.end(),
                              [&](const auto& attachment) { return attachment.key() == key; });
    if (found != m_animations.end())
        detach(std::size_t(found - m_animations.begin()));
}

void Layer::removeAllAnimations() {
    // Taken from the back, so no other attachment moves while the list shrinks.
    while (!m_animations.empty())
        detach(m_animations.size() - 1);
}

std::shared_ptr<const Animation> Layer::animation(const std::string& key) const {
    for (const auto& attachment : m_animations)
        if (attachment.key() == key)
            return attachment.animation();
    return nullptr;
}

std::vector<std::string> Layer::animationKeys() const {
    std::vector<std::string> keys;
    for (const auto& attachment : m_animations)
        keys.push_back(attachment.key());
    return keys;
}

AnimatableValues Layer::presentation(double time) const {
    AnimatableValues values = m_model;
    // In the order added, each acting on the values the earlier ones left.
    for (const auto& attachment : m_animations)
        attachment.apply(time, values);
    return values;
}

std::optional<AnimationValue> Layer::presentationValue(const std::string& property) const {
    return presentationValue(property, currentClock().now());
}

std::optional<AnimationValue> Layer::presentationValue(const std::string& property, double time) const {
    auto known = AnimatableValues::propertyNamed(property);
    if (!known)
        return std::nullopt;
    return presentation(time).value(*known);
}

const AnimationAttachment* Layer::activeTransition(double time, double& progress) const {
    // From the newest, so the latest running transition is the one shown.
    for (auto attachment = m_animations.rbegin(); attachment != m_animations.rend(); ++attachment) {
        if (auto shown = attachment->transitionProgress(time)) {
            progress = *shown;
            return &*attachment;
        }
    }
    return nullptr;
}

PicturePtr Layer::snapshot(double time, double scale) {
    // Backing stores are brought up to date first, so the snapshot shows current drawing.
    displayTree(scale);
    AnimatableValues values = presentation(time);
    auto picture = Picture::draw(values.bounds.size, scale, [&](cairo_t* cairo) {
        cairo_translate(cairo, -values.bounds.minX(), -values.bounds.minY());
        Compositor(cairo, time).renderBody(*this, values, 1);
    });
    // A failed drawing gives a null picture.
    return picture ? picture.value() : nullptr;
}

double Layer::renderScale() const {
    // Walks up through superlayers and mask owners to the first layer already composited.
    for (const Layer* layer = this; layer; layer = layer->compositingParent())
        if (layer->m_renderScale > 0)
            return layer->m_renderScale;
    return 1;
}

bool Layer::isAnimating(double time) const {
    for (const auto& attachment : m_animations)
        if (attachment.isRunning(time))
            return true;
    if (m_mask && m_mask->isAnimating(time))
        return true;
    return std::any_of(m_sublayers.begin(), m_sublayers.end(),
                       [time](const auto& sublayer) { return sublayer->isAnimating(time); });
}

// Compositing and coordinates

void Layer::render(cairo_t* target, double scale) {
    // Zero, negative, NaN and infinite scales draw nothing.
    if (!(scale > 0) || !std::isfinite(scale))
        return;
    double now = currentClock().now();
    displayTree(scale);
    // Cleared after the display pass and before compositing.
    m_treeChanged = false;
    // Saving and restoring keeps the scaling from staying on the caller's context.
    cairo_save(target);
    cairo_scale(target, scale, scale);
    Compositor(target, now).renderLayer(*this);
    cairo_restore(target);
}

bool Layer::needsComposite() const {
    // This layer's flag is set only when it is the root, so this reports tree changes when called
    // on the root.
    return m_treeChanged || isAnimating(currentClock().now());
}

AffineTransform Layer::transformToSuperlayer() const {
    AffineTransform transform = m_model.placement();
    if (m_superlayer)
        transform = transform.concat(m_superlayer->m_model.sublayerPlacement());
    return transform;
}

Point Layer::convertPoint(Point point, const Layer* layer) const {
    auto toRoot = [](const Layer* from) {
        AffineTransform transform;
        // Only superlayers are followed, so a mask layer's chain ends at itself.
        for (; from; from = from->m_superlayer)
            transform = transform.concat(from->transformToSuperlayer());
        return transform;
    };
    Point inRoot = toRoot(this).apply(point);
    if (!layer)
        return inRoot;
    auto fromRoot = toRoot(layer).inverted();
    // When the other layer's placement cannot be inverted, the point comes back in root
    // coordinates.
    return fromRoot ? fromRoot->apply(inRoot) : inRoot;
}

} // namespace kit
