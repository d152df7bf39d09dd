/*
 * Tests ActivityIndicator and ProgressBar by rendering at scale 2 and reading pixels and layer
 * state. The fixture centres a default indicator at point (50, 50) in a 100 × 100 root before each
 * test and treats the indicator layer's first sublayer as the spokes. Spinning is read from the
 * rotation in the spokes layer's presentation transform, and the test clock is advanced to fixed
 * times after the start. The expected turns give one full turn per second. The expected turns also
 * show that the spokes keep their drawing while they spin. ProgressBar tests cover clamping of the
 * progress value, the fixed bar height, and how the filled part is painted from the left.
 */
#include "kit/compositing/Layer.h"
#include "kit/interface/ActivityIndicator.h"
#include "kit/interface/ProgressBar.h"

#include "ControlTestSupport.h"
#include "tests/kit/compositing/LayerTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numbers>

namespace {

using kit::ActivityIndicator;
using kit::AffineTransform;
using kit::ProgressBar;
using kit::Rect;

class IndicatorTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, before the indicator is added to the root and moved.
        LayerTest::SetUp();
        root->addSubview(indicator);
        indicator->setCenter({50, 50});
    }
    // The test expects the spokes to be the first sublayer of the indicator's own layer.
    const std::shared_ptr<kit::Layer>& spokes() const { return indicator->layer()->sublayers().front(); }
    /// The turn the spokes show now, in radians.
    double turn() const {
        auto shown = std::get<AffineTransform>(*spokes()->presentationValue("transform"));
        // For a rotation, a is the cosine and b the sine, so atan2 recovers the angle; a quarter
        // turn has a = 0 and b = 1, giving π/2.
        return std::atan2(shown.b, shown.a);
    }
    /// The brightest pixel's alpha along the ring's radius at an angle (0 is up, clockwise).
    int alphaAt(double angle) const {
        // Seven points out from the centre, with y subtracted because y grows downward. At angle 0
        // this is point (50, 43), which is pixel (100, 86).
        double x = 50 + 7 * std::sin(angle), y = 50 - 7 * std::cos(angle);
        return target.at(int(x * 2), int(y * 2)).alpha;
    }

    std::shared_ptr<kit::View> root = std::make_shared<kit::View>(Rect(0, 0, 100, 100));
    std::shared_ptr<ActivityIndicator> indicator = std::make_shared<ActivityIndicator>();
    layer_testing::Target target{200, 200};
};

TEST_F(IndicatorTest, ShowsOnlyWhileSpinningUnlessToldOtherwise) {
    // Until it starts, the indicator is hidden and has its default size of 20 × 20 points.
    EXPECT_TRUE(indicator->isHidden());
    EXPECT_EQ(indicator->frame().size, (kit::Size{20, 20}));
    indicator->startAnimating();
    EXPECT_TRUE(indicator->isAnimating());
    EXPECT_FALSE(indicator->isHidden());
    indicator->stopAnimating();
    EXPECT_TRUE(indicator->isHidden());
    // Stopping removes the spin animation from the spokes, not just the visibility.
    EXPECT_TRUE(spokes()->animationKeys().empty());

    // Turning hidesWhenStopped off shows the stopped indicator at once, without a start.
    indicator->setHidesWhenStopped(false);
    EXPECT_FALSE(indicator->isHidden());
    indicator->startAnimating();
    indicator->stopAnimating();
    EXPECT_FALSE(indicator->isHidden());
    EXPECT_FALSE(indicator->isAnimating());
}

