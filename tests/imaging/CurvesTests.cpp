/*
 * Tests tone curves. A vltCurvesChannel keeps sorted points with distinct inputs, fits a cubic
 * spline through them and maps lookup tables through that spline, clamping the results to 0..1. A
 * vltCurvesPoint clamps its levels and converts between levels and locations on a graph. A
 * vlPresetCurvesValue holds a channel inside the Curves preset of a fake editable item: it saves
 * the channel as "In Values" and "Out Values" arrays, loads those arrays back with checks, and
 * renders the item when the curve is edited. The vltCurves filter applies the item's curve through
 * filter settings. Failures are checked through the log lines captured while they happen.
 */
#include "imaging/floatLookups.h"
#include "imaging/vlPreset.h"
#include "imaging/vlPresetCurvesValue.h"
#include "imaging/vltCurves.h"
#include "imaging/vltCurvesChannel.h"
#include "imaging/vltCurvesPoint.h"
#include "imaging/vltFilter.h"
#include "imaging/vltFilterSettings.h"
#include "tests/imaging/FakeEditableItem.h"
#include "tests/support/TemporaryHome.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using testing_support::FakeEditableItem;
using testing_support::LogCapture;
using testing_support::NotificationRecorder;

// One point of a curve, as an input level and an output level.
struct Level {
    float in, out;
};

// Removes the channel's starting points first, so that the channel holds exactly the given levels.
// An empty list leaves the channel with no points at all, unlike removePoint, which always keeps
// two.
std::shared_ptr<vltCurvesChannel> channelThrough(std::initializer_list<Level> levels) {
    auto channel = std::make_shared<vltCurvesChannel>();
    channel->removeAllPoints();
    for (const Level& level : levels)
        channel->addPoint(std::make_shared<vltCurvesPoint>(level.in, level.out));
    return channel;
}

// Starting from identity tables makes entry i of each table equal the curve's output at i / 255.
floatLookups mapped(const vltCurvesChannel& channel) {
    floatLookups lookups;
    lookups.resetToIdentity();
    channel.processFloatLookup(lookups);
    return lookups;
}

std::vector<float> inputsOf(vltCurvesChannel& channel) {
    std::vector<float> inputs;
    for (const auto& point : channel.points())
        inputs.push_back(point->in());
    return inputs;
}

// Turns doubles into a property-list array, in the form the stored "In Values" and "Out Values"
// take.
kit::PlistArray numbers(std::initializer_list<double> values) {
    return kit::PlistArray(values.begin(), values.end());
}

// Each test gets a fresh item, that item's Curves preset, and the preset's "curves" value. The
// cast yields null if the value has some other class, which the first fixture test asserts
// against.
struct CurvesFixture : ::testing::Test {
    std::shared_ptr<FakeEditableItem> item = std::make_shared<FakeEditableItem>();
    std::shared_ptr<vlPreset> preset = item->presetForFilter("Curves");
    std::shared_ptr<vlPresetCurvesValue> curves =
        std::dynamic_pointer_cast<vlPresetCurvesValue>(preset->presetValueForKey("curves"));
};

