#include "kit/display/DisplayConnection.h"

#include "kit/display/HeadlessDisplay.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "tests/kit/display/DisplayTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using kit::InputEvent;

// Far beyond any wait in these tests: a loop still waiting this long was never woken.
constexpr double kLongWait = 1000;

class DisplayConnectionTests : public testing::Test {
protected:
    void SetUp() override {
        kit::setClock(clock);
        ASSERT_TRUE(display.open({480, 320}, 1));
    }
    void TearDown() override { kit::setClock(nullptr); }

    /// Notes what happened and when, on the virtual clock.
    void note(const std::string& what) { happenings.emplace_back(what, clock->now()); }

    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>();
    kit::RunLoop loop;
    kit::HeadlessDisplay display;
    std::vector<std::pair<std::string, double>> happenings;
};

TEST_F(DisplayConnectionTests, EventsReachTheHandlerInOrder) {
    std::vector<InputEvent> received;
    kit::DisplayConnection connection(loop, display,
                                      [&](const InputEvent& event) { received.push_back(event); });
    const std::vector<InputEvent> events = {InputEvent::fingerDown(0, {1, 2}),
                                            InputEvent::fingerMove(0, {3, 4}),
                                            InputEvent::fingerUp(0, {5, 6}), InputEvent::keyDown("escape")};
    for (const InputEvent& event : events)
        display.inject(event);

    EXPECT_TRUE(loop.runUntil([&] { return received.size() == events.size(); }, kLongWait));
    EXPECT_EQ(received, events);
    EXPECT_EQ(clock->now(), 0) << "queued events are handled without waiting";
}

TEST_F(DisplayConnectionTests, TaskPostedFromAnotherThreadWakesTheWaitingLoop) {
    kit::DisplayConnection connection(loop, display, [](const InputEvent&) {});
    bool ran = false;
    std::thread poster([&] {
        // Gives the loop time to start waiting; the task must run whether or not it has.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        loop.post([&] { ran = true; });
    });

    bool done = loop.runUntil([&] { return ran; }, kLongWait);
    poster.join();

    EXPECT_TRUE(done);
    EXPECT_EQ(clock->now(), 0) << "the wait ended by being woken, not by the virtual time running out";
}

TEST_F(DisplayConnectionTests, EventInjectedFromAnotherThreadWakesTheWaitingLoop) {
    std::vector<InputEvent> received;
    kit::DisplayConnection connection(loop, display,
                                      [&](const InputEvent& event) { received.push_back(event); });
    std::thread driver([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        display.inject(InputEvent::textInput("hello"));
    });

    bool done = loop.runUntil([&] { return !received.empty(); }, kLongWait);
    driver.join();

    EXPECT_TRUE(done);
    EXPECT_EQ(received, std::vector{InputEvent::textInput("hello")});
    EXPECT_EQ(clock->now(), 0);
}

TEST_F(DisplayConnectionTests, TimersFireOnTheVirtualClockBetweenEvents) {
    kit::DisplayConnection connection(loop, display,
                                      [&](const InputEvent& event) { note(event.describe()); });
    display.inject(InputEvent::fingerDown(0, {10, 10}));
    // A hold: the finger stays down past a 0.5-second timer, then lifts.
    loop.scheduleTimer(0.5, false, [&] {
        note("hold timer");
        display.inject(InputEvent::fingerUp(0, {10, 10}));
    });
    bool finished = false;
    loop.scheduleTimer(2, false, [&] { finished = true; });

    EXPECT_TRUE(loop.runUntil([&] { return finished; }, kLongWait));
    EXPECT_EQ(happenings,
              (std::vector<std::pair<std::string, double>>{
                  {"fingerDown 0 {10, 10}", 0}, {"hold timer", 0.5}, {"fingerUp 0 {10, 10}", 0.5}}));
    EXPECT_EQ(clock->now(), 2);
}

TEST_F(DisplayConnectionTests, EndingTheConnectionStopsDelivery) {
    int handled = 0;
    {
        kit::DisplayConnection connection(loop, display, [&](const InputEvent&) { ++handled; });
        display.inject(InputEvent::keyDown("a"));
        EXPECT_TRUE(loop.runUntil([&] { return handled == 1; }, kLongWait));
    }
    display.inject(InputEvent::keyDown("b"));
    bool ticked = false;
    loop.scheduleTimer(0.1, false, [&] { ticked = true; });

    EXPECT_TRUE(loop.runUntil([&] { return ticked; }, kLongWait));
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(display.takeEvents(), std::vector{InputEvent::keyDown("b")})
        << "the event waits for its reader";
}

} // namespace
