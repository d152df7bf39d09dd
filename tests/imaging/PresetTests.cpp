#include "imaging/vlPreset.h"
#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vlPresetNumberValue.h"
#include "imaging/vltCurvesChannel.h"
#include "imaging/vltCurvesPoint.h"
#include "imaging/vltFilter.h"
#include "imaging/vltFilterSettings.h"
#include "kit/foundation/PropertyList.h"
#include "tests/imaging/FakeEditableItem.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

using testing_support::FakeEditableItem;
using testing_support::LogCapture;
using testing_support::NotificationRecorder;

struct PresetFixture : ::testing::Test {
    std::shared_ptr<FakeEditableItem> item = std::make_shared<FakeEditableItem>();
    std::shared_ptr<vlPreset> contrast = item->presetForFilter("Contrast");

    const kit::PlistDictionary& storedValue(const kit::PlistDictionary& list, const std::string& key) {
        return *list.at("values").asDictionary()->at(key).asDictionary();
    }
};

using vlPresetTest = PresetFixture;

TEST_F(vlPresetTest, DefaultStatusFlipPostsExactlyOnce) {
    NotificationRecorder flips("presetChangedDefaultStatus");
    EXPECT_TRUE(contrast->isDefault());
    EXPECT_EQ(flips.count(), 1u) << "a new preset's first answer counts as a flip";

    struct Step {
        const char* key;
        float value;
        bool isDefault;
        std::size_t flips;
    };
    const Step steps[] = {
        {"contrast", 1.5f, false, 2},   {"contrast", 1.2f, false, 2}, {"contrast", 1.0f, true, 3},
        {"brightness", 0.1f, false, 4}, {"contrast", 0.5f, false, 4}, {"brightness", 0.0f, false, 4},
        {"contrast", 1.0f, true, 5},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.key << " = " << step.value);
        contrast->setValueForKey(step.value, step.key);
        EXPECT_EQ(contrast->isDefault(), step.isDefault);
        EXPECT_EQ(contrast->isDefault(), step.isDefault);
        EXPECT_EQ(flips.count(), step.flips);
    }
    const kit::Notification& last = flips.received().back();
    EXPECT_EQ(last.object, contrast);
    EXPECT_EQ(*last.userInfoValue<std::shared_ptr<vlPreset>>("preset"), contrast);
    EXPECT_EQ(*last.userInfoValue<std::shared_ptr<vltFilter>>("filter"), vltFilter::filterNamed("Contrast"));
    EXPECT_EQ(*last.userInfoValue<std::shared_ptr<vltEditableItem>>("item"), item);
}

TEST_F(vlPresetTest, EveryValueChangeUpdatesTheItemAndPostsPresetChanged) {
    NotificationRecorder changes("presetChanged");
    contrast->setValueForKey(1.3f, "contrast");
    contrast->setValueForKey(1.3f, "contrast");
    EXPECT_EQ(item->updates(), 2);
    ASSERT_EQ(changes.count(), 2u);
    EXPECT_EQ(changes.received()[0].object, contrast);
    EXPECT_EQ(*changes.received()[0].userInfoValue<std::shared_ptr<vltEditableItem>>("item"), item);
    EXPECT_EQ(contrast->valueForKey("contrast"), 1.3f);

    auto prototype = vltFilter::filterNamed("Contrast")->defaultPreset();
    prototype->didChange();
    ASSERT_EQ(changes.count(), 3u);
    EXPECT_EQ(*changes.received()[2].userInfoValue<std::shared_ptr<vltEditableItem>>("item"), nullptr);
}