TEST(vltCurvesChannel, MapsEveryTableThroughTheSpline) {
    struct Case {
        const char* name;
        std::shared_ptr<vltCurvesChannel> channel;
        double (*expected)(double v);
    };
    // Each case's expected function is compared with all 256 entries of all three tables. The
    // parabola checks out at the middle point: 2 × 0.5 − 0.25 = 0.75. The partial line is clamped:
    // v = 0.1 gives −0.3, which becomes 0, and v = 0.5 gives 0.5.
    const Case cases[] = {
        {"identity", std::make_shared<vltCurvesChannel>(), [](double v) { return v; }},
        {"inverting line", channelThrough({{0, 1}, {1, 0}}), [](double v) { return 1 - v; }},
        {"lifted line", channelThrough({{0, 0.2f}, {1, 0.8f}}), [](double v) { return 0.2 + 0.6 * v; }},
        // Quadratic over the first and last interval: one parabola through all three points.
        {"three points", channelThrough({{0, 0}, {0.5f, 0.75f}, {1, 1}}),
         [](double v) { return 2 * v - v * v; }},
        {"unsorted points", channelThrough({{1, 1}, {0, 0}, {0.5f, 0.75f}}),
         [](double v) { return 2 * v - v * v; }},
        {"line over part of the range", channelThrough({{0.25f, 0}, {0.75f, 1}}),
         [](double v) { return std::clamp(2 * v - 0.5, 0.0, 1.0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        floatLookups lookups = mapped(*c.channel);
        for (const auto* table : {&lookups.reds, &lookups.greens, &lookups.blues})
            for (int i = 0; i < 256; ++i)
                ASSERT_NEAR((*table)[i], c.expected(i / 255.0), 1e-6) << "entry " << i;
    }
}

// The spline hits the middle knot exactly and keeps one derivative per knot. The wild curve
// overshoots, so the table is clamped to 0 at more than one entry and to 1 at more than one entry,
// yet the spline still passes through every knot.
TEST(vltCurvesChannel, SplinePassesThroughItsPointsAndStaysInRange) {
    auto channel = channelThrough({{0, 0}, {0.5f, 0.75f}, {1, 1}});
    vltCurvesChannel::Spline spline = channel->setupRawPoints();
    EXPECT_EQ(spline.evaluate(0.5f), 0.75f);
    EXPECT_EQ(spline.derivatives.size(), 3u);

    auto wild = channelThrough({{0, 0}, {0.1f, 1}, {0.2f, 0}, {0.3f, 1}, {1, 0.5f}});
    floatLookups lookups = mapped(*wild);
    int clampedLow = 0, clampedHigh = 0;
    for (float entry : lookups.reds) {
        ASSERT_GE(entry, 0.0f);
        ASSERT_LE(entry, 1.0f);
        clampedLow += entry == 0.0f;
        clampedHigh += entry == 1.0f;
    }
    EXPECT_GT(clampedLow, 1);
    EXPECT_GT(clampedHigh, 1);
    vltCurvesChannel::Spline wildSpline = wild->setupRawPoints();
    for (float knot : {0.1f, 0.2f, 0.3f})
        EXPECT_NEAR(wildSpline.evaluate(knot), knot == 0.2f ? 0 : 1, 1e-6);
}

TEST(vltCurvesChannel, PointsOnOneInputAreMovedApart) {
    struct Case {
        float in;
        float expectedLow, expectedHigh;
    };
    const Case cases[] = {{0.5f, 0.4999f, 0.5001f}, {0, 0, 0.0001f}, {1, 0.9999f, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        auto channel = channelThrough({{0, 0}, {1, 1}});
        channel->addPoint(std::make_shared<vltCurvesPoint>(c.in, 0.3f));
        if (c.in == 0.5f)
            channel->addPoint(std::make_shared<vltCurvesPoint>(c.in, 0.6f));
        std::vector<float> inputs = inputsOf(*channel);
        ASSERT_EQ(inputs.size(), c.in == 0.5f ? 4u : 3u);
        // The low input is computed in double and then rounded to float, so that it matches the
        // stored value exactly.
        auto low =
            std::find(inputs.begin(), inputs.end(), c.expectedLow == 0 ? 0.0f : float(double(c.in) - 0.0001));
        ASSERT_NE(low, inputs.end());
        EXPECT_NEAR(*std::next(low) - *low, c.expectedHigh - c.expectedLow, 1e-6);
        EXPECT_TRUE(std::is_sorted(inputs.begin(), inputs.end()));
        EXPECT_EQ(std::adjacent_find(inputs.begin(), inputs.end()), inputs.end());
        LogCapture log;
        EXPECT_FALSE(channel->setupRawPoints().derivatives.empty());
        EXPECT_TRUE(log.lines().empty());
    }
}

// Removing through the point and removing through the channel are both refused while only two
// points remain, and the refused point keeps its channel. Adding a point that is already present,
// or adding null, changes nothing.
TEST(vltCurvesChannel, PointsAreAddedOnceAndTwoAlwaysRemain) {
    auto channel = std::make_shared<vltCurvesChannel>();
    auto first = channel->points()[0];
    first->remove();
    channel->removePoint(*channel->points()[1]);
    EXPECT_EQ(channel->points().size(), 2u);
    EXPECT_EQ(first->channel(), channel.get());

    auto middle = std::make_shared<vltCurvesPoint>(0.5f, 0.5f);
    channel->addPoint(middle);
    channel->addPoint(middle);
    channel->addPoint(nullptr);
    EXPECT_EQ(channel->points().size(), 3u);
    first->remove();
    EXPECT_EQ(channel->points().size(), 2u);
    // A removal that does happen detaches the point, so its channel becomes null.
    EXPECT_EQ(first->channel(), nullptr);
    EXPECT_EQ(channel->points()[0], middle);
}

// Identity depends only on every point mapping to itself, wherever the points sit. A channel with
// no points also counts as identity, and an offset of 0.0001 is enough to break it.
TEST(vltCurvesChannel, IdentityMeansEveryPointMapsToItself) {
    EXPECT_TRUE(vltCurvesChannel().isIdentity());
    EXPECT_TRUE(channelThrough({})->isIdentity());
    EXPECT_TRUE(channelThrough({{0.3f, 0.3f}, {0.9f, 0.9f}})->isIdentity());
    EXPECT_FALSE(channelThrough({{0, 0}, {0.5f, 0.5001f}, {1, 1}})->isIdentity());
}

// A spline that cannot be set up logs why and keeps no derivatives. It then evaluates straight
// between its points: with knots (0, 0), (0.5, 0.2), (0.5, 0.8) and (1, 1), an input of 0.25 gives
// 0.1 and an input of 0.75 gives 0.9.
TEST(vltCurvesChannel, FailedSetUpIsLoggedAndTheCurveRunsStraight) {
    {
        LogCapture log;
        auto spline = vltCurvesChannel::Spline::through({0.5f}, {0.5f});
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"SPLINE_CUBIC_SET - Fatal error!",
                                                         "  The number of data points N must be at least 2.",
                                                         "  The input value is 1."}));
        EXPECT_TRUE(spline.derivatives.empty());
    }
    {
        LogCapture log;
        auto spline = vltCurvesChannel::Spline::through({0, 0.5f, 0.5f, 1}, {0, 0.2f, 0.8f, 1});
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"SPLINE_CUBIC_SET - Fatal error!",
                                                         "  The knots must be strictly increasing, but",
                                                         "  T(1) = 0.500000", "  T(2) = 0.500000"}));
        EXPECT_TRUE(spline.derivatives.empty());
        EXPECT_NEAR(spline.evaluate(0.25f), 0.1f, 1e-7);
        EXPECT_NEAR(spline.evaluate(0.75f), 0.9f, 1e-7);
    }
    {
        // A channel with no points logs one error and leaves the identity tables untouched, so
        // green entry 100 stays at 100 / 255.
        auto empty = channelThrough({});
        LogCapture log;
        floatLookups lookups = mapped(*empty);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0], "ERROR: Message to [" + empty->description() +
                                      " setupRawPoints] sent, but we only have 0 point(s).");
        EXPECT_EQ(lookups.greens[100], 100 / 255.0f);
    }
}

