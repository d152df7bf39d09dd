/*
 * Tests Layer animations: explicit ones added under a key, their completion callbacks, implicit
 * animations started by property changes, and the Transaction settings that govern both. The
 * fixture puts the layer under a root that backs a view, so the layer itself is in a tree and is
 * not a view's own layer, which is what lets its changes animate implicitly. Time moves with the
 * support fixture's advance and now. Presentation values are read at chosen times to check
 * interpolation. Completions append their finished flag to a shared list in call order.
 */
#include "kit/compositing/BasicAnimation.h"
#include "kit/compositing/KeyframeAnimation.h"
#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"

#include "LayerTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using kit::BasicAnimation;
using kit::Layer;
using kit::Point;
using kit::Transaction;

class LayerAnimation : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        root->setBacksView(true);
        root->addSublayer(layer);
    }

    // presentationValue yields an optional variant; this dereferences it and takes the double
    // alternative, so std::get throws if the property holds another kind.
    double opacityAt(double time) const {
        return std::get<double>(*layer->presentationValue("opacity", time));
    }
    Point positionAt(double time) const {
        return std::get<Point>(*layer->presentationValue("position", time));
    }

    std::shared_ptr<Layer> root = std::make_shared<Layer>();
    std::shared_ptr<Layer> layer = std::make_shared<Layer>();
    std::vector<bool> completions;
};

// Builds an opacity animation from 0 to 1 over the given seconds, with no completion set.
BasicAnimation fadeIn(double duration) {
    BasicAnimation fade("opacity");
    fade.setFrom(0.0);
    fade.setTo(1.0);
    fade.setDuration(duration);
    return fade;
}

TEST_F(LayerAnimation, CompletionFiresOnceAtTheEndAndTheModelValueStays) {
    // With actions disabled inside this transaction, the opacity change starts no implicit
    // animation, so only the fade runs.
    Transaction::begin();
    Transaction::setDisableActions(true);
    layer->setOpacity(0.6);
    Transaction::commit();
    BasicAnimation fade = fadeIn(0.5);
    fade.setCompletion([this](bool finished) { completions.push_back(finished); });
    layer->addAnimation(fade, "fade");

    advance(0.375);
    EXPECT_TRUE(completions.empty());
    // At 0.375 of 0.5 seconds the fade is three quarters through, and the expected 0.75 shows this
    // animation's timing is linear.
    EXPECT_NEAR(opacityAt(now()), 0.75, 1e-9);
    advance(0.125);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(opacityAt(now()), 0.6) << "the model value shows once the animation is over";
    // A finished animation is removed by default, so its key no longer finds it.
    EXPECT_EQ(layer->animation("fade"), nullptr);
    advance(5);
    EXPECT_EQ(completions, std::vector<bool>{true}) << "only once";
}

TEST_F(LayerAnimation, RemovedOrReplacedAnimationEndsUnfinished) {
    BasicAnimation fade = fadeIn(1);
    fade.setCompletion([this](bool finished) { completions.push_back(finished); });
    layer->addAnimation(fade, "fade");
    layer->addAnimation(fadeIn(2), "fade"); // replaces the first
    EXPECT_TRUE(completions.empty()) << "completions come from the run loop, not from inside the call";
    // advance(0) turns the loop without moving time, which is when the replaced animation's
    // completion arrives with false.
    advance(0);
    EXPECT_EQ(completions, std::vector<bool>{false});
    // The replacement lasts 2 seconds, so one second in, it is half way from 0 to 1.
    EXPECT_NEAR(opacityAt(now() + 1), 0.5, 1e-9) << "the replacement runs";

    // The same fade, with its completion, is added under a new key and then removed, giving a
    // second false completion.
    layer->addAnimation(fade, "other");
    layer->removeAnimation("other");
    advance(3);
    EXPECT_EQ(completions, (std::vector<bool>{false, false})) << "removed: unfinished, and never again";

    layer->addAnimation(fade, "last");
    // The test's reference goes first; removing the root's only sublayer then drops the layer with
    // its animation running, and its completion still reports false.
    layer.reset(); // the layer goes away with the animation running
    root->sublayers()[0]->removeFromSuperlayer();
    advance(0);
    EXPECT_EQ(completions, (std::vector<bool>{false, false, false}));
}

TEST_F(LayerAnimation, KeptAnimationHoldsItsEndAfterCompletion) {
    BasicAnimation move("position");
    move.setTo(Point{30, 40});
    move.setDuration(1);
    // Kept after completion and filled forwards, the animation keeps showing its end value, while
    // the model position stays at the origin.
    move.setRemovedOnCompletion(false);
    move.setFillMode(kit::Animation::FillMode::forwards);
    move.setCompletion([this](bool finished) { completions.push_back(finished); });
    layer->addAnimation(move, "move");
    advance(1.5);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(positionAt(now()), (Point{30, 40}));
    EXPECT_EQ(layer->position(), (Point{0, 0}));
    layer->removeAnimation("move");
    advance(0);
    EXPECT_EQ(completions, std::vector<bool>{true}) << "a completion that was heard is not called again";
    EXPECT_EQ(positionAt(now()), (Point{0, 0}));
}

