#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

/// The seam between the two queues and the panel that shows what is being transferred. The queues call
/// update() after every pass, and uploads ask for updateProgress() whenever their transfer reports
/// progress; the panel registers observers that receive the queues' status on the main thread.
class vlTransferDisplay {
public:
    struct Status {
        /// Entries in the request queue.
        std::size_t requestCount = 0;
        /// Entries in the upload queue: the current batch, finished uploads included.
        std::size_t uploadCount = 0;
        /// Finished uploads of the batch; the photo being sent is number uploadsCompleted + 1.
        std::size_t uploadsCompleted = 0;
        /// Position in the upload queue of the upload the last pass chose.
        std::optional<std::size_t> activeUpload;
        std::uint64_t bytesUploaded = 0;
        std::uint64_t bytesUploadable = 0;

        bool operator==(const Status&) const = default;
    };
    using Observer = std::function<void(const Status&)>;

    /// Replaces both observers; an empty one is not called. Main thread.
    static void setObservers(Observer update, Observer updateProgress);

    /// The queues as they stand now. Main thread.
    static Status status();

    /// Tells the update observer. Main thread.
    static void update();
    /// Has the progress observer told on the main thread; reports that pile up meanwhile are told once.
    /// Any thread.
    static void requestProgressUpdate();

private:
    static void updateProgress();
};
