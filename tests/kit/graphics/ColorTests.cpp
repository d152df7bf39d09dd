#include "kit/graphics/Color.h"

#include <gtest/gtest.h>

namespace {

using kit::Color;

struct Conversion {
    double red, green, blue;
    double hue, saturation, brightness;
};

const Conversion conversions[] = {
    {1, 0, 0, 0, 1, 1},
    {1, 1, 0, 1.0 / 6, 1, 1},
    {0, 1, 0, 1.0 / 3, 1, 1},
    {0, 1, 1, 0.5, 1, 1},
    {0, 0, 1, 2.0 / 3, 1, 1},
    {1, 0, 1, 5.0 / 6, 1, 1},
    {1, 0.5, 0, 1.0 / 12, 1, 1},
    {0.2, 0.4, 0.6, 7.0 / 12, 2.0 / 3, 0.6},
    {0.6, 0.3, 0.45, 11.0 / 12, 0.5, 0.6},
    {0.5, 0.5, 0.5, 0, 0, 0.5},
    {0, 0, 0, 0, 0, 0},
    {1, 1, 1, 0, 0, 1},
};

TEST(Color, FromHSBGivesTheRGBOfTheTable) {
    for (const auto& c : conversions) {
        Color color = Color::fromHSB(c.hue, c.saturation, c.brightness, 0.25);
        EXPECT_NEAR(color.red, c.red, 1e-12) << c.hue << " " << c.saturation << " " << c.brightness;
        EXPECT_NEAR(color.green, c.green, 1e-12) << c.hue << " " << c.saturation << " " << c.brightness;
        EXPECT_NEAR(color.blue, c.blue, 1e-12) << c.hue << " " << c.saturation << " " << c.brightness;
        EXPECT_EQ(color.alpha, 0.25);
    }
}

TEST(Color, GetHSBGivesTheHSBOfTheTable) {
    for (const auto& c : conversions) {
        double hue = -1, saturation = -1, brightness = -1;
        Color{c.red, c.green, c.blue, 1}.getHSB(hue, saturation, brightness);
        EXPECT_NEAR(hue, c.hue, 1e-12) << c.red << " " << c.green << " " << c.blue;
        EXPECT_NEAR(saturation, c.saturation, 1e-12) << c.red << " " << c.green << " " << c.blue;
        EXPECT_NEAR(brightness, c.brightness, 1e-12) << c.red << " " << c.green << " " << c.blue;
    }
}

TEST(Color, HueWrapsRoundTheWheelAndOutOfRangeValuesAreClamped) {
    EXPECT_EQ(Color::fromHSB(1, 1, 1), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Color::fromHSB(1.5, 1, 1), Color::fromHSB(0.5, 1, 1));
    EXPECT_EQ(Color::fromHSB(-0.25, 1, 1), Color::fromHSB(0.75, 1, 1));
    EXPECT_EQ(Color::fromHSB(0, 2, 3), (Color{1, 0, 0, 1}));
    EXPECT_EQ(Color::fromHSB(0.3, -1, 0.5), (Color{0.5, 0.5, 0.5, 1}));
}

} // namespace