TEST_F(LayerAnimation, ChangesAnimateImplicitlyFromWhatIsShown) {
    layer->setPosition(Point{100, 0});
    EXPECT_EQ(layer->position(), (Point{100, 0})) << "the model changes at once";
    ASSERT_NE(layer->animation("position"), nullptr);
    // Implicit animations are stored under the property's own name and take the transaction's
    // duration, 0.25 seconds by default as a later test checks.
    EXPECT_EQ(layer->animation("position")->duration(), Transaction::defaultAnimationDuration);
    EXPECT_EQ(positionAt(now()), (Point{0, 0}));
    EXPECT_NEAR(positionAt(now() + 0.125).x, 50, 1e-9) << "ease-in-ease-out is half way at half time";
    EXPECT_EQ(positionAt(now() + 0.25), (Point{100, 0}));

    // A change in mid-flight starts from the place shown, not from the old model value.
    advance(0.125);
    // After 0.125 s the shown x is 50, so the new animation runs from 50 to 0 and is at 25 half
    // way through its 0.25 seconds.
    layer->setPosition(Point{0, 0});
    EXPECT_NEAR(positionAt(now()).x, 50, 1e-9);
    EXPECT_NEAR(positionAt(now() + 0.125).x, 25, 1e-9);
}

TEST_F(LayerAnimation, WhenChangesDoNotAnimate) {
    struct Case {
        const char* label;
        std::function<void(Layer&)> prepare;
        bool animates;
    };
    // Each case changes opacity and bounds. An animating layer therefore gets two keys, and its
    // presentation opacity at the current time is still the old 1.
    const Case cases[] = {
        {"an ordinary layer in a tree", [](Layer&) {}, true},
        {"actions disabled", [](Layer&) { Transaction::setDisableActions(true); }, false},
        {"a view's own layer", [](Layer& subject) { subject.setBacksView(true); }, false},
        {"a layer in no tree", [](Layer& subject) { subject.removeFromSuperlayer(); }, false},
        {"a transaction of no duration", [](Layer&) { Transaction::setAnimationDuration(0); }, false},
    };
    for (const auto& c : cases) {
        // A fresh layer per case keeps earlier cases' animations out of the key count.
        auto subject = std::make_shared<Layer>();
        root->addSublayer(subject);
        // prepare runs inside the transaction, so settings such as disabled actions or zero
        // duration reach both changes and end at commit.
        Transaction::begin();
        c.prepare(*subject);
        subject->setOpacity(0.2);
        subject->setBounds(kit::Rect(0, 0, 10, 10));
        Transaction::commit();
        EXPECT_EQ(subject->animationKeys().size(), c.animates ? 2u : 0u) << c.label;
        EXPECT_NEAR(std::get<double>(*subject->presentationValue("opacity")), c.animates ? 1 : 0.2, 1e-12)
            << c.label;
        EXPECT_EQ(subject->opacity(), 0.2) << c.label;
    }
}

TEST_F(LayerAnimation, TransactionsNestAndTheImplicitOneEndsWithTheLoopTurn) {
    // 0.25 seconds is the default duration when no transaction has changed it.
    EXPECT_EQ(Transaction::animationDuration(), 0.25);
    Transaction::begin();
    Transaction::setAnimationDuration(1);
    Transaction::begin();
    EXPECT_EQ(Transaction::animationDuration(), 1) << "a nested transaction starts with the outer settings";
    Transaction::setAnimationDuration(2);
    layer->setOpacity(0);
    EXPECT_EQ(layer->animation("opacity")->duration(), 2);
    Transaction::commit();
    EXPECT_EQ(Transaction::animationDuration(), 1);
    Transaction::commit();
    EXPECT_EQ(Transaction::animationDuration(), 0.25);

    {
        testing_support::LogCapture log;
        // No begin is open at this point, so this commit matches nothing and is only reported in
        // the log.
        Transaction::commit();
        EXPECT_TRUE(log.contains("without a matching begin")) << "an unmatched commit is only logged";
    }

    // Outside begin and commit a setting holds until the main loop finishes its turn.
    Transaction::setAnimationDuration(1.5);
    kit::KeyframeAnimation slide("position");
    slide.setValues({Point{0, 0}, Point{10, 0}});
    // The opacity animation of duration 2 from the nested transaction is still running.
    layer->addAnimation(slide, "slide"); // no duration of its own: the transaction's
    EXPECT_EQ(layer->animation("slide")->duration(), 1.5);
    Transaction::setDisableActions(true);
    layer->setOpacity(1);
    EXPECT_EQ(layer->animation("opacity")->duration(), 2) << "no new animation replaced the running one";
    // Turning the loop ends the implicit transaction, restoring the 0.25 duration and enabling
    // actions again.
    advance(0);
    EXPECT_EQ(Transaction::animationDuration(), 0.25);
    EXPECT_FALSE(Transaction::disableActions());
    layer->setOpacity(0.5);
    EXPECT_EQ(layer->animation("opacity")->duration(), 0.25);
}

// One animation gives a Point to a double property and the other names a property the layer does
// not know. Each is refused with a log line and leaves no key.
TEST_F(LayerAnimation, AnimationsThatDoNotFitThePropertyAreRefused) {
    testing_support::LogCapture log;
    BasicAnimation wrongKind("opacity");
    wrongKind.setTo(Point{1, 1});
    layer->addAnimation(wrongKind, "wrong");
    BasicAnimation unknown("colour");
    unknown.setTo(1.0);
    layer->addAnimation(unknown, "unknown");
    EXPECT_TRUE(layer->animationKeys().empty());
    EXPECT_TRUE(log.contains("not of its kind"));
    EXPECT_TRUE(log.contains("unknown property \"colour\""));
    EXPECT_FALSE(layer->presentationValue("colour").has_value());
}

} // namespace
