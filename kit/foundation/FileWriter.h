#pragma once

#include "kit/foundation/Files.h"
#include "kit/foundation/Result.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

namespace kit {

/// Writes files atomically on a thread of its own, one at a time in the order they were asked for, so
/// that storing never holds up the caller. A write of a path whose earlier write has not started yet
/// replaces it: only the latest contents of a file matter. The contents are made on the writer's
/// thread from what the caller handed over, which must be an immutable snapshot.
class FileWriter {
public:
    /// Makes the bytes of the file; an error is logged and nothing is written.
    using Contents = std::function<Result<Bytes>()>;

    FileWriter();
    /// Writes everything asked for so far, then joins the thread.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// The library's writer, started on first use and drained when the process exits.
    static FileWriter& shared();

    /// Queues the write and returns at once; a failure is logged with an "ERROR: " line.
    void write(std::string path, Contents contents, mode_t mode = 0644);
    /// Queues the write behind the others and waits for it; answers its result, which is not logged.
    /// It replaces any write of the path queued before.
    Result<void> writeAndWait(std::string path, Contents contents, mode_t mode = 0644);
    /// Returns once every write asked for so far is on disk (or has failed).
    void flush();

private:
    struct Outcome;
    struct Job {
        std::string path;
        Contents contents;
        mode_t mode;
        std::shared_ptr<Outcome> outcome;
    };

    void enqueue(Job job);
    void work();

    std::mutex m_mutex;
    std::condition_variable m_queued;
    std::condition_variable m_written;
    std::deque<Job> m_jobs;
    bool m_writing = false;
    bool m_stopping = false;
    std::thread m_thread; // last, so it starts once everything it uses is ready
};

} // namespace kit
