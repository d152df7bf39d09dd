#include "kit/foundation/WorkQueue.h"

namespace kit {

namespace {

thread_local const WorkQueue* t_currentQueue = nullptr;

} // namespace

WorkQueue::WorkQueue() : m_worker([this] { work(); }) {}

WorkQueue::~WorkQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_taskSubmitted.notify_one();
    m_worker.join();
}

WorkQueue& WorkQueue::shared() {
    static WorkQueue queue;
    return queue;
}

void WorkQueue::submit(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_tasks.push_back(std::move(task));
        ++m_submittedCount;
    }
    m_taskSubmitted.notify_one();
}

void WorkQueue::submitAndWait(std::function<void()> task) {
    if (isCurrent()) {
        task();
        return;
    }
    std::unique_lock lock(m_mutex);
    m_tasks.push_back(std::move(task));
    // Tasks finish in submission order, so this one has finished once the count reaches its number.
    std::uint64_t number = ++m_submittedCount;
    m_taskSubmitted.notify_one();
    m_taskFinished.wait(lock, [this, number] { return m_finishedCount >= number; });
}

bool WorkQueue::isCurrent() const {
    return t_currentQueue == this;
}

void WorkQueue::work() {
    t_currentQueue = this;
    std::unique_lock lock(m_mutex);
    while (true) {
        m_taskSubmitted.wait(lock, [this] { return !m_tasks.empty() || m_stopping; });
        if (m_tasks.empty())
            return;
        std::function<void()> task = std::move(m_tasks.front());
        m_tasks.pop_front();
        lock.unlock();
        task();
        task = nullptr; // whatever the task captured goes before its waiter returns
        lock.lock();
        ++m_finishedCount;
        m_taskFinished.notify_all();
    }
}

} // namespace kit
