#include "imaging/vlTimeMeter.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

class TimeMeter : public ::testing::Test {
public:
    enum class Operation { start, end, toggle, smart, clear };

protected:
    void SetUp() override {
        kit::setClock(m_clock);
        kit::setLogSink([this](const std::string& line) { m_lines.push_back(line); });
        vlTimeMeter::clear();
    }

    void TearDown() override {
        vlTimeMeter::clear();
        kit::setLogSink({});
        kit::setClock(nullptr);
    }

    /// One call at a moment, in seconds after the test began.
    struct Step {
        double at;
        Operation operation;
        std::string name;
    };

    struct Case {
        std::string title;
        std::vector<Step> steps;
        std::vector<std::string> lines;
    };

    void run(const Case& c) {
        m_lines.clear();
        vlTimeMeter::clear();
        const double begin = m_clock->now();
        for (const Step& step : c.steps) {
            m_clock->advance(begin + step.at - m_clock->now());
            switch (step.operation) {
            case Operation::start:
                vlTimeMeter::startMeter(step.name);
                break;
            case Operation::end:
                vlTimeMeter::endMeter(step.name);
                break;
            case Operation::toggle:
                vlTimeMeter::meter(step.name);
                break;
            case Operation::smart:
                vlTimeMeter::smartMeter(step.name);
                break;
            case Operation::clear:
                vlTimeMeter::clear();
                break;
            }
        }
        EXPECT_EQ(m_lines, c.lines) << c.title;
    }

    std::shared_ptr<kit::VirtualClock> m_clock = std::make_shared<kit::VirtualClock>(100);
    std::vector<std::string> m_lines;
};

using enum TimeMeter::Operation;

TEST_F(TimeMeter, TopLevelMeterLogsItsTreeWhenItEnds) {
    const Case cases[] = {
        {"nested meter",
         {{0, start, "render"},
          {0.25, start, "render.lookup"},
          {0.75, end, "render.lookup"},
          {1, end, "render"}},
         {" render: 1.000000 seconds", "     lookup: 0.500000 seconds (50%)",
          "     other: 0.500000 seconds (50%)"}},
        {"three levels in start order, halves rounded away from zero",
         {{0, start, "render"},
          {0, start, "render.zoom"},
          {0.125, end, "render.zoom"},
          {0.125, start, "render.apply"},
          {0.25, start, "render.apply.table"},
          {0.5, end, "render.apply.table"},
          {0.75, end, "render.apply"},
          {1, end, "render"}},
         {" render: 1.000000 seconds", "     zoom: 0.125000 seconds (13%)",
          "     apply: 0.625000 seconds (63%)", "         table: 0.250000 seconds (25%)",
          "         other: 0.375000 seconds (38%)", "     other: 0.250000 seconds (25%)"}},
        {"meter without children",
         {{0, start, "upload"}, {2.5, end, "upload"}},
         {" upload: 2.500000 seconds"}},
        {"a restarted meter replaces the running one",
         {{0, start, "render"}, {0.5, start, "render"}, {1, end, "render"}},
         {" render: 0.500000 seconds"}},
        {"no time passed",
         {{0, start, "render"}, {0, start, "render.split"}, {0, end, "render.split"}, {0, end, "render"}},
         {" render: 0.000000 seconds", "     split: 0.000000 seconds (0%)",
          "     other: 0.000000 seconds (0%)"}},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(TimeMeter, MetersNeverStartedEndNothing) {
    const Case cases[] = {
        {"unknown names",
         {{0, end, "never"},
          {0, end, "never.deeper"},
          {0, start, "never.deeper"},
          {0, toggle, "never.deeper"}},
         {}},
        {"unknown child of a running meter",
         {{0, start, "render"}, {0.5, end, "render.never"}, {1, end, "render"}},
         {" render: 1.000000 seconds"}},
        {"an ended meter is forgotten",
         {{0, start, "render"}, {1, end, "render"}, {2, end, "render"}},
         {" render: 1.000000 seconds"}},
        {"clear forgets running meters", {{0, start, "render"}, {0.5, clear, ""}, {1, end, "render"}}, {}},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(TimeMeter, ToggleAndSmartMetersStartThenEnd) {
    const Case cases[] = {
        {"smart meter twice", {{0, smart, "render"}, {0.5, smart, "render"}}, {" render: 0.500000 seconds"}},
        {"smart meters nest under the running one",
         {{0, smart, "render"}, {0.25, smart, "lookup"}, {0.5, smart, "lookup"}, {1, smart, "render"}},
         {" render: 1.000000 seconds", "     lookup: 0.250000 seconds (25%)",
          "     other: 0.750000 seconds (75%)"}},
        {"toggled meters",
         {{0, toggle, "render"},
          {0, toggle, "render.convert"},
          {0.75, toggle, "render.convert"},
          {1, toggle, "render"}},
         {" render: 1.000000 seconds", "     convert: 0.750000 seconds (75%)",
          "     other: 0.250000 seconds (25%)"}},
    };
    for (const Case& c : cases)
        run(c);
}

TEST_F(TimeMeter, MeterRecordsItsPlaceInTheTree) {
    vlTimeMeter root;
    root.addChild("render");
    m_clock->advance(1);
    root.addChild("render.lookup");
    const std::shared_ptr<vlTimeMeter> render = root.activeChild();
    ASSERT_TRUE(render);
    const std::shared_ptr<vlTimeMeter> lookup = render->activeChild();
    ASSERT_TRUE(lookup);
    EXPECT_TRUE(root.isRoot());
    EXPECT_FALSE(render->isRoot());
    EXPECT_EQ(render->level(), 1);
    EXPECT_EQ(lookup->level(), 2);
    EXPECT_EQ(lookup->name(), "lookup");
    EXPECT_EQ(lookup->parent(), render.get());
    EXPECT_EQ(lookup->levelOne(), render.get());
    EXPECT_EQ(render->levelOne(), render.get());
    EXPECT_EQ(root.levelOne(), nullptr);
    EXPECT_EQ(render->compare(*lookup), -1);
    EXPECT_EQ(lookup->compare(*render), 1);
    EXPECT_EQ(render->compare(root), -1);
    EXPECT_EQ(root.compare(*render), 1);
    m_clock->advance(0.5);
    render->endChild("lookup");
    EXPECT_EQ(lookup->time(), 0.5);
    EXPECT_FALSE(render->activeChild());
    EXPECT_TRUE(render->children().contains("lookup")) << "kept until the top-level meter is logged";
    EXPECT_TRUE(m_lines.empty());
}

} // namespace
