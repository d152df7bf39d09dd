#pragma once

#include "kit/compositing/AnimationValue.h"
#include "kit/graphics/AffineTransform.h"
#include "kit/graphics/Color.h"
#include "kit/graphics/Geometry.h"
#include "kit/interface/Responder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace kit {

class Layer;
class Window;

/// A rectangle of the interface that draws, lays out its subviews and takes touches. Each view is
/// backed by a layer of its own, which shows its drawing and holds its subviews' layers; the view's
/// geometry is its layer's. The bounds' origin is the point of the view's own coordinates shown at
/// its top left, so moving it scrolls the subviews. The transform turns and scales the view about
/// its centre. Create views with std::make_shared; main thread only.
class View : public Responder, public std::enable_shared_from_this<View> {
public:
    View();
    explicit View(const Rect& frame);
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    const std::shared_ptr<Layer>& layer() const { return m_layer; }

    // The tree. Later subviews are drawn above, and hit first.
    View* superview() const { return m_superview; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return m_subviews; }
    /// Adds the view last, taking it from where it was; a view that contains this one is refused.
    void addSubview(std::shared_ptr<View> view);
    /// Inserts at index (at most the number of subviews), taking the view from where it was first.
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    /// Inserts directly above or below sibling, or last or first when sibling is not a subview.
    void insertSubviewAbove(std::shared_ptr<View> view, const View* sibling);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    /// Whether view is this view or one of its superviews.
    bool isDescendantOf(const View* view) const;
    /// This view or the first of its descendants, depth first, with the tag.
    View* viewWithTag(int tag);
    /// The window at the root of the tree; none while the view is not in one.
    Window* window() const;

    // Geometry. The frame is the untransformed box in the superview's coordinates.
    Rect frame() const;
    virtual void setFrame(const Rect& frame);
    Rect bounds() const;
    void setBounds(const Rect& bounds);
    Point center() const;
    void setCenter(Point center);
    AffineTransform transform() const;
    void setTransform(const AffineTransform& transform);

    // Appearance.
    double alpha() const;
    void setAlpha(double alpha);
    bool isHidden() const;
    void setHidden(bool hidden);
    Color backgroundColor() const;
    void setBackgroundColor(const Color& color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);

    // Interaction.
    /// A view that does not take touches passes them to what lies beneath, with its subviews.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    /// Off by default: while one finger is down on the view, other fingers that land on it are ignored.
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Drawing.
    /// Has draw() called before the view is next composited. A view that draws calls this once it has
    /// something to show; views that never call it draw nothing of their own.
    void setNeedsDisplay();

    // Layout.
    /// Has layoutSubviews() called in the window's next layout pass. Resizing the view does it too.
    void setNeedsLayout();
    bool needsLayout() const { return m_needsLayout; }
    /// Lays out this view, if marked, and then its subviews that are marked.
    void layoutIfNeeded();
    /// The size the view would like within size; its current size unless overridden.
    virtual Size sizeThatFits(Size size) const;
    /// Resizes the view to sizeThatFits(its size), keeping its origin.
    void sizeToFit();

    // Coordinates. A nullptr view means the coordinates of this view's window (or root).
    /// A point of this view's bounds coordinates in view's.
    Point convertPoint(Point point, const View* view) const;
    /// A point of view's bounds coordinates in this view's.
    Point convertPointFrom(Point point, const View* view) const;
    /// The box around rect, a rectangle of this view's bounds coordinates, in view's.
    Rect convertRect(const Rect& rect, const View* view) const;
    Rect convertRectFrom(const Rect& rect, const View* view) const;

    // Hit-testing.
    /// The deepest view at point (bounds coordinates) that takes touches; hidden, nearly transparent
    /// and non-interactive views, and everything outside this view's bounds, are passed over.
    virtual View* hitTest(Point point);
    /// Whether point (bounds coordinates) counts as inside the view; the bounds unless overridden.
    virtual bool pointInside(Point point) const;

    // Responders. The controller of a view hooks in by overriding nextResponder().
    Responder* nextResponder() const override;
    /// Makes this view the window's key input receiver, if it can become one; false otherwise.
    bool becomeFirstResponder();
    /// Gives key input back; false when the view was not the first responder.
    bool resignFirstResponder();
    bool isFirstResponder() const;

    /// Animates the changes that changes() makes to the frame, bounds, centre, transform and alpha of
    /// views over duration seconds, eased in and out, from what they show now. completion is called
    /// once on the main run loop, with false if any of the animations was replaced or removed first.
    static void animate(double duration, const std::function<void()>& changes,
                        std::function<void(bool finished)> completion = {});

protected:
    /// Draws the view's content into rect (bounds coordinates) of its cleared backing store.
    virtual void draw(cairo_t* cairo, const Rect& rect);
    /// Places the subviews; does nothing unless overridden.
    virtual void layoutSubviews() {}

private:
    struct AnimationRecording;

    bool adopt(const std::shared_ptr<View>& view);
    std::size_t indexOf(const View* subview) const;
    /// Notes the value shown now before a property changes, while animate() records changes.
    void willChange(const char* property);
    /// Maps this view's bounds coordinates to its root's.
    AffineTransform transformToRoot() const;

    static AnimationRecording* s_recording;

    std::shared_ptr<Layer> m_layer;
    View* m_superview = nullptr;
    std::vector<std::shared_ptr<View>> m_subviews;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    int m_tag = 0;
    bool m_drawInstalled = false;
    bool m_needsLayout = true;
};

} // namespace kit
