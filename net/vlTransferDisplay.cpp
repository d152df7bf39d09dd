#include "net/vlTransferDisplay.h"

#include "kit/foundation/RunLoop.h"
#include "net/vlDownload.h"
#include "net/vlUploadManager.h"

#include <algorithm>
#include <atomic>

namespace {

struct Observers {
    vlTransferDisplay::Observer update;
    vlTransferDisplay::Observer updateProgress;
};

Observers& observers() {
    static Observers observers;
    return observers;
}

// Set from the time a progress report asks for an update until the main loop gives it.
std::atomic<bool> progressUpdatePending = false;

void tell(const vlTransferDisplay::Observer& observer) {
    if (observer)
        observer(vlTransferDisplay::status());
}

} // namespace

void vlTransferDisplay::setObservers(Observer update, Observer updateProgress) {
    observers() = {std::move(update), std::move(updateProgress)};
}

vlTransferDisplay::Status vlTransferDisplay::status() {
    const vlUploadManager& uploads = vlUploadManager::manager();
    const auto& batch = uploads.transfers();
    Status status;
    status.requestCount = vlDownloadManager::manager().transfers().size();
    status.uploadCount = batch.size();
    status.uploadsCompleted = std::size_t(
        std::count_if(batch.begin(), batch.end(), [](const auto& entry) { return entry->completed(); }));
    if (auto active = std::find(batch.begin(), batch.end(), uploads.activeTransfer()); active != batch.end())
        status.activeUpload = std::size_t(active - batch.begin());
    status.bytesUploaded = uploads.bytesUploaded();
    status.bytesUploadable = uploads.bytesUploadable();
    return status;
}

void vlTransferDisplay::update() {
    tell(observers().update);
}

void vlTransferDisplay::requestProgressUpdate() {
    if (!progressUpdatePending.exchange(true))
        kit::RunLoop::main().post(&vlTransferDisplay::updateProgress);
}

void vlTransferDisplay::updateProgress() {
    progressUpdatePending = false;
    tell(observers().updateProgress);
}
