/*
 * Unit tests for the small organize-mode helpers, each built and driven directly without a window.
 * They cover the nine-value median filter, the shake detector on a virtual clock, the dashed drop
 * zone rendered with cairo, and the cluster layer that rings dragged photos around the finger. The
 * cluster test is parameterised by ClusterCase, which pairs a photo count with the icon side
 * expected for it. It measures each icon's distance and bearing from the finger.
 */
#include "kit/compositing/Layer.h"
#include "kit/display/Frame.h"
#include "kit/foundation/Clock.h"
#include "library/vltItem.h"
#include "tests/support/TemporaryHome.h"
#include "ui/vlDropZone.h"
#include "ui/vlItemLayers.h"
#include "ui/vlMedianCalculator.h"
#include "ui/vltCircleLayer.h"
#include "ui/vltClusterLayer.h"
#include "ui/vltItemIconLayer.h"
#include "ui/vltShakeDetector.h"
#include "ui/vltTableItem.h"

#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

TEST(MedianCalculator, FollowsTheMedianOfTheLastNineValues) {
    // All nine slots start at 6, which is why the median is 6 before any value is added.
    vlMedianCalculator calculator(6);
    EXPECT_EQ(calculator.median(), 6);
    for (float value : {12.0f, 7.0f, 7.0f, 8.0f, 500.0f})
        calculator.addValue(value);
    // The window now holds four 6s and the five new values. Sorted as 6, 6, 6, 6, 7, 7, 8, 12,
    // 500, their middle is 7, so the outlier 500 has no pull.
    EXPECT_EQ(calculator.median(), 7);
    // Adding 2 pushes out one 6; sorted as 2, 6, 6, 6, 7, 7, 8, 12, 500, the middle is still 7.
    calculator.addValue(2);
    EXPECT_EQ(calculator.median(), 7);

    // Nine new values push every 6 out: only the newest nine count.
    for (float value : {1.0f, 2.0f, 3.0f, 40.0f, 50.0f, 60.0f, 70.0f, 80.0f, 90.0f})
        calculator.addValue(value);
    // The newest nine, sorted as 1, 2, 3, 40, 50, 60, 70, 80, 90, have 50 as their fifth value.
    EXPECT_EQ(calculator.median(), 50);
}

TEST(MedianCalculator, PrintsEveryValueWithItsAgeThenTheMedian) {
    testing_support::LogCapture log;
    vlMedianCalculator calculator(3);
    calculator.addValue(1);
    calculator.print();
    // One header line, nine value lines and one median line make eleven.
    ASSERT_EQ(log.lines().size(), 11u);
    EXPECT_EQ(log.lines()[0], "values:");
    EXPECT_EQ(log.lines()[1], "    8: 1.000000") << "the newest, smallest value comes first";
    EXPECT_EQ(log.lines()[2], "    0: 3.000000") << "the oldest 3 left, the others aged by one";
    // Eight 3s and a single 1 leave 3 in the middle.
    EXPECT_EQ(log.lines()[10], "median: 3.000000");
}

TEST(ShakeDetector, ReportsAJoltOfTwoGOnlyOncePerHalfSecond) {
    auto clock = std::make_shared<kit::VirtualClock>(100);
    // A virtual clock makes the half-second spacing exact; it is cleared at the end so later tests
    // get the normal clock back.
    kit::setClock(clock);
    testing_support::LogCapture log;
    vltShakeDetector detector;
    detector.didAccelerate({0, 0, -1});
    EXPECT_TRUE(log.lines().empty()) << "gravity alone is no shake";
    // An x of 2.5 on top of gravity's -1 in z is reported as a shake.
    detector.didAccelerate({2.5, 0, -1});
    EXPECT_EQ(log.lines(), std::vector<std::string>{"SHAKE!!!"});
    // 0.3 s after the first shake, a jolt the other way is ignored; 0.6 s after it, the next one
    // is reported again.
    clock->advance(0.3);
    detector.didAccelerate({-2.5, 0, -1});
    EXPECT_EQ(log.lines().size(), 1u) << "too soon after the last one";
    clock->advance(0.3);
    detector.didAccelerate({2.5, 0, -1});
    EXPECT_EQ(log.lines().size(), 2u);
    kit::setClock(nullptr);
}

