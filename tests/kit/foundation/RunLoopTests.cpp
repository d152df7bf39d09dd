#include "kit/foundation/RunLoop.h"

#include "kit/foundation/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const auto never = [] { return false; };

class RunLoopTests : public testing::Test {
protected:
    void SetUp() override { kit::setClock(clock); }
    void TearDown() override { kit::setClock(nullptr); }

    /// Schedules a one-shot timer that ends a runUntil waiting for it.
    void scheduleSentinel(double interval) {
        loop.scheduleTimer(interval, false, [this] { sentinelFired = true; });
    }

    std::shared_ptr<kit::VirtualClock> clock = std::make_shared<kit::VirtualClock>();
    kit::RunLoop loop;
    bool sentinelFired = false;
};

TEST_F(RunLoopTests, TimerFiresAtItsVirtualDeadlineWithoutWaiting) {
    std::vector<double> requestedWaits;
    loop.setEventSource(
        [&requestedWaits](double maxWait) {
            requestedWaits.push_back(maxWait);
            return false;
        },
        [] {});
    double firedAt = -1;
    kit::TimerHandle timer = loop.scheduleTimer(0.2, false, [&] { firedAt = clock->now(); });
    EXPECT_TRUE(timer.isValid());

    EXPECT_TRUE(loop.runUntil([&] { return firedAt >= 0; }, 5.0));
    EXPECT_EQ(firedAt, 0.2);
    EXPECT_EQ(clock->now(), 0.2);
    EXPECT_FALSE(timer.isValid()) << "a one-shot timer is spent once it fired";
    ASSERT_FALSE(requestedWaits.empty());
    for (double wait : requestedWaits)
        EXPECT_EQ(wait, 0.0) << "the loop must not wait in real time for a virtual deadline";
}

TEST_F(RunLoopTests, TimersFireByDeadlineThenBySchedulingOrder) {
    const std::pair<double, const char*> timers[] = {
        {0.3, "c"},  {0.1, "a"},   {0.3, "d"},         {0.2, "b"},
        {0.1, "a2"}, {0.0, "now"}, {-1.0, "negative"}, {NAN, "nan"},
    };
    std::vector<std::pair<std::string, double>> fired;
    for (const auto& [interval, name] : timers)
        loop.scheduleTimer(interval, false, [&, name = name] { fired.emplace_back(name, clock->now()); });

    EXPECT_TRUE(loop.runUntil([&] { return fired.size() == std::size(timers); }, 5.0));
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{{"now", 0.0},
                                                                  {"negative", 0.0},
                                                                  {"nan", 0.0},
                                                                  {"a", 0.1},
                                                                  {"a2", 0.1},
                                                                  {"b", 0.2},
                                                                  {"c", 0.3},
                                                                  {"d", 0.3}}));
}

TEST_F(RunLoopTests, RepeatingTimerFiresEveryIntervalUntilInvalidated) {
    std::vector<double> fired;
    kit::TimerHandle timer = loop.scheduleTimer(0.25, true, [&] { fired.push_back(clock->now()); });

    EXPECT_TRUE(loop.runUntil([&] { return fired.size() == 4; }, 10.0));
    EXPECT_EQ(fired, (std::vector<double>{0.25, 0.5, 0.75, 1.0}));
    EXPECT_TRUE(timer.isValid());

    timer.invalidate();
    EXPECT_FALSE(timer.isValid());
    scheduleSentinel(1.0);
    EXPECT_TRUE(loop.runUntil([&] { return sentinelFired; }, 10.0));
    EXPECT_EQ(clock->now(), 2.0);
    EXPECT_EQ(fired.size(), 4u);
}

TEST_F(RunLoopTests, RepeatingTimerDropsFiresMissedWhileTheLoopWasBusy) {
    std::vector<double> fired;
    loop.scheduleTimer(0.25, true, [&] { fired.push_back(clock->now()); });

    clock->advance(1.0);
    EXPECT_TRUE(loop.runOnce(0));
    EXPECT_EQ(fired, std::vector<double>{1.0});
    EXPECT_TRUE(loop.runUntil([&] { return fired.size() == 2; }, 10.0));
    EXPECT_EQ(fired, (std::vector<double>{1.0, 1.25}));
}

TEST_F(RunLoopTests, CallbacksMayInvalidateAndScheduleTimers) {
    std::vector<std::string> fired;
    kit::TimerHandle repeating;
    repeating = loop.scheduleTimer(0.1, true, [&] {
        fired.push_back("repeating");
        if (std::count(fired.begin(), fired.end(), "repeating") == 3)
            repeating.invalidate();
    });
    kit::TimerHandle victim;
    double addedFiredAt = -1;
    loop.scheduleTimer(0.5, false, [&] {
        fired.push_back("invalidator");
        victim.invalidate();
        loop.scheduleTimer(0, false, [&] {
            fired.push_back("added");
            addedFiredAt = clock->now();
        });
    });
    victim = loop.scheduleTimer(0.5, false, [&] { fired.push_back("victim"); });
    scheduleSentinel(1.0);

    EXPECT_TRUE(loop.runUntil([&] { return sentinelFired; }, 10.0));
    EXPECT_EQ(fired,
              (std::vector<std::string>{"repeating", "repeating", "repeating", "invalidator", "added"}));
    EXPECT_EQ(addedFiredAt, 0.5);
    EXPECT_FALSE(repeating.isValid());
    EXPECT_FALSE(victim.isValid());
}

