/*
 * Exercises a Slider in a Window: range clamping, mapping finger x to value, the order of control
 * actions, end images, and how the thumb is drawn and animated. The fixture puts a 215 × 23 slider
 * at (40, 100) of the landscape view and attaches an ActionRecorder. Each valueChanged: action it
 * records also appends the slider's value to changes. screenXFor inverts the slider's mapping,
 * giving the screen x that puts the thumb's centre at a fraction of its travel; drag and
 * dragThrough turn those xs into paced finger events. render composites the window at scale 2 into
 * a 960 × 640 target, and at() reads it back in screen points.
 */
#include "kit/interface/Slider.h"
#include "kit/interface/Window.h"

#include "ControlTestSupport.h"
#include "tests/kit/compositing/LayerTestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using kit::Point;
using kit::Rect;
using kit::Slider;
using kit::Touch;
using layer_testing::Argb;
using Log = std::vector<std::string>;

// Fills a 16 × 16 point picture at scale 2 with one colour. A failed draw fails the test and
// yields nullptr.
kit::PicturePtr solidPicture(const kit::Color& color) {
    auto picture = kit::Picture::draw(kit::Size{16, 16}, 2, [&](cairo_t* cairo) {
        cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
        cairo_paint(cairo);
    });
    EXPECT_TRUE(picture.ok());
    return picture.valueOr(nullptr);
}

/// A 215 × 23 slider at (40, 100) of the landscape screen, from 0 to 1, rendered at scale 2.
class SliderTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window->landscapeView()->addSubview(slider);
        recorder->listenTo(*slider);
        // Replaced by tests that need another reaction; once replaced, changes stops filling.
        recorder->onAction = [this](const std::string& selector) {
            if (selector == "valueChanged:")
                changes.push_back(slider->value());
        };
    }

    /// The screen x at which a finger puts the thumb's centre at fraction of its travel.
    double screenXFor(double fraction) const {
        // The thumb's centre can travel from half a thumb inside the track's left end to half a
        // thumb inside its right end. The leading 40 is the slider's screen x.
        Rect track = slider->trackRect();
        return 40 + track.minX() + Slider::thumbDiameter / 2 +
               fraction * (track.size.width - Slider::thumbDiameter);
    }
    /// A finger through the screen points, lifted at the last.
    void dragThrough(const std::vector<Point>& points) {
        window->handleFinger(Touch::Phase::began, 0, points.front());
        for (std::size_t i = 1; i < points.size(); ++i) {
            clock->advance(1.0 / 60);
            window->handleFinger(Touch::Phase::moved, 0, points[i]);
        }
        window->handleFinger(Touch::Phase::ended, 0, points.back());
    }
    /// A finger along the middle of the slider through the screen xs.
    void drag(const std::vector<double>& screenXs) {
        std::vector<Point> points;
        for (double x : screenXs)
            points.push_back(Point{x, 111});
        dragThrough(points);
    }

    void render() { target.composite(*window, 2); }
    /// The pixel at a landscape screen point.
    Argb at(Point point) const { return target.at(int(point.x * 2), int(point.y * 2)); }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<Slider> slider = std::make_shared<Slider>(Rect(40, 100, 215, 23));
    std::shared_ptr<control_testing::ActionRecorder> recorder =
        std::make_shared<control_testing::ActionRecorder>();
    /// The value each valueChanged found.
    std::vector<double> changes;
    layer_testing::Target target{960, 640};
};

TEST_F(SliderTest, ValueIsClampedIntoRange) {
    struct Case {
        double minimum, maximum, set, expected;
    };
    // Each case first sets 42, clamped into the case's range, so the NaN case shows that a NaN is
    // ignored and 42 stays. The 2…2 case has a single allowed value. Infinity clamps to the
    // maximum.
    const Case cases[] = {
        {0, 1, 0.5, 0.5}, {0, 1, -3, 0}, {0, 1, 7, 1},      {-1, 1, -0.25, -0.25},
        {-1, 1, -2, -1},  {2, 2, 5, 2},  {0, 100, NAN, 42}, {0, 1, INFINITY, 1},
    };
    for (const Case& c : cases) {
        slider->setMinimum(c.minimum);
        slider->setMaximum(c.maximum);
        slider->setValue(42);
        slider->setValue(c.set);
        EXPECT_DOUBLE_EQ(slider->value(), std::clamp(c.expected, c.minimum, c.maximum))
            << c.minimum << "..." << c.maximum << " set " << c.set;
    }
}

