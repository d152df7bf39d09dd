#pragma once

#include "kit/compositing/AnimatableValues.h"
#include "kit/compositing/AnimationAttachment.h"
#include "kit/compositing/AnimationValue.h"
#include "kit/compositing/BackingStore.h"
#include "kit/graphics/AffineTransform.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Picture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace kit {

class Animation;

/// How contents fill the bounds: stretched, fitted or filled keeping the aspect ratio (centred), or
/// centred at their own size.
enum class ContentsGravity { resize, resizeAspect, resizeAspectFill, center };

/// A node of the retained tree that the interface composites. A layer has a rectangle of its own
/// (bounds, in its own coordinates) placed in its superlayer so that the anchor point (a fraction of
/// the bounds) lies at position, turned about it by transform; it draws a background, contents, its
/// own drawing, its sublayers and a border, in that order.
///
/// Its own drawing goes into a backing store at the compositing scale, made again only when it was
/// marked with setNeedsDisplay() or its size or the scale changed; moving, fading or animating the
/// layer composites the stored pixels again without drawing. A layer that is only moved lands on
/// whole device pixels, so its pixels are copied rather than resampled.
///
/// Changes of the animatable properties (position, bounds, anchorPoint, transform, sublayerTransform,
/// opacity) of a layer that is in a tree animate implicitly, as the current Transaction says, unless
/// the layer backs a view. Create layers with std::make_shared; main thread only.
class Layer : public std::enable_shared_from_this<Layer> {
public:
    /// Draws the layer's own content in points, in its bounds coordinates.
    using DrawFunction = std::function<void(cairo_t*)>;

    Layer();
    virtual ~Layer();
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    // The tree. Sublayers are drawn in order of zPosition, then in their order here.
    Layer* superlayer() const { return m_superlayer; }
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return m_sublayers; }
    /// Adds the layer last, taking it from where it was; a layer that contains this one is refused.
    void addSublayer(std::shared_ptr<Layer> layer);
    /// Inserts at index (at most the number of sublayers), taking the layer from where it was first.
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    /// Inserts directly above or below sibling, or last or first when sibling is not a sublayer.
    void insertSublayerAbove(std::shared_ptr<Layer> layer, const Layer* sibling);
    void insertSublayerBelow(std::shared_ptr<Layer> layer, const Layer* sibling);
    void removeFromSuperlayer();

    // Geometry.
    const Rect& bounds() const { return m_model.bounds; }
    void setBounds(const Rect& bounds);
    Point position() const { return m_model.position; }
    void setPosition(Point position);
    Point anchorPoint() const { return m_model.anchorPoint; }
    void setAnchorPoint(Point anchorPoint);
    const AffineTransform& transform() const { return m_model.transform; }
    void setTransform(const AffineTransform& transform);
    /// Applied to the sublayers, about the anchor point.
    const AffineTransform& sublayerTransform() const { return m_model.sublayerTransform; }
    void setSublayerTransform(const AffineTransform& transform);
    /// Orders the layer among its siblings; larger is in front.
    double zPosition() const { return m_zPosition; }
    void setZPosition(double zPosition);
    /// The bounds as placed in the superlayer: the box around them after the transform.
    Rect frame() const;
    /// Sets the bounds' size and the position so the untransformed bounds cover frame.
    void setFrame(const Rect& frame);

    // Appearance.
    double opacity() const { return m_model.opacity; }
    /// Clamped into [0, 1].
    void setOpacity(double opacity);
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    /// Clips contents, drawing and sublayers to the bounds, rounded by the corner radius.
    bool masksToBounds() const { return m_masksToBounds; }
    void setMasksToBounds(bool masks);
    /// Rounds the background and border always, and the clip when masking to bounds.
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    /// A layer whose alpha, in this layer's bounds coordinates, masks everything this layer shows.
    const std::shared_ptr<Layer>& mask() const { return m_mask; }
    void setMask(std::shared_ptr<Layer> mask);
    /// Transparent unless set.
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    /// Drawn inside the bounds, above the sublayers.
    const Color& borderColor() const { return m_borderColor; }
    void setBorderColor(const Color& color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);
    const PicturePtr& contents() const { return m_contents; }
    void setContents(PicturePtr contents);
    ContentsGravity contentsGravity() const { return m_contentsGravity; }
    void setContentsGravity(ContentsGravity gravity);

    // Own drawing.
    /// Draws the layer's content from now on (through drawInContext), and marks it for display.
    void setDrawFunction(DrawFunction draw);
    /// Has the layer draw its content again before it is next composited.
    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }

    // Animations.
    /// Adds a copy of the animation under key, replacing the one there (which then ends unfinished).
    /// A duration of 0 becomes the transaction's, a begin time of 0 the current time. An animation of
    /// an unknown property, or with values that do not fit it, is refused with a log line.
    void addAnimation(const Animation& animation, const std::string& key);
    void removeAnimation(const std::string& key);
    void removeAllAnimations();
    /// The animation under key, as added; none when there is none.
    std::shared_ptr<const Animation> animation(const std::string& key) const;
    std::vector<std::string> animationKeys() const;
    /// The values shown at time on kit::currentClock(): the model's, as the animations change them.
    AnimatableValues presentation(double time) const;
    /// One animatable property shown at time (current time when omitted); the model value of an
    /// unknown property name is none.
    std::optional<AnimationValue> presentationValue(const std::string& property) const;
    std::optional<AnimationValue> presentationValue(const std::string& property, double time) const;

    /// Marks the layer as a view's own: changes of its properties never animate implicitly.
    bool backsView() const { return m_backsView; }
    void setBacksView(bool backsView) { m_backsView = backsView; }

    // Compositing.
    /// Draws the tree rooted here into target, whose user space is in pixels, at scale pixels per point,
    /// as it looks at the current time. The layer's own geometry places it in the target.
    void render(cairo_t* target, double scale);
    /// Whether the tree has changed since it was last rendered, or is animating.
    bool needsComposite() const;

    // Coordinates (model values).
    /// Maps points from the bounds coordinates into the superlayer's (with its sublayer transform).
    AffineTransform transformToSuperlayer() const;
    /// A point of this layer's bounds coordinates in layer's; nullptr means the coordinates that this
    /// layer's root is placed in.
    Point convertPoint(Point point, const Layer* layer) const;

