#include "imaging/vlPreset.h"
#include "imaging/vlPresetNumberValue.h"
#include "imaging/vltFilter.h"
#include "imaging/vltHiLoFilter.h"
#include "imaging/vltRGBFilter.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/PropertyList.h"
#include "tests/imaging/FakeEditableItem.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

namespace {

using testing_support::FakeEditableItem;
using testing_support::LogCapture;
using testing_support::TemporaryFolder;

template <typename Filter>
std::vector<std::string> namesOf(const std::vector<std::shared_ptr<Filter>>& filters) {
    std::vector<std::string> names;
    for (const auto& filter : filters)
        names.push_back(filter->name());
    return names;
}

std::string writeDefinition(const TemporaryFolder& folder, const std::string& file,
                            const kit::PlistValue& definition) {
    std::string path = folder.path() + "/" + file;
    EXPECT_TRUE(kit::writePropertyListFile(path, definition, kit::PlistFormat::xml).ok());
    return path;
}

TEST(vltFilter, ShippedDefinitionsMakeEveryFilterClassUnderItsName) {
    struct Case {
        const char* name;
        const char* className;
        std::vector<std::string> keys;
    };
    const Case cases[] = {
        {"Focus", "vltFocus", {"focus"}},
        {"Noise Reduction", "vltNoiseReduction", {"threshold"}},
        {"Shadows & Highlights", "vltShadowsAndHighlights", {"highlights", "shadows"}},
        {"White Balance", "vltWhiteBalance", {"temperature", "tint"}},
        {"Contrast", "vltContrast", {"brightness", "contrast"}},
        {"Color Balance", "vltColorBalance", {"blue", "green", "red"}},
        {"Curves", "vltCurves", {"curves"}},
    };
    EXPECT_EQ(vltFilter::filters().size(), std::size(cases));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = vltFilter::filterNamed(c.name);
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->className(), c.className);
        EXPECT_EQ(filter->defaultPreset()->valueNames(), c.keys);
        EXPECT_TRUE(filter->defaultPreset()->prototype());
        EXPECT_TRUE(filter->defaultPreset()->isDefault());
    }
}

TEST(vltFilter, ListsHoldTheirFamilyInAscendingPositionWithFocusFirst) {
    EXPECT_EQ(namesOf(vltFilter::HiLoFilters()),
              (std::vector<std::string>{"Focus", "Noise Reduction", "Shadows & Highlights"}));
    EXPECT_EQ(namesOf(vltFilter::RGBFilters()),
              (std::vector<std::string>{"White Balance", "Contrast", "Color Balance", "Curves"}));
    for (const auto& filter : vltFilter::HiLoFilters())
        EXPECT_TRUE(filter->HiLo() && !filter->RGB() && !filter->HSL());
    for (const auto& filter : vltFilter::RGBFilters())
        EXPECT_TRUE(filter->RGB() && !filter->HiLo() && !filter->HSL());
    auto focus = vltFilter::filterNamed("Focus");
    EXPECT_EQ(focus->compare(*vltFilter::filterNamed("Noise Reduction")), -1);
    EXPECT_EQ(vltFilter::filterNamed("Noise Reduction")->compare(*focus), 1);
    EXPECT_EQ(focus->compare(*focus), 0);
}

TEST(vltFilter, NumberValuesStartInsideTheirRange) {
    for (const auto& [name, filter] : vltFilter::filters()) {
        for (const auto& value : filter->defaultPreset()->values()) {
            auto number = std::dynamic_pointer_cast<vlPresetNumberValue>(value);
            if (!number)
                continue;
            SCOPED_TRACE(number->signature());
            EXPECT_LT(number->min(), number->max());
            EXPECT_GE(number->start(), number->min());
            EXPECT_LE(number->start(), number->max());
            EXPECT_EQ(number->value(), number->start());
        }
    }
    // The shadows-and-highlights table has 64 columns, reachable only within 0..1.
    auto shadows = vltFilter::filterNamed("Shadows & Highlights")->defaultPreset();
    for (const char* key : {"shadows", "highlights"}) {
        auto number = std::dynamic_pointer_cast<vlPresetNumberValue>(shadows->presetValueForKey(key));
        ASSERT_TRUE(number);
        EXPECT_GE(number->min(), 0);
        EXPECT_LE(number->max(), 1);
    }
}

TEST(vltFilter, UnknownNameFindsNothing) {
    EXPECT_EQ(vltFilter::filterNamed("Sepia"), nullptr);
    EXPECT_EQ(vltFilter::filterNamed(""), nullptr);
}

