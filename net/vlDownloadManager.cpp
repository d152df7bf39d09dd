#include "net/vlDownloadManager.h"

#include "net/vlDownload.h"
#include "net/vlTransferDisplay.h"

#include <algorithm>

vlDownloadManager& vlDownloadManager::manager() {
    // Never destroyed: entries may still be finishing while the process exits.
    static vlDownloadManager* const queue = new vlDownloadManager();
    return *queue;
}

void vlDownloadManager::addTransfer(const std::shared_ptr<vlDownload>& entry) {
    if (entry->m_manager)
        return;
    entry->m_manager = this;
    m_transfers.push_back(entry);
    updateQueue();
}

void vlDownloadManager::updateQueue() {
    bool removesAtOnce = queueRemovalMode() == QueueRemovalMode::atOnce;
    m_activeTransfer.reset();
    // Completed entries leave the list during the pass, so it walks a copy.
    const auto snapshot = m_transfers;
    for (const auto& entry : snapshot) {
        if (entry->completed()) {
            if (removesAtOnce)
                std::erase(m_transfers, entry);
        } else if (entry->ready() && !m_activeTransfer) {
            entry->begin();
            m_activeTransfer = entry;
            if (!removesAtOnce)
                break;
        }
    }
    if (!m_activeTransfer && !removesAtOnce)
        removeCompleted();
    vlTransferDisplay::update();
}

void vlDownloadManager::removeCompleted() {
    std::erase_if(m_transfers, [](const auto& entry) { return entry->completed(); });
}