TEST_F(vlPresetTest, UndoShowsDefaultsWhileHoldingTheValuesAndRedoBringsThemBack) {
    contrast->setValueForKey(1.5f, "contrast");
    contrast->setValueForKey(0.2f, "brightness");
    ASSERT_FALSE(contrast->isDefault());
    NotificationRecorder flips("presetChangedDefaultStatus");
    NotificationRecorder changes("presetChanged");
    int updatesBefore = item->updates();

    contrast->setCanRedo(true);
    EXPECT_TRUE(contrast->canRedo());
    EXPECT_EQ(contrast->valueForKey("contrast"), 1.0f);
    EXPECT_EQ(contrast->valueForKey("brightness"), 0.0f);
    EXPECT_TRUE(contrast->isDefault());
    EXPECT_EQ(flips.count(), 1u);
    EXPECT_EQ(changes.count(), 1u);
    EXPECT_EQ(item->updates(), updatesBefore + 2);

    kit::PlistDictionary stored = contrast->propertyList();
    EXPECT_EQ(stored.at("Can Redo"), kit::PlistValue(true));
    EXPECT_EQ(stored.count("Class"), 0u);
    EXPECT_EQ(storedValue(stored, "contrast").at("value"), kit::PlistValue(1.5));
    EXPECT_EQ(storedValue(stored, "brightness").at("value"), kit::PlistValue(double(0.2f)));
    EXPECT_EQ(storedValue(stored, "contrast").at("Can Redo"), kit::PlistValue(true));

    contrast->setCanRedo(false);
    EXPECT_EQ(contrast->valueForKey("contrast"), 1.5f);
    EXPECT_EQ(contrast->valueForKey("brightness"), 0.2f);
    EXPECT_FALSE(contrast->isDefault());
    EXPECT_EQ(flips.count(), 2u);
    EXPECT_EQ(contrast->propertyList().count("Can Redo"), 0u);
}

TEST_F(vlPresetTest, StoredResetStateReadsBackHeldValues) {
    contrast->setValueForKey(1.5f, "contrast");
    contrast->setValueForKey(0.2f, "brightness");
    contrast->setCanRedo(true);
    auto bytes = kit::serializePropertyList(contrast->propertyList(), kit::PlistFormat::xml);
    ASSERT_TRUE(bytes.ok());
    auto parsed = kit::parsePropertyList(bytes.value());
    ASSERT_TRUE(parsed.ok());

    auto reread = std::make_shared<FakeEditableItem>();
    auto preset = reread->presetForFilter("Contrast");
    NotificationRecorder flips("presetChangedDefaultStatus");
    preset->setPropertyList(*parsed.value().asDictionary());
    EXPECT_TRUE(preset->canRedo());
    EXPECT_TRUE(preset->isDefault());
    EXPECT_EQ(flips.count(), 0u);
    EXPECT_EQ(preset->valueForKey("contrast"), 1.0f);
    preset->setCanRedo(false);
    EXPECT_EQ(preset->valueForKey("contrast"), 1.5f);
    EXPECT_EQ(preset->valueForKey("brightness"), 0.2f);
}

TEST_F(vlPresetTest, SettingAValueWhileResetDiscardsTheHeldValues) {
    contrast->setValueForKey(1.5f, "contrast");
    contrast->setValueForKey(0.2f, "brightness");
    contrast->setCanRedo(true);
    contrast->setValueForKey(0.5f, "contrast");
    EXPECT_FALSE(contrast->canRedo());
    EXPECT_EQ(contrast->valueForKey("contrast"), 0.5f);
    EXPECT_EQ(contrast->valueForKey("brightness"), 0.0f);
    kit::PlistDictionary stored = contrast->propertyList();
    EXPECT_EQ(stored.count("Can Redo"), 0u);
    EXPECT_EQ(storedValue(stored, "brightness").at("value"), kit::PlistValue(0.0));
    EXPECT_EQ(storedValue(stored, "brightness").count("Can Redo"), 0u);
}

TEST_F(vlPresetTest, SetToDefaultReturnsEveryValueForGood) {
    contrast->setValueForKey(1.5f, "contrast");
    contrast->setCanRedo(true);
    contrast->setIsDefault(false);
    EXPECT_TRUE(contrast->canRedo()) << "setIsDefault(false) does nothing";
    contrast->setIsDefault(true);
    EXPECT_FALSE(contrast->canRedo());
    EXPECT_TRUE(contrast->isDefault());
    contrast->setCanRedo(false);
    EXPECT_EQ(contrast->valueForKey("contrast"), 1.0f);
}

TEST_F(vlPresetTest, StoredFormNamesEveryValueAndReadsBack) {
    contrast->setValueForKey(1.25f, "contrast");
    kit::PlistDictionary stored = contrast->propertyList();
    EXPECT_EQ(stored.size(), 1u);
    EXPECT_EQ(storedValue(stored, "contrast"),
              (kit::PlistDictionary{{"key", "contrast"}, {"Class", "vlPresetNumberValue"}, {"value", 1.25}}));

    auto copy = vltFilter::filterNamed("Contrast")->preset();
    copy->setPropertyList(stored);
    EXPECT_EQ(copy->valueForKey("contrast"), 1.25f);
    EXPECT_EQ(copy->valueForKey("brightness"), 0.0f);
    EXPECT_EQ(copy->propertyList(), stored);
}

