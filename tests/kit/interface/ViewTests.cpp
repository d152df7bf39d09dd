/*
 * Builds small view trees under a 200 × 200 white root and checks that View's geometry agrees with
 * what the compositor draws. Each test adds subviews, then compares hitTest answers with pixels
 * rendered through layer_testing::Target. It also checks that reordering subviews reorders the
 * backing layers in the same way. The CountingView subclass counts how many times layout and
 * drawing run, and the animation tests move time forward with the LayerTest fixture's advance and
 * runDueWork.
 */
#include "kit/compositing/Layer.h"
#include "kit/interface/View.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <vector>

namespace {

using kit::AffineTransform;
using kit::Point;
using kit::Rect;
using kit::View;
using layer_testing::opaqueBlue;
using layer_testing::opaqueRed;

// Gives the view an opaque background so a rendered pixel shows which view covers that spot. The
// probes compare those pixels with opaqueRed and opaqueBlue.
std::shared_ptr<View> coloredView(const Rect& frame, const kit::Color& color) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(color);
    return view;
}

// A 1e-9 tolerance is used because quarter-turn rotations built from pi leave tiny floating-point
// residues where exact zeros would be expected.
void expectNear(Point actual, Point expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-9);
    EXPECT_NEAR(actual.y, expected.y, 1e-9);
}

class ViewTest : public layer_testing::LayerTest {
protected:
    // The root is opaque white and matches the 200 × 200 render target, so any probe inside it
    // that no subview covers resolves to the root itself.
    std::shared_ptr<View> root = coloredView(Rect(0, 0, 200, 200), {1, 1, 1, 1});
};

// A 40 × 20 view turned a quarter about its centre (70, 60) covers x 60...80, y 40...80; doubled
// about (110, 110), a 20 × 20 view covers 90...130.
TEST_F(ViewTest, HitTestingFindsTransformedViewsWhereTheyAreDrawn) {
    auto turned = coloredView(Rect(50, 50, 40, 20), {1, 0, 0, 1});
    turned->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    auto scaled = coloredView(Rect(100, 100, 20, 20), {0, 0, 1, 1});
    scaled->setTransform(AffineTransform::scaling(2, 2));
    root->addSubview(turned);
    root->addSubview(scaled);

    // Renders once at scale 1 so that every hit below can be checked against the colour drawn at
    // the same pixel.
    layer_testing::Target target(200, 200);
    target.render(*root->layer(), 1);
    struct Case {
        Point point;
        View* expected;
    };
    // (70, 45) lies outside the unturned frame (y 50...70) but inside the turned one, and (55, 60)
    // is the reverse. (95, 95) lies outside the unscaled 100...120 square but inside the doubled
    // one. (250, 10) is beyond the root, so the answer is nullptr.
    for (const Case& probe :
         {Case{{70, 45}, turned.get()}, Case{{55, 60}, root.get()}, Case{{125, 125}, scaled.get()},
          Case{{95, 95}, scaled.get()}, Case{{85, 85}, root.get()}, Case{{250, 10}, nullptr}}) {
        SCOPED_TRACE(kit::stringFromPoint(probe.point));
        EXPECT_EQ(root->hitTest(probe.point), probe.expected);
        // Only hits on the coloured subviews are checked against pixels; the int casts pick the
        // pixel that contains the probe point.
        if (probe.expected == turned.get()) {
            EXPECT_EQ(target.at(int(probe.point.x), int(probe.point.y)), opaqueRed);
        }
        if (probe.expected == scaled.get()) {
            EXPECT_EQ(target.at(int(probe.point.x), int(probe.point.y)), opaqueBlue);
        }
    }
}

