#include "kit/compositing/BasicAnimation.h"
#include "kit/compositing/KeyframeAnimation.h"
#include "kit/compositing/TimingFunction.h"

#include "LayerTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using kit::AffineTransform;
using kit::Animation;
using kit::BasicAnimation;
using kit::KeyframeAnimation;
using kit::Point;
using kit::TimingFunction;

TEST(TimingFunction, NamedCurvesMatchTheirPublishedValues) {
    // Reference values of the same cubic Bézier curves, solved independently to 1e-6.
    struct Case {
        const char* name;
        TimingFunction function;
        double at[5];
    };
    const double times[5] = {0.1, 0.25, 0.5, 0.75, 0.9};
    const Case cases[] = {
        {"linear", TimingFunction::linear(), {0.1, 0.25, 0.5, 0.75, 0.9}},
        {"ease in", TimingFunction::easeIn(), {0.017027, 0.093465, 0.315357, 0.621862, 0.839428}},
        {"ease out", TimingFunction::easeOut(), {0.160572, 0.378138, 0.684643, 0.906535, 0.982973}},
        {"ease in, ease out", TimingFunction::easeInEaseOut(), {0.019722, 0.129162, 0.5, 0.870838, 0.980278}},
        {"control points",
         TimingFunction(0.25, 0.1, 0.25, 1),
         {0.094796, 0.408511, 0.802403, 0.960459, 0.994316}},
    };
    for (const auto& c : cases) {
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(c.function.valueAt(times[i]), c.at[i], 2e-6) << c.name << " at " << times[i];
        EXPECT_EQ(c.function.valueAt(0), 0) << c.name;
        EXPECT_EQ(c.function.valueAt(1), 1) << c.name;
    }
    // Overshooting curves leave [0, 1] in value but never in time.
    TimingFunction overshoot(0.3, 1.6, 0.7, 1.6);
    EXPECT_GT(overshoot.valueAt(0.7), 1);
}

class AnimationTiming : public layer_testing::LayerTest {
protected:
    /// A layer with opacity 0.3 in its model.
    std::shared_ptr<kit::Layer> layerWithOpacityModel() {
        auto layer = std::make_shared<kit::Layer>();
        layer->setOpacity(0.3);
        return layer;
    }
};

TEST_F(AnimationTiming, BasicAnimationValuesAtGivenTimes) {
    const double start = now();
    struct Case {
        const char* label;
        std::function<void(BasicAnimation&)> configure;
        double secondsIn;
        double opacity; // 0.3 is the model value: the animation shows nothing then
    };
    const Case cases[] = {
        {"linear, start", [](auto&) {}, 0, 0},
        {"linear, a quarter", [](auto&) {}, 0.25, 0.25},
        {"linear, just before the end", [](auto&) {}, 0.999, 0.999},
        {"linear, ended and removed", [](auto&) {}, 1, 0.3},
        {"before it was added", [](auto&) {}, -0.5, 0.3},
        {"ease in, half way", [](auto& a) { a.setTimingFunction(TimingFunction::easeIn()); }, 0.5, 0.315357},
        {"ease in, ease out, a quarter",
         [](auto& a) { a.setTimingFunction(TimingFunction::easeInEaseOut()); }, 0.25, 0.129162},
        {"delayed, not yet begun", [&](auto& a) { a.setBeginTime(start + 0.5); }, 0.25, 0.3},
        {"delayed, running", [&](auto& a) { a.setBeginTime(start + 0.5); }, 0.75, 0.25},
        {"delayed, filled backwards",
         [&](auto& a) {
             a.setBeginTime(start + 0.5);
             a.setFillMode(Animation::FillMode::backwards);
         },
         0.25, 0},
        {"time offset shifts the phase", [](auto& a) { a.setTimeOffset(0.25); }, 0.5, 0.75},
        {"time offset wraps round", [](auto& a) { a.setTimeOffset(0.25); }, 0.8, 0.05},
        {"time offset keeps the length", [](auto& a) { a.setTimeOffset(0.25); }, 1, 0.3},
        {"autoreverse, going", [](auto& a) { a.setAutoreverses(true); }, 0.25, 0.25},
        {"autoreverse, coming back", [](auto& a) { a.setAutoreverses(true); }, 1.25, 0.75},
        {"autoreverse, over", [](auto& a) { a.setAutoreverses(true); }, 2, 0.3},
        {"second pass of two", [](auto& a) { a.setRepeatCount(2); }, 1.25, 0.25},
        {"two passes over", [](auto& a) { a.setRepeatCount(2); }, 2, 0.3},
        {"half a second pass", [](auto& a) { a.setRepeatCount(1.5); }, 1.4, 0.4},
        {"half a pass more is over", [](auto& a) { a.setRepeatCount(1.5); }, 1.5, 0.3},
        {"forever, reversing",
         [](auto& a) {
             a.setRepeatCount(Animation::repeatForever);
             a.setAutoreverses(true);
         },
         1005.25, 0.75},
        {"forever with a phase offset",
         [](auto& a) {
             a.setRepeatCount(Animation::repeatForever);
             a.setTimeOffset(0.5);
         },
         7.25, 0.75},
        {"kept at its end",
         [](auto& a) {
             a.setRemovedOnCompletion(false);
             a.setFillMode(Animation::FillMode::forwards);
         },
         5, 1},
        {"kept, reversed back to its start",
         [](auto& a) {
             a.setRemovedOnCompletion(false);
             a.setFillMode(Animation::FillMode::forwards);
             a.setAutoreverses(true);
         },
         5, 0},
        {"kept but not filled", [](auto& a) { a.setRemovedOnCompletion(false); }, 5, 0.3},
    };
    for (const auto& c : cases) {
        auto layer = layerWithOpacityModel();
        BasicAnimation fade("opacity");
        fade.setFrom(0.0);
        fade.setTo(1.0);
        fade.setDuration(1);
        c.configure(fade);
        layer->addAnimation(fade, "fade");
        auto shown = layer->presentationValue("opacity", start + c.secondsIn);
        ASSERT_TRUE(shown);
        EXPECT_NEAR(std::get<double>(*shown), c.opacity, 1e-6) << c.label;
        EXPECT_EQ(layer->opacity(), 0.3) << c.label << ": the model never changes";
    }
}