TEST(DropZone, DropRowsShowADashedDropMarkWhoseDashesFitTheBorder) {
    vltTableItem drop;
    drop.setType(vltTableItem::dropRow);
    // A drop row's button is a vlDropZone, and a button row's button is not.
    auto zone = std::dynamic_pointer_cast<vlDropZone>(drop.button());
    ASSERT_TRUE(zone);
    EXPECT_EQ(zone->name(), "DROP");
    EXPECT_EQ(zone->alpha(), 0.5);
    vltTableItem button;
    button.setType(vltTableItem::buttonRow);
    EXPECT_FALSE(std::dynamic_pointer_cast<vlDropZone>(button.button()));

    // The 31 x 23 border of a 32 x 24 zone is 108 long: 21 periods of 5.14, 2.06 drawn, 3.09 blank.
    zone->setFrame({0, 0, 32, 24});
    // Four pixels per point, matching the scale passed to render.
    kit::Frame frame = kit::Frame::create(32 * 4, 24 * 4).value();
    cairo_t* cairo = cairo_create(frame.surface());
    zone->layer()->render(cairo, 4);
    cairo_destroy(cairo);
    int runs = 0;
    bool inside = false;
    for (int x = 0; x < 32 * 4; ++x) {
        // Pixel row 2 is y 0.5 in points, along the top side of the border. A pixel counts as lit
        // when its lowest byte exceeds 0x40, and each unlit-to-lit change starts a new dash.
        bool lit = (frame.pixelAt(x, 2) & 0xff) > 0x40;
        runs += lit && !inside;
        inside = lit;
    }
    EXPECT_EQ(runs, 7) << "the top edge, 31 long, holds the first six dashes and the start of the seventh";
}

} // namespace

namespace {

/// The angle of point around centre, in degrees, 0 straight up and growing clockwise on screen.
double bearing(kit::Point point, kit::Point centre) {
    // Taking atan2 of (dx, -dy) puts 0 straight up, because screen y grows downward: a point right
    // of centre gives 90, and one to its left gives -90, which becomes 270 below.
    double degrees = std::atan2(point.x - centre.x, centre.y - point.y) * 180 / M_PI;
    return degrees < 0 ? degrees + 360 : degrees;
}

// One instantiation: a photo count and the icon side expected for that count.
struct ClusterCase {
    int photos;
    double side;
};

class ClusterLayer : public testing::TestWithParam<ClusterCase> {
protected:
    // A fresh temporary home for each parameterised run.
    testing_support::TemporaryHome home;
};

TEST_P(ClusterLayer, PhotosRingTheFingerEvenlyFromTheTopSmallerTheMoreThereAre) {
    auto [photos, side] = GetParam();
    // The finger at (400, 100) on a grid scrolled down by 50: in the grid's content at (160, 150).
    auto cluster = vltClusterLayer::layerAt({400, 100}, 50);
    // The layer spans x 240 to 480 over the full 320 height, so 400 - 240 gives the 160 below.
    EXPECT_EQ(cluster->frame(), kit::Rect(240, 0, 240, 320));
    kit::Point finger = cluster->focalPoint();
    EXPECT_EQ(finger, kit::Point(160, 150));
    for (int photo = 0; photo < photos; ++photo)
        cluster->addItem(vltItem::fakeSwatchItem());

    // Photo k's slot lies k × 360 / n degrees clockwise from the top; with 3 photos that is 0, 120
    // and 240.
    double step = 360.0 / photos;
    for (int index = 0; index < photos; ++index) {
        const auto& icon = vlItemLayers::of(cluster->items()[index]).iconLayer();
        EXPECT_TRUE(icon->dragging());
        EXPECT_EQ(icon->bounds().size, kit::Size(side, side));
        double distance = std::hypot(icon->position().x - finger.x, icon->position().y - finger.y);
        // Together with the two bounds below, this holds spread between 0 and 1, putting each icon
        // 30 to 50 points from the finger.
        EXPECT_NEAR(distance, 30 + 20 * icon->spread(), 1e-3);
        EXPECT_GE(distance, 30 - 1e-3);
        EXPECT_LE(distance, 50 + 1e-3);
        // Its own slot of the ring, turned aside by at most half a step.
        double slot = index * step;
        double off = std::remainder(bearing(icon->position(), finger) - slot, 360.0);
        EXPECT_LE(std::abs(off), step / 2 + 1e-3) << "photo " << index;
        // angle, up to 1 either way, gives the icon's turn away from its slot as a fraction of
        // half a step.
        EXPECT_NEAR(std::abs(off), std::abs(icon->angle()) * step / 2, 1e-2);
    }
    // The disc is drawn above the photos, centred on the finger.
    EXPECT_EQ(cluster->sublayers().back(), cluster->circleLayer());
    EXPECT_EQ(cluster->circleLayer()->position(), finger);
    EXPECT_EQ(cluster->circleLayer()->bounds(), kit::Rect(0, 0, 62, 62));
    // The 62-point layer leaves a 3-point margin around the 56-point disc.
    EXPECT_EQ(cluster->circleLayer()->circleRect(), kit::Rect(3, 3, 56, 56));
}

// The side shrinks from 59 for one photo to 57 for three, and both 16 and 20 photos give 44.
INSTANTIATE_TEST_SUITE_P(Sizes, ClusterLayer,
                         testing::Values(ClusterCase{1, 59}, ClusterCase{3, 57}, ClusterCase{16, 44},
                                         ClusterCase{20, 44}));

} // namespace
