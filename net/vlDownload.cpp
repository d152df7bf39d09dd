#include "net/vlDownload.h"

#include "imaging/vltPipeline.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkQueue.h"
#include "net/cURLTransfer.h"
#include "net/vlUploadManager.h"

vlDownload::~vlDownload() = default;

void vlDownload::setURL(const std::string& URL) {
    if (m_active || m_completed)
        return;
    m_URL = URL;
}

void vlDownload::renderItem(const std::shared_ptr<vltEditableItem>& item, kit::Size size) {
    auto pipeline = vltPipeline::pipeline();
    pipeline->setItem(item, size);
    pipeline->setDelegate(self());
    setPipeline(pipeline);
    pipeline->beginProcessing();
    // Renders run one after another on the shared rendering queue, and a pass posts its result to the
    // main loop before this marker does; a pipeline still without an image when the marker arrives has
    // rendered nothing and never will.
    std::weak_ptr<vlDownload> weak = self();
    kit::WorkQueue::shared().submit([weak] {
        kit::RunLoop::main().post([weak] {
            if (auto entry = weak.lock())
                entry->renderSettled();
        });
    });
}

void vlDownload::renderSettled() {
    if (!m_completed && m_pipeline && !m_pipeline->processedImage())
        fail(kit::makeError("upload", "the photo could not be rendered"));
}

void vlDownload::addToManager() {
    vlDownloadManager& queue = isUpload() ? vlUploadManager::manager() : vlDownloadManager::manager();
    queue.addTransfer(self());
}

bool vlDownload::ready() const {
    return !m_pipeline || m_pipeline->processedImage();
}

void vlDownload::begin() {
    if (m_active || m_completed)
        return;
    m_active = true;
    auto made = makeTransfer();
    if (!made) {
        // The queue is in the middle of a pass; it hears of the failure after it.
        failLater(made.error());
        return;
    }
    m_transfer = made.value();
    m_transfer->setDelegate(self());
    m_transfer->transfer();
}

kit::Result<std::shared_ptr<cURLTransfer>> vlDownload::makeTransfer() {
    auto transfer = cURLTransfer::create();
    if (transfer)
        transfer.value()->setURL(URL());
    return transfer;
}

std::uint32_t vlDownload::bytesDownloaded() const {
    return m_transfer ? m_transfer->bytesDownloaded() : 0;
}

std::uint32_t vlDownload::bytesDownloadable() const {
    return m_transfer ? m_transfer->bytesDownloadable() : 0;
}

std::uint32_t vlDownload::bytesUploaded() const {
    return m_transfer ? m_transfer->bytesUploaded() : 0;
}

std::uint32_t vlDownload::bytesUploadable() const {
    return m_transfer ? m_transfer->bytesUploadable() : 0;
}

void vlDownload::downloadDidFinish(cURLTransfer& transfer) {
    finish();
}

void vlDownload::downloadDidFailWithError(cURLTransfer& transfer, const kit::Error& error) {
    fail(error);
}

void vlDownload::pipelineFinishedRendering(vltPipeline& pipeline) {
    wakeQueue();
}

void vlDownload::finish() {
    if (m_completed)
        return;
    auto keepAlive = self(); // the delegate or the queue may drop the last outside reference
    complete();
    const std::string& selector = m_finishedSelector.empty() ? kDefaultFinishedSelector : m_finishedSelector;
    if (auto delegate = m_delegate.lock())
        delegate->perform(selector, keepAlive);
    wakeQueue();
}

void vlDownload::fail(const kit::Error& error) {
    if (m_completed)
        return;
    auto keepAlive = self();
    m_error = error;
    complete();
    if (auto delegate = m_delegate.lock())
        delegate->downloadDidFailWithError(*this, error);
    wakeQueue();
}

void vlDownload::failLater(kit::Error error) {
    kit::RunLoop::main().post([entry = self(), error = std::move(error)] { entry->fail(error); });
}

void vlDownload::complete() {
    m_active = false;
    m_completed = true;
}

void vlDownload::wakeQueue() {
    if (m_manager)
        m_manager->updateQueue();
}
