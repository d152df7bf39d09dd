#include "kit/compositing/Layer.h"
#include "kit/foundation/ClosureTarget.h"
#include "kit/foundation/Object.h"
#include "kit/graphics/Text.h"
#include "kit/interface/Button.h"
#include "kit/interface/StretchablePicture.h"
#include "kit/interface/Window.h"

#include "ControlTestSupport.h"
#include "tests/kit/compositing/LayerTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using control_testing::inkIn;
using control_testing::stripes;
using kit::Button;
using kit::ControlEvent;
using kit::ControlState;
using kit::Point;
using kit::Rect;
using kit::Size;
using kit::Touch;
using layer_testing::Argb;

class ButtonTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        window->landscapeView()->addSubview(button);
        recorder->listenTo(*button);
    }

    void finger(Touch::Phase phase, Point point) { window->handleFinger(phase, 0, point); }
    long count(const std::string& selector) { return recorder->count(selector); }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    // Points 100...180 across and 100...140 down on the landscape screen.
    std::shared_ptr<Button> button = std::make_shared<Button>(Rect(100, 100, 80, 40));
    std::shared_ptr<control_testing::ActionRecorder> recorder =
        std::make_shared<control_testing::ActionRecorder>();
};

TEST_F(ButtonTest, ReleasingInsideIsATapAndReleasingOutsideIsNot) {
    struct Case {
        const char* name;
        std::vector<Point> moves;
        Point release;
        int up, outside, dragInside, dragOutside;
    };
    for (const Case& test : {
             Case{"tap", {}, {140, 120}, 1, 0, 0, 0},
             Case{"slide within", {{150, 125}}, {170, 130}, 1, 0, 1, 0},
             Case{"just beyond the edge counts as inside", {{195, 120}}, {195, 155}, 1, 0, 1, 0},
             Case{"leave before release", {{260, 120}}, {260, 120}, 0, 1, 0, 1},
             Case{"leave and come back", {{260, 120}, {150, 120}}, {150, 120}, 1, 0, 1, 1},
         }) {
        SCOPED_TRACE(test.name);
        recorder->received.clear();
        finger(Touch::Phase::began, {120, 110});
        for (Point move : test.moves)
            finger(Touch::Phase::moved, move);
        finger(Touch::Phase::ended, test.release);
        EXPECT_EQ(count("touchDown"), 1);
        EXPECT_EQ(count("touchUpInside"), test.up);
        EXPECT_EQ(count("touchUpOutside"), test.outside);
        EXPECT_EQ(count("touchDragInside"), test.dragInside);
        EXPECT_EQ(count("touchDragOutside"), test.dragOutside);
        EXPECT_FALSE(button->isHighlighted());
        EXPECT_FALSE(button->isTracking());
    }
}

TEST_F(ButtonTest, HighlightedOnlyWhileTheFingerIsOnIt) {
    finger(Touch::Phase::began, {120, 110});
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_EQ(button->state(), ControlState::highlighted);
    finger(Touch::Phase::moved, {300, 110});
    EXPECT_FALSE(button->isHighlighted());
    finger(Touch::Phase::moved, {175, 135});
    EXPECT_TRUE(button->isHighlighted());
    finger(Touch::Phase::cancelled, {175, 135});
    EXPECT_FALSE(button->isHighlighted());
    EXPECT_EQ(count("touchUpInside"), 0) << "a cancelled touch is no tap";
}

TEST_F(ButtonTest, DisabledOrForgottenTargetsGetNothing) {
    button->setEnabled(false);
    EXPECT_EQ(button->state(), ControlState::disabled);
    finger(Touch::Phase::began, {140, 120});
    finger(Touch::Phase::ended, {140, 120});
    EXPECT_EQ(count("touchDown"), 0);
    EXPECT_EQ(count("touchUpInside"), 0);

    // Switched off while the finger is down: the release is no tap.
    button->setEnabled(true);
    finger(Touch::Phase::began, {140, 120});
    button->setEnabled(false);
    EXPECT_FALSE(button->isHighlighted());
    finger(Touch::Phase::ended, {140, 120});
    EXPECT_EQ(count("touchUpInside"), 0);

    button->setEnabled(true);
    button->addTarget(recorder, "touchUpInside", ControlEvent::touchUpInside);
    finger(Touch::Phase::began, {140, 120});
    finger(Touch::Phase::ended, {140, 120});
    EXPECT_EQ(count("touchUpInside"), 1) << "a pair added twice is sent once";

    button->removeTarget(recorder.get());
    finger(Touch::Phase::began, {140, 120});
    finger(Touch::Phase::ended, {140, 120});
    EXPECT_EQ(count("touchUpInside"), 1);

    auto gone = std::make_shared<control_testing::ActionRecorder>();
    button->addTarget(gone, "touchUpInside", ControlEvent::touchUpInside);
    gone.reset();
    finger(Touch::Phase::began, {140, 120});
    finger(Touch::Phase::ended, {140, 120});
    EXPECT_FALSE(button->isTracking());
}

