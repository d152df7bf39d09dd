#include "net/vlUploadManager.h"

#include "net/vlDownload.h"

#include <numeric>

vlUploadManager& vlUploadManager::manager() {
    // Never destroyed: uploads may still be finishing while the process exits.
    static vlUploadManager* const queue = new vlUploadManager();
    return *queue;
}

std::uint64_t vlUploadManager::bytesUploadable() const {
    return std::accumulate(
        transfers().begin(), transfers().end(), std::uint64_t(0),
        [](std::uint64_t sum, const auto& entry) { return sum + entry->bytesUploadable(); });
}

std::uint64_t vlUploadManager::bytesUploaded() const {
    return std::accumulate(transfers().begin(), transfers().end(), std::uint64_t(0),
                           [](std::uint64_t sum, const auto& entry) { return sum + entry->bytesUploaded(); });
}