TEST_F(vlPresetTest, StoredKeysTheFilterDoesNotDefineAreIgnored) {
    kit::PlistDictionary stored = contrast->propertyList();
    (*stored.at("values").asDictionary())["saturation"] =
        kit::PlistDictionary{{"key", "saturation"}, {"Class", "vlPresetNumberValue"}, {"value", 3.0}};
    (*stored.at("values").asDictionary())["contrast"] =
        kit::PlistDictionary{{"key", "contrast"}, {"value", 0.75}};
    stored["Unexpected"] = "text";
    contrast->setPropertyList(stored);
    EXPECT_EQ(contrast->valueNames(), (std::vector<std::string>{"brightness", "contrast"}));
    EXPECT_EQ(contrast->valueForKey("saturation"), 0.0f);
    EXPECT_EQ(contrast->valueForKey("contrast"), 0.75f);
}

TEST_F(vlPresetTest, CopiesShareNoValues) {
    auto curvesPreset = item->presetForFilter("Curves");
    for (const auto& original : {contrast, curvesPreset}) {
        original->setCanRedo(true);
        auto copy = original->copy();
        EXPECT_FALSE(copy->canRedo());
        EXPECT_EQ(copy->item(), nullptr);
        EXPECT_EQ(copy->filter(), original->filter());
        for (const auto& key : original->valueNames()) {
            EXPECT_NE(copy->presetValueForKey(key), original->presetValueForKey(key));
            EXPECT_EQ(copy->presetValueForKey(key)->preset(), copy);
        }
        original->setCanRedo(false);
    }
    auto contrastCopy = contrast->copy();
    contrastCopy->setValueForKey(1.9f, "contrast");
    EXPECT_EQ(contrast->valueForKey("contrast"), 1.0f);

    auto curves = std::dynamic_pointer_cast<vlPresetCurvesValue>(curvesPreset->presetValueForKey("curves"));
    auto curvesCopy =
        std::dynamic_pointer_cast<vlPresetCurvesValue>(curvesPreset->copy()->presetValueForKey("curves"));
    ASSERT_TRUE(curves && curvesCopy);
    curvesCopy->channel()->points().front()->setOut(0.4f);
    EXPECT_TRUE(curves->isDefault());
    EXPECT_FALSE(curvesCopy->isDefault());
}

TEST_F(vlPresetTest, ValuesComeInPositionOrderWithTheirDefinitions) {
    auto values = item->presetForFilter("Color Balance")->values();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0]->key(), "red");
    EXPECT_EQ(values[1]->key(), "green");
    EXPECT_EQ(values[2]->key(), "blue");
    EXPECT_EQ(values[0]->compare(*values[1]), -1);
    EXPECT_EQ(values[2]->compare(*values[1]), 1);
    EXPECT_EQ(values[1]->signature(), "Color Balance.green");
    EXPECT_EQ(values[1]->name(), "Green");
    EXPECT_EQ(values[1]->description().rfind("<vlPresetNumberValue: green 0x", 0), 0u);
}