TEST_F(AnimationTiming, FromToAndByCombineAsDocumented) {
    struct Case {
        const char* label;
        std::optional<Point> from, to, by;
        Point atHalf;
    };
    // The model position is (100, 0).
    const Case cases[] = {
        {"from and to", Point{0, 0}, Point{10, 20}, {}, {5, 10}},
        {"from and by", Point{10, 10}, {}, Point{10, -10}, {15, 5}},
        {"to and by", {}, Point{10, 10}, Point{10, -10}, {5, 15}},
        {"from only: towards the model", Point{0, 0}, {}, {}, {50, 0}},
        {"to only: from the model", {}, Point{0, 40}, {}, {50, 20}},
        {"by only: added to the model", {}, {}, Point{20, 20}, {110, 10}},
    };
    for (const auto& c : cases) {
        auto layer = std::make_shared<kit::Layer>();
        layer->setPosition(Point{100, 0});
        BasicAnimation move("position");
        auto optionalValue = [](std::optional<Point> p) -> std::optional<kit::AnimationValue> {
            if (p)
                return kit::AnimationValue(*p);
            return std::nullopt;
        };
        move.setFrom(optionalValue(c.from));
        move.setTo(optionalValue(c.to));
        move.setBy(optionalValue(c.by));
        move.setDuration(2);
        layer->addAnimation(move, "move");
        auto shown = layer->presentationValue("position", now() + 1);
        ASSERT_TRUE(shown);
        EXPECT_EQ(std::get<Point>(*shown), c.atHalf) << c.label;
    }
}

TEST_F(AnimationTiming, TransformTurnsThroughUprightInsteadOfShrinking) {
    auto layer = std::make_shared<kit::Layer>();
    BasicAnimation wobble("transform");
    wobble.setFrom(AffineTransform::rotation(-0.08));
    wobble.setTo(AffineTransform::rotation(0.08));
    wobble.setDuration(1);
    layer->addAnimation(wobble, "wobble");
    auto middle = std::get<AffineTransform>(*layer->presentationValue("transform", now() + 0.5));
    EXPECT_NEAR(middle.a, 1, 1e-12) << "interpolating the matrix entries would give cos(0.08)";
    EXPECT_NEAR(middle.b, 0, 1e-12);
    auto quarter = std::get<AffineTransform>(*layer->presentationValue("transform", now() + 0.25));
    auto expected = AffineTransform::rotation(-0.04);
    EXPECT_NEAR(quarter.a, expected.a, 1e-12);
    EXPECT_NEAR(quarter.b, expected.b, 1e-12);

    // Scale and translation interpolate separately from the turn.
    BasicAnimation grow("transform");
    grow.setFrom(AffineTransform{});
    grow.setTo(AffineTransform::scaling(3, 3)
                   .concat(AffineTransform::rotation(std::numbers::pi / 2))
                   .concat(AffineTransform::translation(40, 0)));
    grow.setDuration(1);
    layer->addAnimation(grow, "wobble");
    auto half = std::get<AffineTransform>(*layer->presentationValue("transform", now() + 0.5));
    auto halfExpected = AffineTransform::scaling(2, 2)
                            .concat(AffineTransform::rotation(std::numbers::pi / 4))
                            .concat(AffineTransform::translation(20, 0));
    for (auto [actual, wanted] : {std::pair{half.a, halfExpected.a},
                                  {half.b, halfExpected.b},
                                  {half.c, halfExpected.c},
                                  {half.d, halfExpected.d},
                                  {half.tx, halfExpected.tx},
                                  {half.ty, halfExpected.ty}})
        EXPECT_NEAR(actual, wanted, 1e-9);
}

