#include "kit/foundation/FileWriter.h"

#include "kit/foundation/Log.h"

#include <algorithm>
#include <optional>

namespace kit {

struct FileWriter::Outcome {
    std::optional<Result<void>> result;
};

FileWriter::FileWriter() : m_thread([this] { work(); }) {}

FileWriter::~FileWriter() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_queued.notify_one();
    m_thread.join();
}

FileWriter& FileWriter::shared() {
    static FileWriter writer;
    return writer;
}

void FileWriter::write(std::string path, Contents contents, mode_t mode) {
    enqueue({std::move(path), std::move(contents), mode, nullptr});
}

Result<void> FileWriter::writeAndWait(std::string path, Contents contents, mode_t mode) {
    auto outcome = std::make_shared<Outcome>();
    enqueue({std::move(path), std::move(contents), mode, outcome});
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [&] { return outcome->result.has_value(); });
    return *outcome->result;
}

void FileWriter::enqueue(Job job) {
    {
        std::lock_guard lock(m_mutex);
        // The replaced write goes and the new one joins the end, so that files written together (a
        // picture, then the record that says it is current) still land in the order they were asked for.
        auto superseded = std::find_if(m_jobs.begin(), m_jobs.end(),
                                       [&](const Job& queued) { return queued.path == job.path; });
        if (superseded != m_jobs.end()) {
            if (superseded->outcome)
                superseded->outcome->result = Result<void>{};
            m_jobs.erase(superseded);
        }
        m_jobs.push_back(std::move(job));
    }
    m_queued.notify_one();
    m_written.notify_all();
}

void FileWriter::flush() {
    std::unique_lock lock(m_mutex);
    m_written.wait(lock, [this] { return m_jobs.empty() && !m_writing; });
}

void FileWriter::work() {
    std::unique_lock lock(m_mutex);
    while (true) {
        m_queued.wait(lock, [this] { return !m_jobs.empty() || m_stopping; });
        if (m_jobs.empty())
            return;
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_writing = true;
        lock.unlock();
        auto bytes = job.contents();
        Result<void> written =
            bytes ? writeFileAtomically(job.path, bytes.value(), job.mode) : Result<void>(bytes.error());
        // A waiting caller reports its own failure.
        if (!written && !job.outcome)
            log("ERROR: cannot write '" + job.path + "': " + written.error().describe());
        job.contents = nullptr; // whatever it captured goes before anyone waiting hears of the write
        lock.lock();
        if (job.outcome)
            job.outcome->result = std::move(written);
        m_writing = false;
        m_written.notify_all();
    }
}

} // namespace kit