TEST_F(IndicatorTest, SpinsByTurningTheSpokesWithoutDrawingThemAgain) {
    // Each step advances to an absolute time after start, so the steps do not add up drift.
    double start = now();
    indicator->startAnimating();
    target.render(*root->layer(), 2);
    EXPECT_NEAR(turn(), 0, 1e-9);
    int headUp = alphaAt(0);
    // The head spoke is the brightest, so it is stronger straight up than at the right-hand
    // quarter.
    EXPECT_GT(headUp, alphaAt(std::numbers::pi / 2)) << "the head spoke points up at the start";
    EXPECT_FALSE(spokes()->needsDisplay());

    struct Case {
        double time;
        double expectedTurn;
    };
    // At one turn per second, 0.25 s gives π/2 and 1.25 s wraps back to π/2. At 2.625 s, the 0.625
    // of a turn left over is 5π/4.
    for (const Case& step :
         {Case{0.25, std::numbers::pi / 2}, Case{0.5, std::numbers::pi}, Case{0.25 + 1, std::numbers::pi / 2},
          Case{0.125 + 2.5, 5 * std::numbers::pi / 4}}) {
        SCOPED_TRACE(step.time);
        advance(start + step.time - now());
        // std::remainder folds the difference into [−π, π], so a turn that has wrapped past 2π
        // still compares equal.
        EXPECT_NEAR(std::remainder(turn() - step.expectedTurn, 2 * std::numbers::pi), 0, 1e-6);
        // The animation asks only for a new composite; the spokes' drawing stays valid.
        EXPECT_TRUE(root->layer()->needsComposite());
        target.render(*root->layer(), 2);
        EXPECT_FALSE(spokes()->needsDisplay());
    }

    // At 3.25 s the spokes are a quarter turn past three full turns, so the head points right.
    advance(start + 3.25 - now());
    target.render(*root->layer(), 2);
    EXPECT_NEAR(alphaAt(std::numbers::pi / 2), headUp, 40) << "the head spoke has turned to the right";
    EXPECT_LT(alphaAt(0), headUp - 40);

    indicator->stopAnimating();
    EXPECT_TRUE(spokes()->animationKeys().empty());
}

TEST_F(IndicatorTest, StyleSetsTheSpokesShadeAndTheyFollowTheViewsSize) {
    indicator->startAnimating();
    target.render(*root->layer(), 2);
    // Pixel (100, 86) lies 7 points above the centre, on the head spoke while it points up.
    EXPECT_EQ(target.at(100, 100 - 14).red, 255) << "white spokes";
    indicator->setStyle(ActivityIndicator::Style::gray);
    // Changing the style redraws the spokes' contents.
    EXPECT_TRUE(spokes()->needsDisplay());
    target.render(*root->layer(), 2);
    layer_testing::Argb head = target.at(100, 100 - 14);
    EXPECT_EQ(head.alpha, 255);
    EXPECT_NEAR(head.red, 128, 2) << "grey spokes";

    // A new frame lays the spokes out to fill the 40 × 40 bounds while the spin animation stays
    // on.
    indicator->setFrame(Rect(30, 30, 40, 40));
    indicator->layoutIfNeeded();
    EXPECT_EQ(spokes()->frame(), Rect(0, 0, 40, 40));
    EXPECT_TRUE(spokes()->animationKeys().size() == 1) << "still spinning";
}

TEST(ProgressBarTest, ProgressIsClampedAndNotANumberIsIgnored) {
    ProgressBar bar;
    struct Case {
        double set;
        double expected;
    };
    // The order matters: NaN keeps the previous 0.6, while −0.5 clamps to 0, and 1.7 and infinity
    // clamp to 1.
    for (const Case& test : {Case{0.3, 0.3}, Case{-0.5, 0}, Case{1.7, 1}, Case{0.6, 0.6},
                             Case{std::numeric_limits<double>::quiet_NaN(), 0.6},
                             Case{std::numeric_limits<double>::infinity(), 1}}) {
        SCOPED_TRACE(test.set);
        bar.setProgress(test.set);
        EXPECT_EQ(bar.progress(), test.expected);
    }
    // The offered width is kept, and the height is always the bar's fixed height.
    EXPECT_EQ(bar.sizeThatFits({150, 40}), (kit::Size{150, ProgressBar::height}));
}

TEST(ProgressBarTest, FillsTheDonePartFromTheLeft) {
    // A 100 × 9 point bar renders into 200 × 18 pixels; pixel row 9 is the bar's middle.
    auto bar = std::make_shared<ProgressBar>(Rect(0, 0, 100, 9));
    layer_testing::Target target(200, 18);
    struct Case {
        double progress;
        int filledUpTo; // points along the middle that are fully white
    };
    for (const Case& test : {Case{0, 0}, Case{0.5, 50}, Case{1, 100}}) {
        SCOPED_TRACE(test.progress);
        bar->setProgress(test.progress);
        target.render(*bar->layer(), 2);
        // Sampling is every 10 points, skipping any x within 5 points of the fill edge. At 0.5,
        // points 10...40 must be filled, 60...80 must be track, and 50 is left out.
        for (int x = 10; x < 90; x += 10) {
            bool filled = x < test.filledUpTo - 5;
            bool track = x > test.filledUpTo + 5;
            if (filled) {
                EXPECT_EQ(target.at(x * 2, 9), layer_testing::opaqueWhite) << x;
            }
            if (track) {
                // The unfilled track is drawn at 30% alpha.
                EXPECT_NEAR(target.at(x * 2, 9).alpha, 0.3 * 255, 2) << x;
            }
        }
    }
}

} // namespace