// The rectangle is inset by half a unit, so the samples run from (10.5, 20.5) to (110.5, 70.5).
// Output 1 is drawn at the top, which is why the inverting line starts there. The middle sample,
// index 60 of 121, lands at the centre on both axes.
TEST(vltCurvesChannel, PathSamplesTheCurveInsideTheInsetRectangle) {
    auto path = channelThrough({{0, 1}, {1, 0}})->setupPathFittingRect(kit::Rect(10, 20, 101, 51));
    ASSERT_EQ(path.size(), 121u);
    EXPECT_EQ(path.front(), (kit::Point{10.5, 20.5}));
    EXPECT_EQ(path.back(), (kit::Point{110.5, 70.5}));
    EXPECT_NEAR(path[60].x, 60.5, 1e-9);
    EXPECT_NEAR(path[60].y, 45.5, 1e-5);
}

// The constructor and the setters clamp in the same way, and NaN becomes 0 for both the input and
// the output.
TEST(vltCurvesPoint, LevelsAreLimitedToTheUnitRange) {
    struct Case {
        float in, out, expectedIn, expectedOut;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{0.25f, 0.75f, 0.25f, 0.75f}, {1.5f, -0.2f, 1, 0}, {-3, 7, 0, 1}, {nan, nan, 0, 0}};
    for (const auto& c : cases) {
        vltCurvesPoint point(c.in, c.out);
        EXPECT_EQ(point.in(), c.expectedIn);
        EXPECT_EQ(point.out(), c.expectedOut);
        point.setIn(c.in);
        point.setOut(c.out);
        EXPECT_EQ(point.in(), c.expectedIn);
        EXPECT_EQ(point.out(), c.expectedOut);
    }
}

