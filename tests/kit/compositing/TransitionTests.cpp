#include "kit/compositing/Transition.h"

#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"

#include "LayerTestSupport.h"

#include <gtest/gtest.h>

namespace {

using kit::Color;
using kit::Layer;
using kit::Rect;
using kit::Transition;
using namespace layer_testing;

class PushTransition : public LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        kit::Transaction::begin();
        kit::Transaction::setDisableActions(true);
        screen->setFrame(Rect(0, 0, 100, 40));
        screen->setBacksView(true);
        page = solidLayer(Rect(0, 0, 100, 40), Color{1, 0, 0, 1});
        screen->addSublayer(page);
        target.render(*screen, 1); // what the screen showed last
    }
    void TearDown() override {
        kit::Transaction::commit();
        LayerTest::TearDown();
    }

    /// Adds a one-second linear push, then replaces the red page with a blue one.
    void pushBluePage(Transition::Side side) {
        Transition push(side);
        push.setDuration(1);
        push.setCompletion([this](bool finished) { completions.push_back(finished); });
        screen->addAnimation(push, "push");
        page->removeFromSuperlayer();
        screen->addSublayer(solidLayer(Rect(0, 0, 100, 40), Color{0, 0, 1, 1}));
    }

    std::shared_ptr<Layer> screen = std::make_shared<Layer>();
    std::shared_ptr<Layer> page;
    Target target{100, 40};
    std::vector<bool> completions;
};

TEST_F(PushTransition, HalfwayFrameShowsOldAndNewContentSideBySide) {
    struct Case {
        Transition::Side side;
        std::vector<std::pair<int, int>> red;  // pixels of the old page half way
        std::vector<std::pair<int, int>> blue; // pixels of the new page half way
    };
    const Case cases[] = {
        {Transition::Side::right, {{1, 20}, {48, 20}}, {{51, 20}, {98, 20}}},
        {Transition::Side::left, {{51, 20}, {98, 20}}, {{1, 20}, {48, 20}}},
        {Transition::Side::top, {{50, 21}, {50, 38}}, {{50, 1}, {50, 18}}},
        {Transition::Side::bottom, {{50, 1}, {50, 18}}, {{50, 21}, {50, 38}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.side));
        screen->removeAllAnimations();
        for (const auto& sublayer : std::vector(screen->sublayers()))
            sublayer->removeFromSuperlayer();
        page = solidLayer(Rect(0, 0, 100, 40), Color{1, 0, 0, 1});
        screen->addSublayer(page);
        target.render(*screen, 1);

        pushBluePage(c.side);
        target.render(*screen, 1);
        EXPECT_EQ(target.at(50, 20), opaqueRed) << "at the start the old content still covers the layer";
        advance(0.5);
        target.render(*screen, 1);
        for (auto [x, y] : c.red)
            EXPECT_EQ(target.at(x, y), opaqueRed) << x << ", " << y;
        for (auto [x, y] : c.blue)
            EXPECT_EQ(target.at(x, y), opaqueBlue) << x << ", " << y;
        advance(0.5);
        target.render(*screen, 1);
        EXPECT_EQ(target.at(1, 1), opaqueBlue);
        EXPECT_EQ(target.at(98, 38), opaqueBlue);
    }
}

TEST_F(PushTransition, EndsOnceAndSlidesOnlyInsideTheBounds) {
    auto backdrop = std::make_shared<Layer>();
    backdrop->setFrame(Rect(0, 0, 100, 40));
    backdrop->setBacksView(true);
    screen->setFrame(Rect(25, 0, 50, 40));
    backdrop->addSublayer(screen);
    page->setFrame(Rect(0, 0, 50, 40));
    target.render(*backdrop, 1);

    Transition push(Transition::Side::right);
    push.setDuration(1);
    push.setCompletion([this](bool finished) { completions.push_back(finished); });
    screen->addAnimation(push, "push");
    page->setBackgroundColor(Color{0, 1, 0, 1});
    advance(0.5);
    target.render(*backdrop, 1);
    EXPECT_EQ(target.at(30, 20), opaqueRed);
    EXPECT_EQ(target.at(70, 20), opaqueGreen);
    EXPECT_EQ(target.at(20, 20), transparent) << "the old page does not slide out over the neighbours";
    EXPECT_EQ(target.at(80, 20), transparent) << "nor does the new one come in over them";

    advance(0.5);
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(screen->animation("push"), nullptr);
    target.render(*backdrop, 1);
    EXPECT_EQ(target.at(30, 20), opaqueGreen);
}

TEST_F(PushTransition, TheOldContentIsTakenAtTheScaleItsOwnTreeWasLastShownAt) {
    // Red up to half a point past the tenth point, over blue: a sharp edge only at two pixels a point.
    page->setFrame(Rect(0, 0, 10.5, 40));
    screen->insertSublayer(solidLayer(Rect(0, 0, 100, 40), Color{0, 0, 1, 1}), 0);
    Target sharp{200, 80};
    sharp.render(*screen, 2);
    Target elsewhere{10, 10};
    elsewhere.render(*solidLayer(Rect(0, 0, 10, 10), Color{0, 1, 0, 1}), 1);

    pushBluePage(Transition::Side::right);
    sharp.render(*screen, 2);
    EXPECT_EQ(sharp.at(20, 40), opaqueRed) << "the old content, not blurred by another tree's scale";
    EXPECT_EQ(sharp.at(21, 40), opaqueBlue);
}

} // namespace
