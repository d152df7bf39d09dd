#pragma once

#include <memory>
#include <vector>

class vlDownload;

/// A queue of entries that begins them one after another, in the order they were added, each once it is
/// ready. An entry that is not ready yet is passed over, so one behind it may start first. The request
/// queue (manager()) forgets an entry as soon as it completes. Main thread only.
class vlDownloadManager {
public:
    /// When completed entries leave the queue.
    enum class QueueRemovalMode {
        atOnce = 0,
        /// Once nothing is left to run, so that a batch's progress counts every entry of it.
        atEndOfBatch = 1,
    };

    /// The request queue; it lives for the whole process.
    static vlDownloadManager& manager();

    virtual ~vlDownloadManager() = default;
    vlDownloadManager(const vlDownloadManager&) = delete;
    vlDownloadManager& operator=(const vlDownloadManager&) = delete;

    /// Appends the entry and runs a pass. An entry already in a queue is left where it is.
    void addTransfer(const std::shared_ptr<vlDownload>& entry);

    /// A pass: forgets completed entries as queueRemovalMode() says, begins the first entry that is ready
    /// and not completed (it becomes activeTransfer()), and tells the transfer display.
    void updateQueue();

    /// The entries in the order they were added.
    const std::vector<std::shared_ptr<vlDownload>>& transfers() const { return m_transfers; }
    /// The entry the last pass chose, or nothing.
    const std::shared_ptr<vlDownload>& activeTransfer() const { return m_activeTransfer; }
    virtual QueueRemovalMode queueRemovalMode() const { return QueueRemovalMode::atOnce; }

protected:
    vlDownloadManager() = default;

private:
    void removeCompleted();

    std::vector<std::shared_ptr<vlDownload>> m_transfers;
    std::shared_ptr<vlDownload> m_activeTransfer;
};