// The input is measured from the left edge and the output from the bottom edge: (60 − 10) / 200 =
// 0.25 and 1 − (45 − 20) / 100 = 0.75. A location outside the graph clamps to 0 and 0.
TEST(vltCurvesPoint, GraphLocationsMapToLevelsAndBack) {
    kit::Rect graph(10, 20, 200, 100);
    auto point = vltCurvesPoint::pointWithLocation({60, 45}, graph);
    EXPECT_EQ(point->in(), 0.25f);
    EXPECT_EQ(point->out(), 0.75f);
    EXPECT_EQ(point->locationInFrame(graph), (kit::Point{60, 45}));
    auto outside = vltCurvesPoint::pointWithLocation({0, 200}, graph);
    EXPECT_EQ(outside->in(), 0.0f);
    EXPECT_EQ(outside->out(), 0.0f);
    EXPECT_EQ(point->description().rfind("<vltCurvesPoint: 0.250000 -> 0.750000 (0x", 0), 0u);
}

using vlPresetCurvesValueTest = CurvesFixture;

// Adding a point renders the item once and sends one presetChanged notification. Moving the point
// back onto the diagonal makes the curve identity again, so the preset returns to default even
// though it now has three points.
TEST_F(vlPresetCurvesValueTest, EditingTheCurveRendersAndChangesTheDefaultStatus) {
    ASSERT_TRUE(curves);
    EXPECT_TRUE(preset->isDefault());
    NotificationRecorder changes("presetChanged");
    auto point = std::make_shared<vltCurvesPoint>(0.5f, 0.7f);
    curves->channel()->addPoint(point);
    EXPECT_EQ(item->updates(), 1);
    EXPECT_EQ(changes.count(), 1u);
    EXPECT_FALSE(preset->isDefault());
    point->setOut(0.5f);
    point->update();
    EXPECT_EQ(item->updates(), 2);
    EXPECT_TRUE(preset->isDefault());
}

// Points are stored sorted by input, with float levels widened to double: inputs 0, 0.2, 0.7, 1
// and outputs 0, 0.5, 0.4, 1. A second item that loads these values writes back exactly the same
// list.
TEST_F(vlPresetCurvesValueTest, StoredCurveRoundTripsInAscendingOrder) {
    curves->channel()->addPoint(std::make_shared<vltCurvesPoint>(0.7f, 0.4f));
    curves->channel()->addPoint(std::make_shared<vltCurvesPoint>(0.2f, 0.5f));
    kit::PlistDictionary stored = preset->propertyList();
    const kit::PlistDictionary& value = *stored.at("values").asDictionary()->at("curves").asDictionary();
    EXPECT_EQ(value.at("Class"), kit::PlistValue("vlPresetCurvesValue"));
    EXPECT_EQ(value.at("In Values"), kit::PlistValue(numbers({0, double(0.2f), double(0.7f), 1})));
    EXPECT_EQ(value.at("Out Values"), kit::PlistValue(numbers({0, double(0.5f), double(0.4f), 1})));

    auto reread = std::make_shared<FakeEditableItem>()->presetForFilter("Curves");
    reread->setPropertyList(stored);
    EXPECT_EQ(reread->propertyList(), stored);
    EXPECT_FALSE(reread->isDefault());
}

// Loading points through the preset must not render the item. The loaded line maps v to 0.2 +
// 0.6v.
TEST_F(vlPresetCurvesValueTest, LoadedPointsMakeTheLiftedLine) {
    preset->setPropertyList(kit::PlistDictionary{
        {"values",
         kit::PlistDictionary{{"curves", kit::PlistDictionary{{"In Values", numbers({0, 1})},
                                                              {"Out Values", numbers({0.2, 0.8})}}}}}});
    EXPECT_EQ(item->updates(), 0) << "reading a stored curve does not render";
    floatLookups lookups = mapped(*curves->currentChannel());
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(lookups.blues[i], 0.2 + 0.6 * i / 255.0, 1e-6);
}

