#include "kit/interface/View.h"

#include "kit/compositing/BasicAnimation.h"
#include "kit/compositing/Layer.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/Window.h"

#include <algorithm>

namespace kit {

struct View::AnimationRecording {
    struct Change {
        std::shared_ptr<Layer> layer;
        std::string property;
        AnimationValue from;
    };
    std::vector<Change> changes;
};

View::AnimationRecording* View::s_recording = nullptr;

namespace {

AnimationValue modelValue(const Layer& layer, const std::string& property) {
    if (property == "bounds")
        return layer.bounds();
    if (property == "position")
        return layer.position();
    if (property == "transform")
        return layer.transform();
    return layer.opacity();
}

/// Collects the completions of one animate() call into one.
struct AnimationGroup {
    std::size_t remaining = 0;
    bool finished = true;
    std::function<void(bool)> completion;
};

} // namespace

View::View() : m_layer(std::make_shared<Layer>()) {
    m_layer->setBacksView(true);
}

View::View(const Rect& frame) : View() {
    m_layer->setFrame(frame);
}

View::~View() {
    for (const auto& subview : m_subviews)
        subview->m_superview = nullptr;
    // The layer may outlive the view in someone's hands; it must not call back into it.
    if (m_drawInstalled)
        m_layer->setDrawFunction(nullptr);
    m_layer->removeFromSuperlayer();
}

// The tree

void View::addSubview(std::shared_ptr<View> view) {
    insertSubview(std::move(view), m_subviews.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index) {
    if (!view || !adopt(view))
        return;
    index = std::min(index, m_subviews.size());
    m_layer->insertSublayer(view->m_layer, index);
    view->m_superview = this;
    m_subviews.insert(m_subviews.begin() + std::ptrdiff_t(index), std::move(view));
}

void View::insertSubviewAbove(std::shared_ptr<View> view, const View* sibling) {
    // Taken out first, so that the sibling's index is where the view goes.
    if (!view || !adopt(view))
        return;
    bool isSibling = sibling && sibling->m_superview == this;
    insertSubview(std::move(view), isSibling ? indexOf(sibling) + 1 : m_subviews.size());
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling) {
    if (!view || !adopt(view))
        return;
    bool isSibling = sibling && sibling->m_superview == this;
    insertSubview(std::move(view), isSibling ? indexOf(sibling) : 0);
}

void View::removeFromSuperview() {
    View* superview = m_superview;
    if (!superview)
        return;
    // Holding ourselves keeps this view alive while the superview lets go of it.
    std::shared_ptr<View> self = shared_from_this();
    // A view leaving its window gives up the keyboard, whether it or one of its subviews held it.
    if (Window* window = this->window()) {
        if (auto responder = window->firstResponder(); responder && responder->isDescendantOf(this))
            window->setFirstResponder(nullptr);
    }
    superview->m_subviews.erase(superview->m_subviews.begin() + std::ptrdiff_t(superview->indexOf(this)));
    m_superview = nullptr;
    m_layer->removeFromSuperlayer();
}

void View::bringSubviewToFront(const View* view) {
    if (!view || view->m_superview != this)
        return;
    insertSubview(m_subviews[indexOf(view)], m_subviews.size());
}

void View::sendSubviewToBack(const View* view) {
    if (!view || view->m_superview != this)
        return;
    insertSubview(m_subviews[indexOf(view)], 0);
}

bool View::isDescendantOf(const View* view) const {
    for (const View* ancestor = this; ancestor; ancestor = ancestor->m_superview)
        if (ancestor == view)
            return true;
    return false;
}

View* View::viewWithTag(int tag) {
    if (m_tag == tag)
        return this;
    for (const auto& subview : m_subviews)
        if (View* found = subview->viewWithTag(tag))
            return found;
    return nullptr;
}

Window* View::window() const {
    const View* root = this;
    while (root->m_superview)
        root = root->m_superview;
    return dynamic_cast<Window*>(const_cast<View*>(root));
}

bool View::adopt(const std::shared_ptr<View>& view) {
    if (isDescendantOf(view.get()))
        return false;
    if (view->m_superview) {
        View* old = view->m_superview;
        old->m_subviews.erase(old->m_subviews.begin() + std::ptrdiff_t(old->indexOf(view.get())));
        view->m_superview = nullptr;
    }
    return true;
}

std::size_t View::indexOf(const View* subview) const {
    auto found = std::find_if(m_subviews.begin(), m_subviews.end(),
                              [subview](const auto& candidate) { return candidate.get() == subview; });
    return std::size_t(found - m_subviews.begin());
}

// Geometry

Rect View::frame() const {
    Size size = m_layer->bounds().size;
    Point position = m_layer->position();
    Point anchor = m_layer->anchorPoint();
    return Rect(Point{position.x - anchor.x * size.width, position.y - anchor.y * size.height}, size);
}

void View::setFrame(const Rect& frame) {
    willChange("bounds");
    willChange("position");
    if (frame.size != m_layer->bounds().size)
        setNeedsLayout();
    m_layer->setFrame(frame);
}

Rect View::bounds() const {
    return m_layer->bounds();
}

void View::setBounds(const Rect& bounds) {
    willChange("bounds");
    if (bounds.size != m_layer->bounds().size)
        setNeedsLayout();
    m_layer->setBounds(bounds);
}

Point View::center() const {
    return m_layer->position();
}

void View::setCenter(Point center) {
    willChange("position");
    m_layer->setPosition(center);
}

AffineTransform View::transform() const {
    return m_layer->transform();
}

void View::setTransform(const AffineTransform& transform) {
    willChange("transform");
    m_layer->setTransform(transform);
}

// Appearance

double View::alpha() const {
    return m_layer->opacity();
}

void View::setAlpha(double alpha) {
    willChange("opacity");
    m_layer->setOpacity(alpha);
}

bool View::isHidden() const {
    return m_layer->isHidden();
}

void View::setHidden(bool hidden) {
    m_layer->setHidden(hidden);
}

Color View::backgroundColor() const {
    return m_layer->backgroundColor();
}

void View::setBackgroundColor(const Color& color) {
    m_layer->setBackgroundColor(color);
}

bool View::clipsToBounds() const {
    return m_layer->masksToBounds();
}

void View::setClipsToBounds(bool clips) {
    m_layer->setMasksToBounds(clips);
}

// Drawing and layout

void View::setNeedsDisplay() {
    if (m_drawInstalled) {
        m_layer->setNeedsDisplay();
        return;
    }
    m_drawInstalled = true;
    m_layer->setDrawFunction([this](cairo_t* cairo) { draw(cairo, bounds()); });
}

void View::draw(cairo_t*, const Rect&) {}

void View::setNeedsLayout() {
    m_needsLayout = true;
}

void View::layoutIfNeeded() {
    if (m_needsLayout) {
        m_needsLayout = false;
        layoutSubviews();
    }
    // Holding the subviews keeps this safe when a layout changes the tree.
    std::vector<std::shared_ptr<View>> subviews = m_subviews;
    for (const auto& subview : subviews)
        subview->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const {
    return bounds().size;
}

void View::sizeToFit() {
    setFrame(Rect(frame().origin, sizeThatFits(bounds().size)));
}

// Coordinates

AffineTransform View::transformToRoot() const {
    AffineTransform transform;
    for (const View* view = this; view->m_superview; view = view->m_superview)
        transform = transform.concat(view->m_layer->transformToSuperlayer());
    return transform;
}

Point View::convertPoint(Point point, const View* view) const {
    Point inRoot = transformToRoot().apply(point);
    if (!view)
        return inRoot;
    auto fromRoot = view->transformToRoot().inverted();
    return fromRoot ? fromRoot->apply(inRoot) : inRoot;
}

Point View::convertPointFrom(Point point, const View* view) const {
    Point inRoot = view ? view->transformToRoot().apply(point) : point;
    auto fromRoot = transformToRoot().inverted();
    return fromRoot ? fromRoot->apply(inRoot) : inRoot;
}

Rect View::convertRect(const Rect& rect, const View* view) const {
    AffineTransform toView = transformToRoot();
    if (view)
        if (auto fromRoot = view->transformToRoot().inverted())
            toView = toView.concat(*fromRoot);
    return toView.apply(rect);
}

Rect View::convertRectFrom(const Rect& rect, const View* view) const {
    if (view)
        return view->convertRect(rect, this);
    auto fromRoot = transformToRoot().inverted();
    return fromRoot ? fromRoot->apply(rect) : rect;
}

// Hit-testing

View* View::hitTest(Point point) {
    if (isHidden() || alpha() < 0.01 || !m_userInteractionEnabled || !pointInside(point))
        return nullptr;
    for (auto subview = m_subviews.rbegin(); subview != m_subviews.rend(); ++subview) {
        auto toSubview = (*subview)->m_layer->transformToSuperlayer().inverted();
        if (!toSubview)
            continue;
        if (View* hit = (*subview)->hitTest(toSubview->apply(point)))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point) const {
    return bounds().contains(point);
}

// Responders

Responder* View::nextResponder() const {
    return m_superview;
}

bool View::becomeFirstResponder() {
    Window* window = this->window();
    if (!window || !canBecomeFirstResponder())
        return false;
    window->setFirstResponder(shared_from_this());
    return true;
}

bool View::resignFirstResponder() {
    if (!isFirstResponder())
        return false;
    window()->setFirstResponder(nullptr);
    return true;
}

bool View::isFirstResponder() const {
    Window* window = this->window();
    return window && window->firstResponder().get() == this;
}

// Animation

void View::willChange(const char* property) {
    if (!s_recording)
        return;
    auto& changes = s_recording->changes;
    bool recorded =
        std::any_of(changes.begin(), changes.end(), [&](const AnimationRecording::Change& change) {
            return change.layer == m_layer && change.property == property;
        });
    if (!recorded)
        changes.push_back({m_layer, property, *m_layer->presentationValue(property)});
}

void View::animate(double duration, const std::function<void()>& changes,
                   std::function<void(bool finished)> completion) {
    AnimationRecording recording;
    AnimationRecording* outer = std::exchange(s_recording, &recording);
    changes();
    s_recording = outer;

    auto group = std::make_shared<AnimationGroup>();
    group->remaining = recording.changes.size();
    group->completion = std::move(completion);
    if (recording.changes.empty()) {
        if (group->completion)
            RunLoop::main().post([group] { group->completion(true); });
        return;
    }
    for (const auto& change : recording.changes) {
        BasicAnimation animation(change.property);
        animation.setFrom(change.from);
        animation.setTo(modelValue(*change.layer, change.property));
        animation.setDuration(duration);
        animation.setTimingFunction(TimingFunction::easeInEaseOut());
        animation.setCompletion([group](bool finished) {
            group->finished = group->finished && finished;
            if (--group->remaining == 0 && group->completion)
                group->completion(group->finished);
        });
        change.layer->addAnimation(animation, change.property);
    }
}

} // namespace kit