// The two siblings overlap on 50...100. The one added later wins there, and the earlier one still
// owns the part it alone covers.
TEST_F(ViewTest, HitTestingSkipsHiddenTransparentAndNonInteractiveViewsAndPrefersTheLastSibling) {
    auto below = coloredView(Rect(0, 0, 100, 100), {1, 0, 0, 1});
    auto above = coloredView(Rect(50, 50, 100, 100), {0, 1, 0, 1});
    root->addSubview(below);
    root->addSubview(above);
    EXPECT_EQ(root->hitTest({75, 75}), above.get());
    EXPECT_EQ(root->hitTest({25, 25}), below.get());

    above->setHidden(true);
    EXPECT_EQ(root->hitTest({75, 75}), below.get());
    above->setHidden(false);
    // An alpha this low makes hitTest pass through to the view below, just as hiding it does.
    above->setAlpha(0.005);
    EXPECT_EQ(root->hitTest({75, 75}), below.get());
    above->setAlpha(1);

    // A non-interactive view hides its subviews from touches as well.
    auto inner = coloredView(Rect(0, 0, 50, 50), {0, 0, 1, 1});
    above->addSubview(inner);
    // The inner view's (0, 0) corner sits at the above view's corner, which is (50, 50) in the
    // root, so (75, 75) reaches the deepest view.
    EXPECT_EQ(root->hitTest({75, 75}), inner.get());
    above->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({75, 75}), below.get());

    above->setUserInteractionEnabled(true);
    // Sending the view to the back makes the other sibling win the overlap. Bringing it to the
    // front restores the hit, and the last assertion shows the layer tree was reordered too.
    root->sendSubviewToBack(above.get());
    EXPECT_EQ(root->hitTest({75, 75}), below.get());
    root->bringSubviewToFront(above.get());
    EXPECT_EQ(root->hitTest({75, 75}), inner.get());
    EXPECT_EQ(root->layer()->sublayers().back(), above->layer());
}

// Setting the bounds origin to y 100 shifts every subview up by 100. The item's frame at y
// 120...140 in content coordinates therefore shows at y 20...40 in the root. Both hitTest and the
// rendered pixels must agree on that spot.
TEST_F(ViewTest, BoundsOriginScrollsSubviewsForHitTestingAndDrawing) {
    auto content = std::make_shared<View>(Rect(0, 0, 100, 100));
    root->addSubview(content);
    auto item = coloredView(Rect(10, 120, 20, 20), {1, 0, 0, 1});
    content->addSubview(item);
    content->setBounds(Rect(0, 100, 100, 100));

    EXPECT_EQ(root->hitTest({15, 25}), item.get());
    // y 125 is below the content view's 0...100 frame, so nothing but the root lies there, and no
    // red is drawn there.
    EXPECT_EQ(root->hitTest({15, 125}), root.get());
    layer_testing::Target target(200, 200);
    target.render(*root->layer(), 1);
    EXPECT_EQ(target.at(15, 25), opaqueRed);
    EXPECT_NE(target.at(15, 125), opaqueRed);
}

// The scrolled view's bounds point (5, 7) is its frame origin (10, 20) in the root. Passing
// nullptr gives the same answer as passing the root in this tree.
TEST_F(ViewTest, ConvertPointGoesThroughBoundsOriginsAndTransformsBothWays) {
    auto scrolled = std::make_shared<View>(Rect(10, 20, 100, 100));
    scrolled->setBounds(Rect(5, 7, 100, 100));
    auto turned = std::make_shared<View>(Rect(30, 30, 40, 40));
    turned->setTransform(AffineTransform::rotation(0.3).concat(AffineTransform::scaling(1.5, 0.5)));
    auto other = std::make_shared<View>(Rect(120, 0, 50, 50));
    other->setTransform(AffineTransform::rotation(std::numbers::pi / 2));
    root->addSubview(scrolled);
    scrolled->addSubview(turned);
    root->addSubview(other);

    expectNear(scrolled->convertPoint({5, 7}, root.get()), {10, 20});
    expectNear(scrolled->convertPointFrom({10, 20}, nullptr), {5, 7});
    // Turned a quarter about (145, 25): its top left corner lands at the top right.
    expectNear(other->convertPoint({0, 0}, root.get()), {170, 0});

    // Round-trips points, one of them negative, through a rotation combined with an unequal scale
    // on one side and a quarter turn on the other. Each conversion must undo the other through
    // both method pairs.
    for (Point point : {Point{0, 0}, Point{13, -4}, Point{40, 40}}) {
        Point there = turned->convertPoint(point, other.get());
        expectNear(other->convertPoint(there, turned.get()), point);
        expectNear(turned->convertPointFrom(there, other.get()), point);
    }
    // A 50 × 10 strip at the top of the view lies at x -25...25, y -25...-15 about the centre
    // (145, 25). A quarter turn maps it to x 15...25, y -25...25, which is x 160...170, y 0...50
    // in the root, so the box is 10 wide and 50 tall.
    Rect box = other->convertRect(Rect(0, 0, 50, 10), root.get());
    EXPECT_NEAR(box.minX(), 160, 1e-9);
    EXPECT_NEAR(box.size.width, 10, 1e-9);
    EXPECT_NEAR(box.size.height, 50, 1e-9);
    Rect back = other->convertRectFrom(box, root.get());
    EXPECT_NEAR(back.size.width, 50, 1e-9);
}

