#pragma once

#include "net/vlDownloadManager.h"

#include <cstdint>

/// The queue of photo uploads. Completed uploads stay listed until the whole batch is done, so the
/// transfer display can tell which photo of how many is being sent and how many bytes of the batch went.
class vlUploadManager final : public vlDownloadManager {
public:
    /// The upload queue, distinct from the request queue; it lives for the whole process.
    static vlUploadManager& manager();

    QueueRemovalMode queueRemovalMode() const override { return QueueRemovalMode::atEndOfBatch; }

    /// The bytes to send over every listed upload, finished ones included, as their transfers last
    /// reported them.
    std::uint64_t bytesUploadable() const;
    /// The bytes sent so far over every listed upload.
    std::uint64_t bytesUploaded() const;

private:
    vlUploadManager() = default;
};
