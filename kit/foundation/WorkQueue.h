#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kit {

/// One worker thread that runs tasks one at a time, in the order they were submitted.
class WorkQueue {
public:
    WorkQueue();
    /// Runs every task submitted so far, including those they submit, then joins the worker.
    ~WorkQueue();
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    /// The rendering queue, started on first use and drained when the process exits.
    static WorkQueue& shared();

    void submit(std::function<void()> task);

    /// Runs a task on the worker after those submitted before it and returns when it has finished, so
    /// whatever it wrote is visible to the caller. On the worker itself it runs the task at once.
    void submitAndWait(std::function<void()> task);

    /// Whether the calling thread is this queue's worker.
    bool isCurrent() const;

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_taskSubmitted;
    std::condition_variable m_taskFinished;
    std::deque<std::function<void()>> m_tasks;
    std::uint64_t m_submittedCount = 0;
    std::uint64_t m_finishedCount = 0;
    bool m_stopping = false;
    std::thread m_worker; // last, so it starts once everything it uses is ready
};

} // namespace kit