TEST_F(AnimationTiming, KeyframesFollowKeyTimesAndPerSegmentTiming) {
    // The slide of a screen: from one place to the next in the first fifth of the time, then held.
    KeyframeAnimation slide("position");
    slide.setValues({Point{-240, 160}, Point{240, 160}, Point{240, 160}});
    slide.setKeyTimes({0, 0.2, 1});
    slide.setTimingFunctions({TimingFunction::easeIn()});
    slide.setDuration(1.5);

    // Three values spread evenly, linear.
    KeyframeAnimation even("opacity");
    even.setValues({0.0, 1.0, 0.5});

    // Key times that do not fit the values are ignored: spread evenly instead.
    KeyframeAnimation unfit("opacity");
    unfit.setValues({0.0, 1.0, 0.5});
    unfit.setKeyTimes({0, 0.9});

    KeyframeAnimation single("opacity");
    single.setValues({0.7});

    struct Case {
        const char* label;
        const KeyframeAnimation* animation;
        double secondsIn;
        kit::AnimationValue expected;
    };
    const Case cases[] = {
        {"slide start", &slide, 0, Point{-240, 160}},
        {"slide half way through its motion, eased in", &slide, 0.15, Point{-240 + 480 * 0.315357, 160}},
        {"slide motion done at key time 0.2", &slide, 0.3, Point{240, 160}},
        {"slide holding", &slide, 1.2, Point{240, 160}},
        {"even, a quarter", &even, 0.25 * 2, 0.5},
        {"even, the middle value", &even, 0.5 * 2, 1.0},
        {"even, three quarters", &even, 0.75 * 2, 0.75},
        {"unfit key times, three quarters", &unfit, 0.75 * 2, 0.75},
        {"a single value holds", &single, 1, 0.7},
    };
    for (const auto& c : cases) {
        auto layer = std::make_shared<kit::Layer>();
        KeyframeAnimation animation = *c.animation;
        if (animation.duration() == 0)
            animation.setDuration(2);
        layer->addAnimation(animation, "frames");
        auto shown = layer->presentationValue(animation.property(), now() + c.secondsIn);
        ASSERT_TRUE(shown) << c.label;
        if (auto* point = std::get_if<Point>(&c.expected)) {
            EXPECT_NEAR(std::get<Point>(*shown).x, point->x, 1e-3) << c.label;
            EXPECT_NEAR(std::get<Point>(*shown).y, point->y, 1e-3) << c.label;
        } else {
            EXPECT_NEAR(std::get<double>(*shown), std::get<double>(c.expected), 1e-9) << c.label;
        }
    }
}

TEST_F(AnimationTiming, KeyframesWithOverallTimingAutoreverseAndOffset) {
    // The drift of a jiggling icon: anchor points and back, reversing, endlessly, at a random phase.
    KeyframeAnimation drift("anchorPoint");
    drift.setValues({Point{0.45, 0.5}, Point{0.55, 0.5}, Point{0.45, 0.5}});
    drift.setTimingFunctions({TimingFunction::easeInEaseOut(), TimingFunction::easeInEaseOut()});
    drift.setDuration(2);
    drift.setAutoreverses(true);
    drift.setRepeatCount(Animation::repeatForever);
    drift.setTimeOffset(0.5);
    auto layer = std::make_shared<kit::Layer>();
    layer->addAnimation(drift, "drift");
    struct Case {
        double secondsIn;
        double x;
    };
    const Case cases[] = {
        {0, 0.45 + 0.1 * 0.5},   // offset 0.5 s: half way through the first segment
        {0.5, 0.55},             // the middle value
        {3.0, 0.45 + 0.1 * 0.5}, // 3.5 s into a 4 s cycle: coming back through the first segment
        {4.5, 0.55},             // one whole cycle later
        {3.5, 0.45},             // back at the start
    };
    for (const auto& c : cases) {
        auto shown = std::get<Point>(*layer->presentationValue("anchorPoint", now() + c.secondsIn));
        EXPECT_NEAR(shown.x, c.x, 1e-9) << c.secondsIn;
    }
}

} // namespace
