#include "imaging/floatLookups.h"
#include "imaging/vlPreset.h"
#include "imaging/vltFilter.h"
#include "imaging/vltFilterSettings.h"
#include "imaging/vltRGBFilter.h"
#include "tests/imaging/FakeEditableItem.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

namespace {

using Table = std::array<float, 256>;

floatLookups identityLookups() {
    floatLookups lookups;
    lookups.resetToIdentity();
    return lookups;
}

// The tables after one filter ran with the given values.
floatLookups processed(const std::string& filterName, const std::map<std::string, float>& values) {
    auto filter = std::dynamic_pointer_cast<vltRGBFilter>(vltFilter::filterNamed(filterName));
    EXPECT_TRUE(filter);
    vltFilterSettings settings;
    settings.setDefault(filterName, false);
    for (const auto& [key, value] : values)
        settings.setValue(filterName, key, value);
    floatLookups lookups = identityLookups();
    if (filter)
        filter->processFloatLookup(lookups, settings);
    return lookups;
}

double level(int entry) {
    return entry / 255.0;
}

// A channel exposed by some stops in linear light with gamma 1.801 is scaled by 2^(stops / 1.801).
void expectExposed(const Table& table, double stops) {
    double factor = std::pow(2.0, stops / 1.801);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(table[i], std::min(1.0, factor * level(i)), 2e-6) << "entry " << i;
}

TEST(floatLookups, IdentityEntryIsItsIndexOver255) {
    floatLookups lookups;
    lookups.reds.fill(7);
    lookups.blues.fill(-1);
    lookups.resetToIdentity();
    for (const Table* table : {&lookups.reds, &lookups.greens, &lookups.blues}) {
        EXPECT_EQ((*table)[0], 0.0f);
        EXPECT_EQ((*table)[51], 0.2f);
        EXPECT_EQ((*table)[255], 1.0f);
        EXPECT_TRUE(std::is_sorted(table->begin(), table->end()));
    }
}

TEST(vltContrast, MapsEveryChannelAroundMidGreyAndClamps) {
    struct Case {
        float contrast, brightness;
        double (*expected)(double v);
    };
    const Case cases[] = {
        {1, 0, [](double v) { return v; }},
        {0, 0, [](double) { return 0.5; }},
        {0, 0.25, [](double) { return 0.75; }},
        {0, -0.3, [](double) { return 0.2; }},
        {0, 0.7, [](double) { return 1.0; }},
        {0, -0.9, [](double) { return 0.0; }},
        {1, 1, [](double) { return 1.0; }},
        {1, -1, [](double) { return 0.0; }},
        {2, 0, [](double v) { return std::clamp(2 * v - 0.5, 0.0, 1.0); }},
        {0.5, 0.1, [](double v) { return 0.5 * v + 0.35; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "contrast " << c.contrast << ", brightness " << c.brightness);
        floatLookups lookups =
            processed("Contrast", {{"contrast", c.contrast}, {"brightness", c.brightness}});
        for (const Table* table : {&lookups.reds, &lookups.greens, &lookups.blues})
            for (int i = 0; i < 256; ++i)
                ASSERT_NEAR((*table)[i], c.expected(level(i)), 2e-7) << "entry " << i;
    }
}

TEST(vltWhiteBalance, TemperatureDoublesRedAndHalvesBlueInLinearLight) {
    floatLookups lookups = processed("White Balance", {{"temperature", 1}, {"tint", 0}});
    expectExposed(lookups.reds, 1);
    expectExposed(lookups.greens, 0);
    expectExposed(lookups.blues, -1);
    EXPECT_EQ(lookups.reds[255], 1.0f);
    EXPECT_EQ(lookups.reds[0], 0.0f);
}

TEST(vltWhiteBalance, TintExposesGreenAndNegativeLevelsCountAsBlack) {
    floatLookups lookups = processed("White Balance", {{"temperature", 0}, {"tint", -0.5}});
    expectExposed(lookups.greens, -0.5);
    expectExposed(lookups.reds, 0);
    expectExposed(lookups.blues, 0);

    auto filter = std::dynamic_pointer_cast<vltRGBFilter>(vltFilter::filterNamed("White Balance"));
    vltFilterSettings settings;
    settings.setValue("White Balance", "tint", -0.5f);
    lookups.reds.fill(-0.25f);
    lookups.greens.fill(1.1f);
    filter->processFloatLookup(lookups, settings);
    EXPECT_EQ(lookups.reds[9], 0.0f);
    EXPECT_NEAR(lookups.greens[9], std::pow(2.0, -0.5 / 1.801) * 1.1, 2e-6);
}

TEST(vltColorBalance, EachChannelIsExposedByItsLeadOverTheOthers) {
    struct Case {
        float red, green, blue;
        double redStops, greenStops, blueStops;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, -0.5, -0.5}, {0, 0.5, -0.5, 0, 0.75, -0.75},
        {1, 1, 1, 0, 0, 0}, {-1, -1, -1, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.red << ", " << c.green << ", " << c.blue);
        floatLookups lookups =
            processed("Color Balance", {{"red", c.red}, {"green", c.green}, {"blue", c.blue}});
        expectExposed(lookups.reds, c.redStops);
        expectExposed(lookups.greens, c.greenStops);
        expectExposed(lookups.blues, c.blueStops);
    }
}

TEST(vltColorBalance, RaisingAllThreeAlikeGivesExactlyTheSameTables) {
    floatLookups neutral = processed("Color Balance", {{"red", 0}, {"green", 0}, {"blue", 0}});
    floatLookups raised = processed("Color Balance", {{"red", 1}, {"green", 1}, {"blue", 1}});
    EXPECT_EQ(raised.reds, neutral.reds);
    EXPECT_EQ(raised.greens, neutral.greens);
    EXPECT_EQ(raised.blues, neutral.blues);
}

TEST(vltRGBFilter, ToneFiltersReadTheirOwnPresetOfTheItem) {
    auto item = std::make_shared<testing_support::FakeEditableItem>();
    item->presetForFilter("Contrast")->setValueForKey(0, "contrast");
    item->presetForFilter("Contrast")->setValueForKey(0.1f, "brightness");
    item->presetForFilter("White Balance")->setValueForKey(0.7f, "temperature");
    vltFilterSettings settings = vltFilterSettings::ofItem(*item);
    floatLookups lookups = identityLookups();
    std::dynamic_pointer_cast<vltRGBFilter>(vltFilter::filterNamed("Contrast"))
        ->processFloatLookup(lookups, settings);
    for (float entry : lookups.blues)
        ASSERT_FLOAT_EQ(entry, 0.6f);
    EXPECT_EQ(settings.valueForKey("White Balance", "temperature"), 0.7f);
    EXPECT_FALSE(settings.isDefault("White Balance"));
    EXPECT_TRUE(settings.isDefault("Color Balance"));
}

TEST(vltRGBFilter, MissingValuesReadAsZero) {
    vltFilterSettings settings;
    floatLookups lookups = identityLookups();
    std::dynamic_pointer_cast<vltRGBFilter>(vltFilter::filterNamed("Contrast"))
        ->processFloatLookup(lookups, settings);
    for (float entry : lookups.reds)
        ASSERT_EQ(entry, 0.5f);
}

} // namespace