protected:
    /// Draws the layer's content, in points and bounds coordinates, into its cleared backing store.
    /// Calls the draw function by default.
    virtual void drawInContext(cairo_t* cairo);

private:
    friend class Compositor;

    void changeProperty(AnimatableProperty property, const AnimationValue& value);
    bool animatesImplicitly() const;
    void attach(AnimationAttachment attachment, double now);
    /// Takes the animation off; its completion hears it did not finish unless it already ended.
    void detach(std::size_t index);
    void animationReachedEnd(const std::shared_ptr<Animation>& animation);
    /// What the layer shows at time, drawn at scale pixels per point.
    PicturePtr snapshot(double time, double scale);
    /// The scale this layer was last composited at, or else the nearest layer above it was; 1 before any.
    double renderScale() const;
    /// The running transition and its progress at time, if any.
    const AnimationAttachment* activeTransition(double time, double& progress) const;
    bool isAnimating(double time) const;

    /// Takes layer from where it was, to become a sublayer here; false when it cannot.
    bool adopt(const std::shared_ptr<Layer>& layer);
    void insertAdopted(std::shared_ptr<Layer> layer, std::size_t index);
    std::optional<std::size_t> indexOf(const Layer* sublayer) const;
    bool contains(const Layer* layer) const;
    void sublayersChanged();
    /// Notes that the tree must be composited again.
    void markChanged();
    Layer* compositingParent() const { return m_superlayer ? m_superlayer : m_maskOwner; }
    const std::vector<Layer*>& drawOrder();
    /// Draws the backing stores marked or resized, for this layer and all it shows.
    void displayTree(double scale);
    void display(double scale);

    AnimatableValues m_model;
    double m_zPosition = 0;
    bool m_hidden = false;
    bool m_masksToBounds = false;
    double m_cornerRadius = 0;
    Color m_backgroundColor{0, 0, 0, 0};
    Color m_borderColor{0, 0, 0, 1};
    double m_borderWidth = 0;
    PicturePtr m_contents;
    ContentsGravity m_contentsGravity = ContentsGravity::resize;
    bool m_backsView = false;

    Layer* m_superlayer = nullptr;
    Layer* m_maskOwner = nullptr;
    std::vector<std::shared_ptr<Layer>> m_sublayers;
    std::shared_ptr<Layer> m_mask;
    std::vector<Layer*> m_drawOrder;
    bool m_drawOrderValid = true;
    bool m_treeChanged = true;

    DrawFunction m_drawFunction;
    bool m_drawsContent = false;
    bool m_needsDisplay = false;
    BackingStore m_backingStore;
    /// The scale of the last render that reached this layer; 0 before any.
    double m_renderScale = 0;

    std::vector<AnimationAttachment> m_animations;
};

} // namespace kit