TEST_F(vlPresetTest, HostileStoredPresetsKeepWhatTheyCannotUse) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    auto values = [](kit::PlistValue contrastEntry) {
        return kit::PlistDictionary{
            {"values", kit::PlistDictionary{{"contrast", contrastEntry},
                                            {"brightness", kit::PlistDictionary{{"value", -0.25}}}}}};
    };
    struct Case {
        const char* name;
        kit::PlistDictionary stored;
        float contrast, brightness;
        const char* logged;
    };
    const Case cases[] = {
        {"no values", {}, 1.5f, 0.2f, "has no \"values\" dictionary"},
        {"values not a dictionary", {{"values", kit::PlistArray{1.0, 2.0}}}, 1.5f, 0.2f, "has no \"values\""},
        {"entry not a dictionary", values("high"), 1.5f, -0.25f, "Contrast.contrast is not a dictionary"},
        {"value a string", values(kit::PlistDictionary{{"value", "high"}}), 1.5f, -0.25f,
         "not a finite number"},
        {"value a boolean", values(kit::PlistDictionary{{"value", true}}), 1.5f, -0.25f,
         "not a finite number"},
        {"value NaN", values(kit::PlistDictionary{{"value", nan}}), 1.5f, -0.25f, "not a finite number"},
        {"value infinite", values(kit::PlistDictionary{{"value", -infinity}}), 1.5f, -0.25f,
         "not a finite number"},
        {"value beyond a float", values(kit::PlistDictionary{{"value", 1e300}}), 1.5f, -0.25f,
         "not a finite number"},
        {"value an integer", values(kit::PlistDictionary{{"value", 2}}), 2.0f, -0.25f, nullptr},
        {"value missing", values(kit::PlistDictionary{{"key", "contrast"}}), 0.0f, -0.25f, nullptr},
        {"entry missing", {{"values", kit::PlistDictionary{}}}, 0.0f, 0.0f, nullptr},
        {"Can Redo a string",
         {{"values", kit::PlistDictionary{}}, {"Can Redo", "yes"}},
         0.0f,
         0.0f,
         "not a boolean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto preset = vltFilter::filterNamed("Contrast")->preset();
        preset->setValueForKey(1.5f, "contrast");
        preset->setValueForKey(0.2f, "brightness");
        LogCapture log;
        preset->setPropertyList(c.stored);
        EXPECT_EQ(preset->valueForKey("contrast"), c.contrast);
        EXPECT_EQ(preset->valueForKey("brightness"), c.brightness);
        EXPECT_FALSE(preset->canRedo());
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged));
        else
            EXPECT_TRUE(log.lines().empty());
        EXPECT_TRUE(kit::serializePropertyList(preset->propertyList(), kit::PlistFormat::binary).ok());
    }
}

TEST_F(vlPresetTest, SettingsSnapshotIsUntouchedByLaterChanges) {
    contrast->setValueForKey(1.5f, "contrast");
    auto curves = std::dynamic_pointer_cast<vlPresetCurvesValue>(
        item->presetForFilter("Curves")->presetValueForKey("curves"));
    curves->channel()->addPoint(std::make_shared<vltCurvesPoint>(0.5f, 0.8f));
    vltFilterSettings snapshot = vltFilterSettings::ofItem(*item);

    contrast->setValueForKey(0.5f, "contrast");
    curves->channel()->points()[1]->setOut(0.1f);
    curves->channel()->addPoint(std::make_shared<vltCurvesPoint>(0.25f, 0.9f));

    EXPECT_EQ(snapshot.valueForKey("Contrast", "contrast"), 1.5f);
    EXPECT_FALSE(snapshot.isDefault("Contrast"));
    EXPECT_FALSE(snapshot.isDefault("Curves"));
    EXPECT_TRUE(snapshot.isDefault("Focus"));
    auto curve = snapshot.curveForKey("Curves", "curves");
    ASSERT_TRUE(curve);
    EXPECT_NE(curve, curves->channel());
    EXPECT_EQ(curve->setupRawPoints().outputs, (std::vector<float>{0, 0.8f, 1}));
    EXPECT_EQ(snapshot.valueForKey("Focus", "focus"), 1.0f);
    EXPECT_EQ(snapshot.valueForKey("Contrast", "saturation"), 0.0f);
    EXPECT_EQ(snapshot.curveForKey("Contrast", "curves"), nullptr);
}

TEST_F(vlPresetTest, SettingsOfAResetItemHoldStartValuesAndTheIdentityCurve) {
    contrast->setValueForKey(1.5f, "contrast");
    auto curvesPreset = item->presetForFilter("Curves");
    auto curves = std::dynamic_pointer_cast<vlPresetCurvesValue>(curvesPreset->presetValueForKey("curves"));
    curves->channel()->points().front()->setOut(0.3f);
    contrast->setCanRedo(true);
    curvesPreset->setCanRedo(true);
    vltFilterSettings snapshot = vltFilterSettings::ofItem(*item);
    EXPECT_TRUE(snapshot.isDefault("Contrast"));
    EXPECT_EQ(snapshot.valueForKey("Contrast", "contrast"), 1.0f);
    EXPECT_TRUE(snapshot.isDefault("Curves"));
    EXPECT_TRUE(snapshot.curveForKey("Curves", "curves")->isIdentity());
    EXPECT_FALSE(curves->channel()->isIdentity());
}

} // namespace