TEST_F(ButtonTest, AClosureTargetHearsItsEventWhileItsOwnerKeepsIt) {
    std::vector<std::string> heard;
    auto action = kit::ClosureTarget::make("tapped", [&] { heard.push_back("tapped"); });
    button->addTarget(action, "tapped", ControlEvent::touchUpInside);
    finger(Touch::Phase::began, {140, 120});
    EXPECT_TRUE(heard.empty()) << "nothing for touchDown";
    finger(Touch::Phase::ended, {140, 120});
    EXPECT_EQ(heard, std::vector<std::string>{"tapped"});

    action.reset();
    finger(Touch::Phase::began, {140, 120});
    finger(Touch::Phase::ended, {140, 120});
    EXPECT_EQ(heard.size(), 1u) << "the button does not keep the target";
    EXPECT_EQ(count("touchUpInside"), 2) << "the other targets still hear";
}

TEST_F(ButtonTest, StatesWithoutTheirOwnValuesShowTheNormalOnes) {
    button->setTitle("Sign In", ControlState::normal);
    button->setTitle("Wait", ControlState::disabled);
    button->setTitleColor({1, 0, 0, 1}, ControlState::highlighted);
    EXPECT_EQ(button->currentTitle(), "Sign In");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Sign In");
    EXPECT_EQ(button->titleColor(button->state()), (kit::Color{1, 0, 0, 1}));
    button->setHighlighted(false);
    EXPECT_EQ(button->titleColor(button->state()), (kit::Color{1, 1, 1, 1}));
    button->setEnabled(false);
    EXPECT_EQ(button->currentTitle(), "Wait");
    EXPECT_FALSE(button->titleShadowColor(ControlState::disabled));
}

TEST_F(ButtonTest, ChangingStateRedrawsWithThatStatesBackground) {
    auto gray = kit::Picture::named("square-button-gray", 2);
    auto dark = kit::Picture::named("square-button-gray-dark", 2);
    ASSERT_TRUE(gray && dark);
    button->setBackgroundImage({gray.value(), 3, 0}, ControlState::normal);
    button->setBackgroundImage({dark.value(), 3, 0}, ControlState::highlighted);
    layer_testing::Target screen(960, 640);
    window->composite(screen.cairo(), 2);
    Argb normal = screen.at(280, 240);
    EXPECT_FALSE(button->layer()->needsDisplay());

    finger(Touch::Phase::began, {140, 120});
    EXPECT_TRUE(button->layer()->needsDisplay());
    window->composite(screen.cairo(), 2);
    Argb highlighted = screen.at(280, 240);
    EXPECT_NE(normal, highlighted);
    EXPECT_LT(highlighted.red, normal.red) << "the highlighted background is the darker";
}

// A 7 × 4 point picture: a 3-point red cap, a green middle point and a 3-point blue cap.
TEST(StretchablePictureTest, CapsKeepTheirSizeAtAnyWidth) {
    kit::StretchablePicture background{stripes({{{1, 0, 0, 1}, 3}, {{0, 1, 0, 1}, 1}, {{0, 0, 1, 1}, 3}}, 4),
                                       3, 0};
    for (double width : {7.0, 20.0, 150.0, 400.0}) {
        SCOPED_TRACE(width);
        layer_testing::Target target(1000, 40);
        cairo_scale(target.cairo(), 2, 2);
        background.draw(target.cairo(), Rect(50, 2, width, 16));
        cairo_surface_flush(cairo_get_target(target.cairo()));
        auto pixel = [&](double x, double y) { return target.at(int(x * 2), int(y * 2)); };
        EXPECT_EQ(pixel(50.25, 2.25), layer_testing::opaqueRed) << "top left corner";
        EXPECT_EQ(pixel(52.5, 17.5), layer_testing::opaqueRed) << "bottom of the left cap";
        EXPECT_EQ(pixel(50 + width - 0.25, 17.75), layer_testing::opaqueBlue) << "bottom right corner";
        EXPECT_EQ(pixel(50 + width - 2.75, 10), layer_testing::opaqueBlue);
        if (width >= 20) {
            EXPECT_EQ(pixel(50 + width / 2, 10), layer_testing::opaqueGreen) << "the stretched middle";
            EXPECT_EQ(pixel(53.5, 10), layer_testing::opaqueGreen) << "right after the left cap";
            EXPECT_EQ(pixel(50 + width - 3.5, 10), layer_testing::opaqueGreen)
                << "right before the right cap";
        }
        EXPECT_EQ(pixel(49.5, 10), layer_testing::transparent);
        EXPECT_EQ(pixel(50 + width + 0.5, 10), layer_testing::transparent);
    }
}