TEST_F(RunLoopTests, TasksPostedFromManyThreadsRunOnTheLoopThreadInOrder) {
    constexpr int threadCount = 4;
    constexpr int tasksPerThread = 250;
    kit::RunLoop& main = kit::RunLoop::main();
    const auto loopThread = std::this_thread::get_id();
    std::vector<std::vector<int>> ran(threadCount);
    int total = 0;
    int onOtherThreads = 0;

    std::vector<std::thread> posters;
    for (int t = 0; t < threadCount; ++t) {
        posters.emplace_back([&, t] {
            for (int i = 0; i < tasksPerThread; ++i) {
                main.post([&, t, i] {
                    if (std::this_thread::get_id() != loopThread)
                        ++onOtherThreads;
                    ran[t].push_back(i);
                    ++total;
                });
            }
        });
    }
    bool done = main.runUntil([&] { return total == threadCount * tasksPerThread; }, 120.0);
    for (auto& poster : posters)
        poster.join();

    ASSERT_TRUE(done);
    EXPECT_EQ(onOtherThreads, 0);
    std::vector<int> expected(tasksPerThread);
    for (int i = 0; i < tasksPerThread; ++i)
        expected[i] = i;
    for (int t = 0; t < threadCount; ++t)
        EXPECT_EQ(ran[t], expected) << "thread " << t;
}

TEST_F(RunLoopTests, RunUntilGivesUpAtItsTimeout) {
    EXPECT_FALSE(loop.runUntil(never, 0.2));
    EXPECT_EQ(clock->now(), 0.2);

    int fired = 0;
    loop.scheduleTimer(0.3, true, [&] { ++fired; });
    EXPECT_FALSE(loop.runUntil(never, 1.0));
    EXPECT_DOUBLE_EQ(clock->now(), 1.2);
    EXPECT_EQ(fired, 3);

    EXPECT_TRUE(loop.runUntil([] { return true; }, 0));
}

TEST_F(RunLoopTests, TimerScheduledFromAnotherThreadWakesTheWaitingLoop) {
    std::atomic<double> firedAt = -1;
    std::thread scheduler([&] { loop.scheduleTimer(0.5, false, [&] { firedAt = clock->now(); }); });
    // Had the waiting loop not been woken, it would wait out the timeout and fire the timer at 60.
    EXPECT_TRUE(loop.runUntil([&] { return firedAt >= 0; }, 60.0));
    scheduler.join();
    EXPECT_EQ(firedAt, 0.5);
}

TEST_F(RunLoopTests, StopEndsRunFromATaskOrFromAnotherThread) {
    std::vector<std::string> ran;
    loop.post([&] {
        ran.push_back("first");
        loop.post([&] {
            ran.push_back("stopping");
            loop.stop();
        });
    });
    loop.run();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "stopping"}));

    std::thread stopper([&] { loop.stop(); });
    loop.run();
    stopper.join();
}

// A stand-in for a display backend: its own wait, which only its own wake ends early.
class FakeEventSource {
public:
    bool wait(double maxWait) {
        std::unique_lock lock(m_mutex);
        ++m_waits;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::duration<double>(std::min(maxWait, 60.0)),
                           [this] { return m_woken; });
        return std::exchange(m_woken, false);
    }
    void wake() {
        std::lock_guard lock(m_mutex);
        m_woken = true;
        ++m_wakes;
        m_changed.notify_all();
    }
    void waitUntilWaiting() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_waits > 0; });
    }
    int wakes() {
        std::lock_guard lock(m_mutex);
        return m_wakes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_woken = false;
    int m_waits = 0;
    int m_wakes = 0;
};

TEST_F(RunLoopTests, EventSourceWaitsAndIsWokenByPostedTasks) {
    FakeEventSource source;
    loop.setEventSource([&source](double maxWait) { return source.wait(maxWait); },
                        [&source] { source.wake(); });
    bool ran = false;
    std::thread poster([&] {
        source.waitUntilWaiting();
        loop.post([&ran] { ran = true; });
    });

    EXPECT_TRUE(loop.runUntil([&] { return ran; }, 120.0));
    poster.join();
    EXPECT_GE(source.wakes(), 1);
}

TEST(ClockTests, VirtualTimeMovesOnlyForward) {
    kit::VirtualClock clock(5.0);
    EXPECT_EQ(clock.now(), 5.0);
    clock.advance(0.5);
    clock.advance(-2.0);
    EXPECT_EQ(clock.now(), 5.5);
}

TEST(ClockTests, SettingNoClockRestoresTheSystemClock) {
    auto virtualClock = std::make_shared<kit::VirtualClock>(42.0);
    kit::setClock(virtualClock);
    EXPECT_EQ(&kit::currentClock(), virtualClock.get());
    kit::setClock(nullptr);
    EXPECT_NE(dynamic_cast<kit::SystemClock*>(&kit::currentClock()), nullptr);
}

TEST(ClockTests, SystemClockTimerDoesNotFireEarly) {
    kit::RunLoop loop;
    double scheduledAt = kit::currentClock().now();
    double firedAt = -1;
    loop.scheduleTimer(0.02, false, [&] { firedAt = kit::currentClock().now(); });
    EXPECT_TRUE(loop.runUntil([&] { return firedAt >= 0; }, 60.0));
    EXPECT_GE(firedAt - scheduledAt, 0.02);
}

} // namespace
