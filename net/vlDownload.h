#pragma once

#include "imaging/vltPipelineDelegate.h"
#include "kit/foundation/Files.h"
#include "kit/foundation/Object.h"
#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "net/cURLTransferDelegate.h"
#include "net/vlDownloadDelegate.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class cURLTransfer;
class vlDownloadManager;
class vltEditableItem;
class vltPipeline;

/// One entry of a transfer queue: a request, or (in subclasses) a photo upload. Its queue begins it once it
/// is ready and no entry before it is running; it runs once, and ends by completing, which tells its
/// delegate and moves the queue on. Make entries with std::make_shared, since the queue, the transfer and
/// the pipeline refer to them through shared pointers. Main thread only, apart from the progress reports
/// of cURLTransferDelegate.
class vlDownload : public kit::Object, public cURLTransferDelegate, public vltPipelineDelegate {
public:
    static constexpr const char* kDefaultFinishedSelector = "downloadDidFinish:";

    ~vlDownload() override;

    /// Ignored once the entry has begun.
    void setURL(const std::string& URL);
    /// The address begin() requests; subclasses compute theirs.
    virtual std::string URL() const { return m_URL; }

    /// The delegate is not retained.
    void setDelegate(std::weak_ptr<vlDownloadDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<vlDownloadDelegate> delegate() const { return m_delegate.lock(); }
    /// The selector performed on the delegate, with the entry, when the entry succeeds; empty means
    /// kDefaultFinishedSelector.
    void setFinishedSelector(std::string selector) { m_finishedSelector = std::move(selector); }
    const std::string& finishedSelector() const { return m_finishedSelector; }

    /// The pipeline that renders the photo this entry sends; the entry is not ready before it has rendered.
    void setPipeline(std::shared_ptr<vltPipeline> pipeline) { m_pipeline = std::move(pipeline); }
    const std::shared_ptr<vltPipeline>& pipeline() const { return m_pipeline; }
    /// Renders the item's photo fitted into size through a new pipeline of the entry's own, with the entry
    /// as its delegate. A photo that renders to nothing (its file is missing or unreadable) fails the
    /// entry instead of leaving it waiting.
    void renderItem(const std::shared_ptr<vltEditableItem>& item, kit::Size size);

    /// Queues the entry: uploads in the upload queue, everything else in the request queue.
    void addToManager();

    /// Whether the queue may begin the entry: it has no pipeline, or its pipeline has rendered.
    virtual bool ready() const;
    /// Whether the entry belongs in the upload queue.
    virtual bool isUpload() const { return false; }
    /// Starts the transfer; does nothing once the entry has begun.
    virtual void begin();

    /// Begun and not yet completed.
    bool active() const { return m_active; }
    /// Finished, successfully or not; never reset.
    bool completed() const { return m_completed; }
    /// What made the entry fail; nothing for an entry that succeeded or is still going.
    const std::optional<kit::Error>& error() const { return m_error; }
    /// The running or finished transfer; nothing before begin().
    const std::shared_ptr<cURLTransfer>& transfer() const { return m_transfer; }
    /// The response body, kept by subclasses that read it.
    const std::optional<kit::Bytes>& data() const { return m_data; }

    // The transfer's counters; 0 before begin().
    std::uint32_t bytesDownloaded() const;
    std::uint32_t bytesDownloadable() const;
    std::uint32_t bytesUploaded() const;
    std::uint32_t bytesUploadable() const;

    void downloadProgressed(cURLTransfer& transfer) override {}
    void downloadDidFinish(cURLTransfer& transfer) override;
    void downloadDidFailWithError(cURLTransfer& transfer, const kit::Error& error) override;
    void downloadDidReceiveDataOfLength(cURLTransfer& transfer, std::size_t length) override {}

    /// Wakes the queue, which begins the entry now that it is ready.
    void pipelineFinishedRendering(vltPipeline& pipeline) override;

protected:
    /// The transfer begin() starts; subclasses make posts here. The entry becomes its delegate.
    virtual kit::Result<std::shared_ptr<cURLTransfer>> makeTransfer();

    std::shared_ptr<vlDownload> self() { return std::static_pointer_cast<vlDownload>(shared_from_this()); }
    void markActive() { m_active = true; }
    /// Completes the entry, performs the finished selector on the delegate and moves the queue on.
    void finish();
    /// Completes the entry with error, tells the delegate and moves the queue on.
    void fail(const kit::Error& error);
    /// Asks the entry's queue for a new pass.
    void wakeQueue();
    void setData(std::optional<kit::Bytes> data) { m_data = std::move(data); }

private:
    friend class vlDownloadManager;

    void complete();
    void failLater(kit::Error error);
    void renderSettled();

    std::string m_URL;
    std::weak_ptr<vlDownloadDelegate> m_delegate;
    std::string m_finishedSelector;
    std::shared_ptr<vltPipeline> m_pipeline;
    std::shared_ptr<cURLTransfer> m_transfer;
    std::optional<kit::Bytes> m_data;
    std::optional<kit::Error> m_error;
    vlDownloadManager* m_manager = nullptr; // the queue it was added to; queues live for the process
    bool m_active = false;
    bool m_completed = false;
};