// A rejected load logs an error and keeps the earlier three points, with the kept point still in
// the middle. It also clears the loading state, so a later edit renders again.
TEST_F(vlPresetCurvesValueTest, MismatchedStoredCurveIsLoggedKeptAndStillEditable) {
    auto kept = std::make_shared<vltCurvesPoint>(0.4f, 0.6f);
    curves->channel()->addPoint(kept);
    int updatesBefore = item->updates();
    LogCapture log;
    kit::PlistDictionary stored{{"In Values", numbers({0, 0.5, 1})}, {"Out Values", numbers({0, 1})}};
    preset->setPropertyList(kit::PlistDictionary{{"values", kit::PlistDictionary{{"curves", stored}}}});
    EXPECT_EQ(log.lines(),
              std::vector<std::string>{"ERROR: loading curve; ins count doesn't match outs count!"});
    EXPECT_EQ(curves->channel()->points().size(), 3u);
    EXPECT_EQ(curves->channel()->points()[1], kept);
    EXPECT_FALSE(curves->isLoading());

    kept->setOut(0.9f);
    kept->update();
    EXPECT_EQ(item->updates(), updatesBefore + 1);
}

// Each case must log exactly one line and leave the channel as it was. Values that are not arrays
// count as zero points. The limit shows in its own message: 257 points is more than 256.
TEST_F(vlPresetCurvesValueTest, StoredCurvesThatCannotBeUsedAreLoggedAndKept) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    kit::PlistArray tooMany(vlPresetCurvesValue::maximumPointCount + 1, kit::PlistValue(0.5));
    struct Case {
        const char* name;
        kit::PlistDictionary stored;
        std::string logged;
    };
    const Case cases[] = {
        {"counts differ",
         {{"In Values", numbers({0, 1})}, {"Out Values", numbers({0})}},
         "ERROR: loading curve; ins count doesn't match outs count!"},
        {"one point",
         {{"In Values", numbers({0.5})}, {"Out Values", numbers({0.5})}},
         "ERROR: loading curve; count (1) is less than 2!"},
        {"nothing stored", {}, "ERROR: loading curve; count (0) is less than 2!"},
        {"not arrays",
         {{"In Values", "0 1"}, {"Out Values", 1.0}},
         "ERROR: loading curve; count (0) is less than 2!"},
        {"one array missing",
         {{"In Values", numbers({0, 1})}},
         "ERROR: loading curve; ins count doesn't match outs count!"},
        {"too many points",
         {{"In Values", tooMany}, {"Out Values", tooMany}},
         "ERROR: loading curve; count (257) is more than 256!"},
        {"not a number",
         {{"In Values", numbers({0, 1})}, {"Out Values", kit::PlistArray{0.0, "one"}}},
         "ERROR: loading curve; point 1 is not a pair of finite numbers!"},
        {"NaN",
         {{"In Values", numbers({nan, 1})}, {"Out Values", numbers({0, 1})}},
         "ERROR: loading curve; point 0 is not a pair of finite numbers!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets a marker on the first point before each case, so that any change the load makes to
        // the channel shows up afterwards.
        curves->channel()->points().front()->setOut(0.25f);
        LogCapture log;
        curves->setPropertyList(&c.stored);
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.logged});
        ASSERT_EQ(curves->channel()->points().size(), 2u);
        EXPECT_EQ(curves->channel()->points().front()->out(), 0.25f);
        EXPECT_FALSE(curves->isLoading());
    }
    // Having no property list at all also leaves the channel untouched.
    curves->setPropertyList(nullptr);
    EXPECT_EQ(curves->channel()->points().front()->out(), 0.25f);
}

// These inputs are accepted and repaired: outputs are clamped to 0..1, points are sorted by input,
// and duplicate inputs stay as separate points. The largest case repeats 16 inputs across 256
// points and keeps every one of them.
TEST_F(vlPresetCurvesValueTest, StoredPointsAreLimitedSortedAndSeparated) {
    kit::PlistArray many, manyOuts;
    for (std::size_t i = 0; i < vlPresetCurvesValue::maximumPointCount; ++i) {
        many.emplace_back(double(i % 16) / 15);
        manyOuts.emplace_back(0.5);
    }
    struct Case {
        const char* name;
        kit::PlistDictionary stored;
        std::size_t count;
    };
    const Case cases[] = {
        {"out of range", {{"In Values", numbers({-1, 0.5, 2})}, {"Out Values", numbers({-5, 0.5, 9})}}, 3},
        {"unsorted", {{"In Values", numbers({1, 0, 0.5})}, {"Out Values", numbers({1, 0, 0.3})}}, 3},
        {"duplicates",
         {{"In Values", numbers({0, 0.5, 0.5, 1})}, {"Out Values", numbers({0, 0.2, 0.9, 1})}},
         4},
        {"largest accepted",
         {{"In Values", many}, {"Out Values", manyOuts}},
         vlPresetCurvesValue::maximumPointCount},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        curves->setPropertyList(&c.stored);
        const auto& points = curves->channel()->points();
        ASSERT_EQ(points.size(), c.count);
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_GE(points[i]->out(), 0.0f);
            EXPECT_LE(points[i]->out(), 1.0f);
            if (i > 0) {
                EXPECT_LE(points[i - 1]->in(), points[i]->in());
            }
        }
        floatLookups lookups = mapped(*curves->channel());
        for (float entry : lookups.reds)
            ASSERT_TRUE(entry >= 0 && entry <= 1);
        // The checks for an empty log and a solvable spline run only for the cases with fewer than
        // 10 points.
        if (c.count < 10) {
            EXPECT_TRUE(log.lines().empty());
            EXPECT_FALSE(curves->channel()->setupRawPoints().derivatives.empty());
        }
    }
}

