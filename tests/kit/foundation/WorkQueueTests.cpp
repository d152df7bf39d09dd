#include "kit/foundation/WorkQueue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(WorkQueueTests, RunsTasksOnItsWorkerInSubmissionOrder) {
    std::vector<int> ran; // touched by the worker only, until submitAndWait hands it over
    bool allOnWorker = true;
    kit::WorkQueue queue; // after what its tasks touch, so it drains before they go away
    for (int i = 0; i < 1000; ++i) {
        queue.submit([&, i] {
            allOnWorker = allOnWorker && queue.isCurrent();
            ran.push_back(i);
        });
    }
    std::vector<int> seen;
    queue.submitAndWait([&] { seen = ran; });

    ASSERT_EQ(seen.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(seen[i], i);
    EXPECT_TRUE(allOnWorker);
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_FALSE(kit::WorkQueue().isCurrent());
}

TEST(WorkQueueTests, SubmitAndWaitReturnsAfterTheTaskWithItsResultsVisible) {
    // Plain variables on purpose: ThreadSanitizer reports a race if the wait does not order them.
    int result = 0;
    std::string text;
    std::thread::id worker;
    kit::WorkQueue queue;
    queue.submitAndWait([&] {
        result = 42;
        text = "rendered";
        worker = std::this_thread::get_id();
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(text, "rendered");
    EXPECT_NE(worker, std::this_thread::get_id());
}

TEST(WorkQueueTests, SubmitAndWaitFromTheWorkerRunsAtOnce) {
    std::vector<std::string> ran;
    kit::WorkQueue queue;
    queue.submitAndWait([&] {
        ran.push_back("outer begins");
        queue.submit([&] { ran.push_back("submitted from the worker"); });
        queue.submitAndWait([&] { ran.push_back("inner"); });
        ran.push_back("outer ends");
    });
    queue.submitAndWait([&] { ran.push_back("last"); });

    EXPECT_EQ(ran, (std::vector<std::string>{"outer begins", "inner", "outer ends",
                                             "submitted from the worker", "last"}));
}

TEST(WorkQueueTests, SubmitAndWaitFromManyThreadsIsSerial) {
    int counter = 0; // plain: only the serial worker may touch it
    kit::WorkQueue queue;
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
        clients.emplace_back([&] {
            for (int i = 0; i < 100; ++i)
                queue.submitAndWait([&] { ++counter; });
        });
    }
    for (auto& client : clients)
        client.join();
    int total = 0;
    queue.submitAndWait([&] { total = counter; });
    EXPECT_EQ(total, 400);
}

TEST(WorkQueueTests, DestructionRunsEveryTaskSubmittedBefore) {
    auto counter = std::make_shared<int>(0);
    {
        kit::WorkQueue queue;
        for (int i = 0; i < 100; ++i)
            queue.submit([counter] { ++*counter; });
        queue.submit([counter, &queue] { queue.submit([counter] { *counter += 1000; }); });
    }
    EXPECT_EQ(*counter, 1100);
    EXPECT_EQ(counter.use_count(), 1) << "finished tasks release what they captured";
}

TEST(WorkQueueTests, SharedQueueIsOneWorkingQueue) {
    kit::WorkQueue& shared = kit::WorkQueue::shared();
    EXPECT_EQ(&shared, &kit::WorkQueue::shared());
    bool onWorker = false;
    shared.submitAndWait([&] { onWorker = shared.isCurrent(); });
    EXPECT_TRUE(onWorker);
}

} // namespace