TEST(StretchablePictureTest, NarrowerThanItsCapsShrinksThemAlike) {
    kit::StretchablePicture background{stripes({{{1, 0, 0, 1}, 3}, {{0, 1, 0, 1}, 1}, {{0, 0, 1, 1}, 3}}, 4),
                                       3, 0};
    layer_testing::Target target(40, 20);
    cairo_scale(target.cairo(), 2, 2);
    background.draw(target.cairo(), Rect(0, 0, 4, 10));
    cairo_surface_flush(cairo_get_target(target.cairo()));
    EXPECT_EQ(target.at(1, 10), layer_testing::opaqueRed);
    EXPECT_EQ(target.at(6, 10), layer_testing::opaqueBlue);
    EXPECT_EQ(target.at(9, 10), layer_testing::transparent);
}

TEST_F(ButtonTest, SizeFitsTheTitleAndTheTitleIsCentred) {
    kit::Font font = kit::Font::boldSystem(12);
    button->setFont(font);
    button->setTitle("Make Primary", ControlState::normal);
    button->setContentEdgeInsets({4, 8, 4, 8});
    Size title = kit::textSize("Make Primary", font);
    EXPECT_EQ(button->sizeThatFits({}), (Size{std::ceil(title.width + 16), std::ceil(title.height + 8)}));

    button->setTitle("OK", ControlState::normal);
    auto gray = kit::Picture::named("square-button-gray", 2);
    ASSERT_TRUE(gray);
    button->setBackgroundImage({gray.value(), 3, 0}, ControlState::normal);
    Size fitted = button->sizeThatFits({});
    EXPECT_GE(fitted.width, gray.value()->size().width) << "at least the background's size";
    EXPECT_GE(fitted.height, gray.value()->size().height);

    auto plain = std::make_shared<Button>(Rect(100, 50, 120, 40));
    plain->setTitle("Delete", ControlState::normal);
    window->landscapeView()->addSubview(plain);
    layer_testing::Target screen(960, 640);
    window->composite(screen.cairo(), 2);
    auto ink = inkIn(screen, 200, 100, 440, 180);
    ASSERT_FALSE(ink.empty());
    EXPECT_NEAR(ink.midX(), 320, 3);
    EXPECT_GT(ink.minY, 110);
    EXPECT_LT(ink.maxY, 170);
}

// The image and title are centred as one in the bounds less the insets: here points 110...220.
TEST_F(ButtonTest, ImageSitsLeftOfTheTitleCentredTogetherWithinTheInsets) {
    auto plain = std::make_shared<Button>(Rect(100, 50, 120, 40));
    plain->setTitle("Go", ControlState::normal);
    plain->setImage(stripes({{{1, 0, 0, 1}, 10}}, 10), ControlState::normal);
    plain->setContentEdgeInsets({0, 10, 0, 0});
    window->landscapeView()->addSubview(plain);
    layer_testing::Target screen(960, 640);
    window->composite(screen.cairo(), 2);

    double titleWidth = kit::textSize("Go", plain->font()).width;
    double imageLeft = 165 - (10 + titleWidth) / 2;
    auto red = inkIn(screen, 200, 100, 440, 180);
    EXPECT_NEAR(red.minX, imageLeft * 2, 1);
    EXPECT_EQ(screen.at(int(imageLeft * 2) + 10, 140), layer_testing::opaqueRed);
    auto title = inkIn(screen, int(imageLeft * 2) + 21, 100, 440, 180);
    ASSERT_FALSE(title.empty());
    EXPECT_LT(title.maxX, int((imageLeft + 10 + titleWidth) * 2) + 2);
    EXPECT_GT(title.minX, int(imageLeft * 2) + 20);
    EXPECT_EQ(screen.at(title.minX + 1, 140).red, screen.at(title.minX + 1, 140).blue) << "white title";
}

} // namespace