TEST_F(SliderTest, NarrowingRangeMovesValueAndKeepsRangeOrdered) {
    slider->setMaximum(10);
    slider->setValue(8);
    // Lowering the maximum below the value pulls the value down; raising the minimum above the
    // maximum pushes the maximum up with it, and the reverse holds too.
    slider->setMaximum(5);
    EXPECT_EQ(slider->value(), 5);
    slider->setMinimum(7);
    EXPECT_EQ(slider->maximum(), 7);
    EXPECT_EQ(slider->value(), 7);
    slider->setMaximum(-1);
    EXPECT_EQ(slider->minimum(), -1);
    EXPECT_EQ(slider->value(), -1);
}

TEST_F(SliderTest, FingerPositionMapsToValueAcrossTrack) {
    slider->setMinimum(-10);
    slider->setMaximum(30);
    for (double fraction : {0.0, 0.25, 0.5, 0.9, 1.0}) {
        drag({screenXFor(fraction)});
        // The thumb layer's x is in slider coordinates, so adding the slider's screen x of 40
        // should give back the finger's x.
        EXPECT_NEAR(slider->value(), -10 + 40 * fraction, 1e-9) << fraction;
        EXPECT_NEAR(slider->thumbLayer()->position().x + 40, screenXFor(fraction), 1e-9);
    }
    // Beyond the thumb's travel, at the track's very ends, the value stays at the range's ends.
    drag({41});
    EXPECT_EQ(slider->value(), -10);
    drag({254});
    EXPECT_EQ(slider->value(), 30);
}

TEST_F(SliderTest, DraggingSendsValueChangesAndOneTouchUp) {
    drag({screenXFor(0.1), screenXFor(0.3), screenXFor(0.3), screenXFor(0.6)});
    // Each move sends its drag action first and then valueChanged: when the value moved; the
    // repeated 0.3 sends only the drag action. The lift at 0.6 changes nothing, so only
    // touchUpInside follows.
    EXPECT_EQ(recorder->received,
              (Log{"touchDown", "valueChanged:", "touchDragInside", "valueChanged:", "touchDragInside",
                   "touchDragInside", "valueChanged:", "touchUpInside"}));
    ASSERT_EQ(changes.size(), 3u); // a move that changes nothing is not reported
    EXPECT_NEAR(changes[0], 0.1, 1e-9);
    EXPECT_NEAR(changes[1], 0.3, 1e-9);
    EXPECT_NEAR(changes[2], 0.6, 1e-9);
    EXPECT_FALSE(slider->isTracking());
    EXPECT_FALSE(slider->isHighlighted());

    // Values set in code, animated or not, send no valueChanged:, so the count stays 3.
    slider->setValue(0.9);
    slider->setValue(0.2, true);
    EXPECT_EQ(recorder->count("valueChanged:"), 3);
}

TEST_F(SliderTest, ValueAtLiftIsReportedBeforeTouchUp) {
    window->handleFinger(Touch::Phase::began, 0, Point{screenXFor(0.2), 111});
    // The lift comes with no move before it; the value at the lift point is still reported, ahead
    // of touchUpInside.
    window->handleFinger(Touch::Phase::ended, 0, Point{screenXFor(0.7), 111});
    EXPECT_EQ(recorder->received, (Log{"touchDown", "valueChanged:", "valueChanged:", "touchUpInside"}));
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_NEAR(changes[1], 0.7, 1e-9);
}