TEST(vltFilter, LaterDefinitionOfTheSameNameReplacesTheEarlier) {
    TemporaryFolder folder;
    auto first = vltFilter::filterWithFile(
        writeDefinition(folder, "a.plist", kit::PlistDictionary{{"class", "vltContrast"}, {"name", "Twin"}}));
    auto second = vltFilter::filterWithFile(writeDefinition(
        folder, "b.plist", kit::PlistDictionary{{"class", "vltWhiteBalance"}, {"name", "Twin"}}));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(vltFilter::filterNamed("Twin"), second);
    EXPECT_EQ(vltFilter::filterNamed("Twin")->className(), "vltWhiteBalance");
}

TEST(vltFilter, DefinitionsThatAreNotDefinitionsAreSkippedWithALogLine) {
    TemporaryFolder folder;
    std::string garbage = folder.path() + "/garbage.plist";
    ASSERT_TRUE(
        kit::writeFileAtomically(garbage, kit::Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'l', 'i', 's', 't'})
            .ok());
    struct Case {
        std::string path;
        const char* reason;
    };
    const Case cases[] = {
        {garbage, "plist"},
        {folder.path() + "/missing.plist", "file"},
        {folder.path(), "file"},
        {writeDefinition(folder, "array.plist", kit::PlistArray{"name", "Contrast"}), "not a dictionary"},
        {writeDefinition(folder, "nameless.plist", kit::PlistDictionary{{"class", "vltContrast"}}),
         "no \"name\""},
        {writeDefinition(folder, "number.plist", kit::PlistDictionary{{"name", 7}}), "no \"name\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        EXPECT_EQ(vltFilter::filterWithFile(c.path), nullptr);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("skipping filter definition " + c.path));
        EXPECT_TRUE(log.contains(c.reason));
    }
}

TEST(vltFilter, DefinitionWithoutAFilterClassMakesAPlainFilterThatNeverRuns) {
    TemporaryFolder folder;
    struct Case {
        const char* name;
        kit::PlistDictionary definition;
        bool logged;
    };
    const Case cases[] = {
        {"Classless", {{"name", "Classless"}, {"position", 3.5}}, false},
        {"Unknown", {{"name", "Unknown"}, {"class", "vltSepia"}}, true},
        {"Value class", {{"name", "Value class"}, {"class", "vlPresetNumberValue"}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        auto filter =
            vltFilter::filterWithFile(writeDefinition(folder, std::string(c.name) + ".plist", c.definition));
        ASSERT_TRUE(filter);
        EXPECT_EQ(filter->className(), "vltFilter");
        EXPECT_FALSE(filter->RGB() || filter->HiLo() || filter->HSL());
        EXPECT_EQ(vltFilter::filterNamed(c.name), filter);
        EXPECT_EQ(log.contains("names no filter class"), c.logged);
    }
    EXPECT_EQ(vltFilter::filterNamed("Classless")->position(), 3.5f);
}

TEST(vltFilter, PresetIsAnIndependentCopyOfThePrototype) {
    auto contrast = vltFilter::filterNamed("Contrast");
    auto prototype = contrast->defaultPreset();
    EXPECT_EQ(contrast->defaultPreset(), prototype);
    auto preset = contrast->preset();
    EXPECT_NE(preset, prototype);
    EXPECT_FALSE(preset->prototype());
    EXPECT_EQ(preset->filter(), contrast);
    EXPECT_EQ(preset->item(), nullptr);
    preset->setValueForKey(1.8f, "contrast");
    EXPECT_EQ(prototype->valueForKey("contrast"), 1.0f);
    EXPECT_EQ(contrast->preset()->valueForKey("contrast"), 1.0f);
}

TEST(vltFilter, IsDefaultForItemFollowsTheItemsPreset) {
    auto item = std::make_shared<FakeEditableItem>();
    auto contrast = vltFilter::filterNamed("Contrast");
    EXPECT_TRUE(contrast->isDefaultForItem(*item));
    item->presetForFilter("Contrast")->setValueForKey(0.4f, "brightness");
    EXPECT_FALSE(contrast->isDefaultForItem(*item));
    EXPECT_TRUE(vltFilter::filterNamed("Focus")->isDefaultForItem(*item));
}

TEST(vltFilter, ValueDefinitionsThatAreNotDictionariesAreLeftOut) {
    TemporaryFolder folder;
    kit::PlistArray values{kit::PlistDictionary{{"key", "amount"}, {"start", 0.5}}, "junk", 3};
    auto filter = vltFilter::filterWithFile(
        writeDefinition(folder, "odd.plist", kit::PlistDictionary{{"name", "Odd"}, {"values", values}}));
    ASSERT_TRUE(filter);
    LogCapture log;
    auto preset = filter->defaultPreset();
    EXPECT_EQ(preset->valueNames(), std::vector<std::string>{"amount"});
    EXPECT_EQ(preset->valueForKey("amount"), 0.5f);
    EXPECT_EQ(log.lines().size(), 2u);
}

} // namespace