// Inputs at the edges of float precision, or far outside 0..1, must still load every point and
// give finite tables within 0..1. Mapping the same curve twice must give tables that compare
// equal, and every sample of the drawn path must be finite.
TEST_F(vlPresetCurvesValueTest, StoredPointsTooCloseForSinglePrecisionStillGiveAFiniteCurve) {
    const double smallestDenormal = std::numeric_limits<float>::denorm_min();
    const double largest = std::numeric_limits<float>::max();
    kit::PlistArray packedIns, packedOuts, spacedIns, spacedOuts;
    for (int i = 0; i < 256; ++i) {
        packedIns.emplace_back(i * 1e-39);
        packedOuts.emplace_back(double(i % 2));
        spacedIns.emplace_back(i * 2e-12);
        spacedOuts.emplace_back(double(i % 2));
    }
    struct Case {
        const char* name;
        kit::PlistArray ins, outs;
    };
    const Case cases[] = {
        {"a spike 1e-40 wide", numbers({0, 1e-40, 1}), numbers({0, 1, 0})},
        {"two points 1e-40 apart", numbers({0, 1e-40}), numbers({0, 1})},
        {"the smallest denormal", numbers({0, smallestDenormal, 1}), numbers({1, 0, 1})},
        {"denormals in a row", numbers({1e-44, 3e-44, 1e-39, 0.5, 1}), numbers({1, 0, 1, 0, 1})},
        {"near-duplicate inputs", numbers({0, 1e-30, 2e-30, 1}), numbers({0, 1, 0, 1})},
        {"inputs one float apart near 1e-5", numbers({0, 1e-5, double(std::nextafter(1e-5f, 1.0f)), 1}),
         numbers({0, 1, 0, 1})},
        {"inputs one float apart below 1", numbers({0, double(std::nextafter(1.0f, 0.0f)), 1}),
         numbers({0, 1, 0})},
        {"huge and negative values", numbers({-largest, 1e-38, largest}), numbers({largest, -largest, 5})},
        {"256 points packed below 1e-36", packedIns, packedOuts},
        {"256 points just over the merging distance", spacedIns, spacedOuts},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::PlistDictionary stored{{"In Values", c.ins}, {"Out Values", c.outs}};
        curves->setPropertyList(&stored);
        ASSERT_EQ(curves->channel()->points().size(), c.ins.size());
        floatLookups lookups = mapped(*curves->currentChannel());
        for (const auto* table : {&lookups.reds, &lookups.greens, &lookups.blues})
            for (int i = 0; i < 256; ++i)
                ASSERT_TRUE(std::isfinite((*table)[i]) && (*table)[i] >= 0 && (*table)[i] <= 1)
                    << "entry " << i << " is " << (*table)[i];
        // Tables that compare equal are what lets the pipeline skip converting the photo again.
        EXPECT_EQ(lookups, mapped(*curves->currentChannel()));
        for (kit::Point point : curves->channel()->setupPathFittingRect(kit::Rect(0, 0, 101, 101)))
            ASSERT_TRUE(std::isfinite(point.y));
    }
}