// Adding a view that already has a superview moves it, and its layer follows. Afterwards the root
// has one subview left, but viewWithTag still finds the child through the parent.
TEST_F(ViewTest, TreeEditsMoveViewsAndRefuseCycles) {
    auto parent = std::make_shared<View>();
    auto child = std::make_shared<View>();
    child->setTag(7);
    root->addSubview(parent);
    root->addSubview(child);
    parent->addSubview(child);
    EXPECT_EQ(child->superview(), parent.get());
    EXPECT_EQ(root->subviews().size(), 1u);
    EXPECT_EQ(child->layer()->superlayer(), parent->layer().get());
    EXPECT_EQ(root->viewWithTag(7), child.get());

    // Adding an ancestor as a subview would make a cycle, so the call changes nothing: the root
    // gets no superview and the child gets no subviews.
    child->addSubview(root);
    EXPECT_EQ(root->superview(), nullptr);
    EXPECT_TRUE(child->subviews().empty());

    auto first = std::make_shared<View>();
    auto second = std::make_shared<View>();
    auto third = std::make_shared<View>();
    for (const auto& view : {first, second, third})
        parent->addSubview(view);
    // Starting from first, second, third, inserting the child below third gives first, second,
    // child, third. Moving first above second then gives second, first, child, third, and the
    // sublayers must match.
    parent->insertSubviewBelow(child, third.get());
    parent->insertSubviewAbove(first, second.get());
    std::vector<View*> order;
    for (const auto& view : parent->subviews())
        order.push_back(view.get());
    EXPECT_EQ(order, (std::vector<View*>{second.get(), first.get(), child.get(), third.get()}));
    std::vector<kit::Layer*> layers;
    for (const auto& layer : parent->layer()->sublayers())
        layers.push_back(layer.get());
    EXPECT_EQ(layers, (std::vector<kit::Layer*>{second->layer().get(), first->layer().get(),
                                                child->layer().get(), third->layer().get()}));

    // Removing the view detaches its layer as well, and a tag search from the root no longer
    // reaches it.
    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(child->layer()->superlayer(), nullptr);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}

// Counts overrides instead of doing real work. draw fills the rect it is given with blue, so a
// rendered pixel shows whether its output reached the screen.
class CountingView : public View {
public:
    using View::View;
    int layouts = 0;
    int draws = 0;

protected:
    void layoutSubviews() override { ++layouts; }
    void draw(cairo_t* cairo, const Rect& rect) override {
        ++draws;
        cairo_set_source_rgb(cairo, 0, 0, 1);
        cairo_rectangle(cairo, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
        cairo_fill(cairo);
    }
};

// A new subview is laid out once, and a second pass with nothing marked does nothing. Two marks
// before one pass give one layout. A move through setCenter keeps the size and triggers no layout,
// while a width change through setFrame does.
TEST_F(ViewTest, LayoutRunsOncePerMarkAndOnResize) {
    auto view = std::make_shared<CountingView>(Rect(0, 0, 50, 50));
    root->addSubview(view);
    root->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    root->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 1);