TEST_F(SliderTest, ValueChangedOnlyWhenValueMoves) {
    struct Case {
        const char* name;
        double start;
        std::vector<double> screenXs;
        Log expected;
    };
    // Each case resets the start value and clears the log. A finger on the current value, or one
    // pushed past an end the value already holds, sends no valueChanged:. The last case leaves the
    // value at 0.
    const Case cases[] = {
        {"landing on the value", 0.5, {screenXFor(0.5)}, {"touchDown", "touchUpInside"}},
        {"dragging past the maximum",
         0.9,
         {screenXFor(0.95), screenXFor(1), 250, 254},
         {"touchDown", "valueChanged:", "valueChanged:", "touchUpInside"}},
        {"dragging past the minimum", 0, {screenXFor(0), 42, 41}, {"touchDown", "touchUpInside"}},
    };
    for (const Case& c : cases) {
        slider->setValue(c.start);
        recorder->received.clear();
        drag(c.screenXs);
        EXPECT_EQ(recorder->withoutDrags(), c.expected) << c.name;
    }
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(SliderTest, LiftSendsUpInsideWithinMarginAndUpOutsideBeyond) {
    struct Case {
        Point lift;
        const char* expected;
        double value;
    };
    // The slider spans x 40...255 and y 100...123 on the screen; the margin is 20 points.
    const Case cases[] = {
        {Point{screenXFor(0.25), 123 + 19}, "touchUpInside", 0.25},
        {Point{screenXFor(0.25), 100 - 19}, "touchUpInside", 0.25},
        {Point{screenXFor(0.25), 123 + 25}, "touchUpOutside", 0.25},
        {Point{screenXFor(0.75), 300}, "touchUpOutside", 0.75}, // far below, the value still follows
        {Point{255 + 30, 111}, "touchUpOutside", 1},
        {Point{40 - 30, 111}, "touchUpOutside", 0},
    };
    for (const Case& c : cases) {
        slider->setValue(0.5);
        recorder->received.clear();
        dragThrough({Point{screenXFor(0.5), 111}, c.lift});
        ASSERT_FALSE(recorder->received.empty());
        EXPECT_EQ(recorder->received.back(), c.expected) << c.lift.x << ", " << c.lift.y;
        // Exactly one touch-up action per drag, whichever kind.
        EXPECT_EQ(recorder->count("touchUpInside") + recorder->count("touchUpOutside"), 1);
        EXPECT_NEAR(slider->value(), c.value, 1e-9) << c.lift.x << ", " << c.lift.y;
        EXPECT_FALSE(slider->isTracking());
    }
}

TEST_F(SliderTest, FingerStrayingBeyondMarginUnhighlightsButKeepsTracking) {
    window->handleFinger(Touch::Phase::began, 0, Point{screenXFor(0.5), 111});
    EXPECT_TRUE(slider->isHighlighted());
    // 89 points below the slider is past the margin: highlighting drops and touchDragOutside is
    // sent, yet tracking goes on and the value still follows x.
    window->handleFinger(Touch::Phase::moved, 0, Point{screenXFor(0.2), 200});
    EXPECT_TRUE(slider->isTracking());
    EXPECT_FALSE(slider->isHighlighted());
    EXPECT_NEAR(slider->value(), 0.2, 1e-9);
    window->handleFinger(Touch::Phase::moved, 0, Point{screenXFor(0.4), 115});
    EXPECT_TRUE(slider->isHighlighted());
    window->handleFinger(Touch::Phase::ended, 0, Point{screenXFor(0.4), 115});
    EXPECT_EQ(recorder->received, (Log{"touchDown", "valueChanged:", "touchDragOutside", "valueChanged:",
                                       "touchDragInside", "valueChanged:", "touchUpInside"}));
}

TEST_F(SliderTest, CancelledDragSendsNoTouchUp) {
    window->handleFinger(Touch::Phase::began, 0, Point{screenXFor(0.5), 111});
    EXPECT_TRUE(slider->isTracking());
    EXPECT_TRUE(slider->isHighlighted());
    // A cancel ends tracking and highlighting but sends no touch-up, and keeps the value the
    // touch-down gave.
    window->handleFinger(Touch::Phase::cancelled, 0, Point{screenXFor(0.5), 111});
    EXPECT_FALSE(slider->isTracking());
    EXPECT_FALSE(slider->isHighlighted());
    EXPECT_EQ(recorder->received, (Log{"touchDown", "valueChanged:"}));
    EXPECT_EQ(slider->value(), 0.5);
}

TEST_F(SliderTest, DisabledSliderTakesNoTouches) {
    slider->setValue(0.5);
    slider->setEnabled(false);
    drag({screenXFor(0.2), screenXFor(0.8)});
    EXPECT_TRUE(recorder->received.empty());
    EXPECT_EQ(slider->value(), 0.5);
    EXPECT_FALSE(slider->isTracking());
    // (107, 11) is inside the slider's own bounds; when disabled it takes no hits at all.
    EXPECT_EQ(slider->hitTest(Point{107, 11}), nullptr);
}

TEST_F(SliderTest, DisablingMidDragEndsIt) {
    window->handleFinger(Touch::Phase::began, 0, Point{screenXFor(0.5), 111});
    // Disabling between events makes the later move and lift do nothing; the value from the
    // touch-down stays.
    slider->setEnabled(false);
    window->handleFinger(Touch::Phase::moved, 0, Point{screenXFor(0.8), 111});
    window->handleFinger(Touch::Phase::ended, 0, Point{screenXFor(0.8), 111});
    EXPECT_EQ(recorder->received, (Log{"touchDown", "valueChanged:"}));
    EXPECT_EQ(slider->value(), 0.5);
    EXPECT_FALSE(slider->isTracking());
}

TEST_F(SliderTest, TargetSwitchingSliderOffOnTouchDownStopsIt) {
    // The target disables the slider while handling touchDown, before the touch-down's own value
    // is applied, so not even that valueChanged: is sent.
    recorder->onAction = [this](const std::string& selector) {
        if (selector == "touchDown")
            slider->setEnabled(false);
    };
    slider->setValue(0.5);
    drag({screenXFor(0.2), screenXFor(0.8)});
    EXPECT_EQ(recorder->received, (Log{"touchDown"}));
    EXPECT_EQ(slider->value(), 0.5);
}

TEST_F(SliderTest, EndImagesSitAtEndsAndShortenTrack) {
    slider->setMinimumValueImage(solidPicture(kit::Color{1, 0, 0, 1}));
    slider->setMaximumValueImage(solidPicture(kit::Color{0, 0, 1, 1}));
    Rect track = slider->trackRect();
    // Each 16-point end image takes room from the track at its end of the 215-point slider.
    EXPECT_GE(track.minX(), 16);
    EXPECT_LE(track.maxX(), 215 - 16);

    render();
    // At their own 16 points, centred on the slider's middle line (y 111.5): (40, 103.5) and (239, 103.5).
    EXPECT_EQ(at(Point{40 + 8, 103.5 + 8}), layer_testing::opaqueRed);
    EXPECT_EQ(at(Point{239 + 8, 103.5 + 8}), layer_testing::opaqueBlue);
    EXPECT_EQ(at(Point{40 + 8, 102.5}).alpha, 0); // above the picture, nothing
    EXPECT_EQ(at(Point{148, 100.5}).alpha, 0);    // between them, above the track, nothing

    // The thumb's travel is the shortened track: the finger at its left end gives the minimum.
    slider->setValue(0.5);
    // The finger at the left end of the thumb's new travel gives the minimum value.
    drag({40 + track.minX() + Slider::thumbDiameter / 2});
    EXPECT_EQ(slider->value(), 0);
}

TEST_F(SliderTest, TouchOnEndImageDoesNotTrack) {
    slider->setMinimumValueImage(solidPicture(kit::Color{1, 0, 0, 1}));
    slider->setValue(0.5);
    // x 45 is on the minimum-value image, so the touch-down never starts tracking, and the later
    // move at 150 sends nothing.
    drag({45, 150});
    EXPECT_FALSE(slider->isTracking());
    EXPECT_FALSE(slider->isHighlighted());
    EXPECT_EQ(slider->value(), 0.5);
    EXPECT_TRUE(recorder->received.empty());
}

TEST_F(SliderTest, ThumbMovesWithoutRedrawingTrack) {
    render();
    Point left{40 + 10.5, 111.5};
    // 10.5 points in from the left, on the middle line, lies under the thumb at value 0, which is
    // light.
    EXPECT_GT(at(left).red, 200); // the light thumb at the value 0
    slider->setValue(1);
    // The thumb is its own layer, so moving it leaves the slider's layer without a redraw.
    EXPECT_FALSE(slider->layer()->needsDisplay());
    render();
    EXPECT_LT(at(left).red, 200); // only the track is left there
    EXPECT_GT(at(left).alpha, 200);
    EXPECT_GT(at(Point{40 + 215 - 10.5, 111.5}).red, 200);
}

TEST_F(SliderTest, AnimatedValueSlidesThumb) {
    // Applies pending work so the thumb's start position is the settled one.
    runDueWork();
    double start = slider->thumbLayer()->position().x;
    slider->setValue(1, true);
    runDueWork();
    double end = slider->thumbLayer()->position().x;
    ASSERT_GT(end, start);
    // Reads where the thumb is drawn a given time after now, from the position animation in
    // flight.
    auto shownAt = [&](double secondsIn) {
        return std::get<Point>(*slider->thumbLayer()->presentationValue("position", now() + secondsIn)).x;
    };
    // Halfway through the animation the thumb lies clearly between its two ends, and at the full
    // duration it is at the end.
    double middle = shownAt(Slider::valueAnimationDuration / 2);
    EXPECT_GT(middle, start + 1);
    EXPECT_LT(middle, end - 1);
    EXPECT_DOUBLE_EQ(shownAt(Slider::valueAnimationDuration), end);

    // Without animation the thumb is there at once.
    slider->setValue(0);
    runDueWork();
    // Set without animation, the thumb is already back at the start 0.01 s later.
    EXPECT_DOUBLE_EQ(shownAt(0.01), start);
}

} // namespace