// The first two knots, 0 and 1e-40, merge into input 0 with the mean output 0.5. What remains is a
// line from 0.5 at input 0 down to 0 at input 1, which gives 0.5 × (1 − level). Merging is silent
// and logs nothing.
TEST(vltCurvesChannel, KnotsTooCloseToSolveBecomeOneWithTheirMeanOutput) {
    LogCapture log;
    auto spike = vltCurvesChannel::Spline::through({0, 1e-40f, 1}, {0, 1, 0});
    EXPECT_EQ(spike.inputs, (std::vector<float>{0, 1}));
    EXPECT_EQ(spike.outputs, (std::vector<float>{0.5f, 0}));
    ASSERT_EQ(spike.derivatives.size(), 2u);
    for (float level : {0.0f, 0.5f, 1.0f})
        EXPECT_FLOAT_EQ(spike.evaluate(level), 0.5f * (1 - level));

    // Nothing is left but one knot: the curve is flat at it.
    auto step = vltCurvesChannel::Spline::through({1e-20f, 5e-13f}, {0, 1});
    for (float level : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(step.evaluate(level), 0.5f);
    EXPECT_TRUE(log.lines().empty());

    // Whatever the knots, a level that is not a number has a defined output.
    EXPECT_EQ(spike.evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);

    // Outputs far outside 0..1 (points never hold them) still overflow the solve: that is a failed
    // set-up, and the straight curve stays within range.
    auto steep = vltCurvesChannel::Spline::through({0, 1e-11f, 1}, {0, 3e38f, 0});
    // Outputs of 3e38 overflow the solve. The failure is logged and no derivatives are kept, while
    // the straight-line fallback still stays within 0..1 for every table entry.
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"SPLINE_CUBIC_SET - Fatal error!",
                                                     "  The linear system could not be solved."}));
    EXPECT_TRUE(steep.derivatives.empty());
    for (int i = 0; i <= 255; ++i) {
        float output = steep.evaluate(i / 255.0f);
        ASSERT_TRUE(output >= 0 && output <= 1) << i << ": " << output;
    }
}

// While redo is possible, the current channel shows identity and the preset reports default. The
// saved list still holds the user's outputs 0 and 0.5, along with "Can Redo" true. Turning redo
// off brings the user's channel back. setToDefault then makes that channel identity, and the
// channel still refers back to its own value.
TEST_F(vlPresetCurvesValueTest, ResetShowsTheIdentityCurveAndKeepsTheUsersCurve) {
    curves->channel()->points().back()->setOut(0.5f);
    curves->channel()->update();
    ASSERT_FALSE(preset->isDefault());
    preset->setCanRedo(true);
    EXPECT_TRUE(curves->currentChannel()->isIdentity());
    EXPECT_TRUE(preset->isDefault());
    kit::PlistDictionary list = preset->propertyList();
    const kit::PlistDictionary& stored = *list.at("values").asDictionary()->at("curves").asDictionary();
    EXPECT_EQ(stored.at("Out Values"), kit::PlistValue(numbers({0, 0.5})));
    EXPECT_EQ(stored.at("Can Redo"), kit::PlistValue(true));
    preset->setCanRedo(false);
    EXPECT_EQ(curves->currentChannel(), curves->channel());
    EXPECT_FALSE(preset->isDefault());
    preset->setToDefault();
    EXPECT_TRUE(curves->channel()->isIdentity());
    EXPECT_EQ(curves->channel()->presetValue().lock(), curves);
}

// The filter reads the item's curve through its settings, so the loaded inverting line maps green
// entry i to 1 − i / 255. Default settings leave the tables unchanged.
TEST_F(vlPresetCurvesValueTest, CurvesFilterMapsTheTablesThroughTheItemsCurve) {
    preset->setPropertyList(kit::PlistDictionary{
        {"values", kit::PlistDictionary{{"curves", kit::PlistDictionary{{"In Values", numbers({0, 1})},
                                                                        {"Out Values", numbers({1, 0})}}}}}});
    auto filter = std::dynamic_pointer_cast<vltCurves>(vltFilter::filterNamed("Curves"));
    ASSERT_TRUE(filter);
    vltFilterSettings settings = vltFilterSettings::ofItem(*item);
    EXPECT_FALSE(settings.isDefault("Curves"));
    floatLookups lookups;
    lookups.resetToIdentity();
    filter->processFloatLookup(lookups, settings);
    for (int i = 0; i < 256; ++i)
        ASSERT_NEAR(lookups.greens[i], 1 - i / 255.0, 1e-6);

    floatLookups untouched;
    untouched.resetToIdentity();
    filter->processFloatLookup(untouched, vltFilterSettings());
    EXPECT_EQ(untouched.reds[10], 10 / 255.0f);
}

} // namespace