    view->setNeedsLayout();
    view->setNeedsLayout();
    root->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);

    view->setCenter({80, 80});
    root->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2);
    view->setFrame(Rect(0, 0, 60, 50));
    root->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 3);
}

// Rendering alone never calls draw. One mark gives exactly one draw, even across two renders.
// Moving the view from 10...60 to 75...125 reuses the drawn content at (100, 100) without drawing
// again.
TEST_F(ViewTest, DrawRunsOnlyWhenMarked) {
    auto view = std::make_shared<CountingView>(Rect(10, 10, 50, 50));
    root->addSubview(view);
    layer_testing::Target target(200, 200);
    target.render(*root->layer(), 1);
    EXPECT_EQ(view->draws, 0);

    view->setNeedsDisplay();
    target.render(*root->layer(), 1);
    target.render(*root->layer(), 1);
    EXPECT_EQ(view->draws, 1);
    EXPECT_EQ(target.at(20, 20), opaqueBlue);

    view->setCenter({100, 100});
    target.render(*root->layer(), 1);
    EXPECT_EQ(view->draws, 1);
    EXPECT_EQ(target.at(100, 100), opaqueBlue);

    view->setNeedsDisplay();
    target.render(*root->layer(), 1);
    EXPECT_EQ(view->draws, 2);
}

// sizeToFit keeps the frame origin (5, 6) and takes its size from sizeThatFits, whatever the size
// was before.
TEST_F(ViewTest, SizeToFitTakesTheSizeThatFits) {
    class Label : public View {
    public:
        kit::Size sizeThatFits(kit::Size) const override { return {30, 12}; }
    };
    auto label = std::make_shared<Label>();
    label->setFrame(Rect(5, 6, 100, 100));
    label->sizeToFit();
    EXPECT_EQ(label->frame(), Rect(5, 6, 30, 12));
}

// The model values change as soon as animate returns, while the layer's presentation values move
// over time. Halfway through one second, the centre x shown is 60, between 10 and 110, and the
// opacity is 0.5, between 1 and 0.
TEST_F(ViewTest, AnimateMovesFromWhatIsShownAndCompletesOnce) {
    auto view = std::make_shared<View>(Rect(0, 0, 20, 20));
    root->addSubview(view);
    std::vector<bool> completions;
    View::animate(
        1,
        [&] {
            view->setCenter({110, 10});
            view->setAlpha(0);
        },
        [&](bool finished) { completions.push_back(finished); });

    EXPECT_EQ(view->center(), (Point{110, 10}));
    EXPECT_EQ(view->alpha(), 0);
    advance(0.5);
    Point shown = std::get<Point>(*view->layer()->presentationValue("position"));
    EXPECT_NEAR(shown.x, 60, 1e-6);
    double alpha = std::get<double>(*view->layer()->presentationValue("opacity"));
    EXPECT_NEAR(alpha, 0.5, 1e-6);
    EXPECT_TRUE(completions.empty());

    // Taken over half way: the new animation starts from where the view is shown.
    View::animate(
        1,
        [&] {
            view->setCenter({10, 10});
        },
        [&](bool finished) { completions.push_back(finished); });
    shown = std::get<Point>(*view->layer()->presentationValue("position"));
    EXPECT_NEAR(shown.x, 60, 1e-6);
    // The first group ends with its fade, unfinished since its move was taken over.
    advance(0.6);
    EXPECT_EQ(completions, (std::vector<bool>{false}));
    advance(0.5);
    EXPECT_EQ(completions, (std::vector<bool>{false, true}));
    EXPECT_EQ(view->layer()->animationKeys().size(), 0u);
}

// A block that changes nothing still completes, exactly once and with finished set to true. A
// false value would add 100 and show up in the count.
TEST_F(ViewTest, AnimateWithoutChangesStillCompletes) {
    int completions = 0;
    View::animate(
        1, [] {}, [&](bool finished) { completions += finished ? 1 : 100; });
    runDueWork();
    EXPECT_EQ(completions, 1);
}

} // namespace
