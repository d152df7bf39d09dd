#pragma once

#include "net/vlDownload.h"
#include "net/vlXMLNode.h"

#include <memory>
#include <optional>

class vltEditableItem;

/// The base of every photo upload. The photo is rendered by the entry's pipeline and then encoded as
/// JPEG; only then is the upload ready, so its queue never begins it without the bytes to send.
/// Subclasses post JPEG() from makeTransfer() and judge the service's reply through errorCode() and
/// authorizationError().
class vltItemUpload : public vlDownload {
public:
    /// The quality the rendered photo is encoded at.
    static constexpr double kJpegQuality = 0.75;

    void setItem(std::shared_ptr<vltEditableItem> item) { m_item = std::move(item); }
    const std::shared_ptr<vltEditableItem>& item() const { return m_item; }

    /// The encoded photo; nothing until the pipeline has rendered and the encoding is done.
    const std::optional<kit::Bytes>& JPEG() const { return m_JPEG; }
    /// The parsed reply, once the upload has finished.
    const vlXMLNode* xml() const { return m_xml.get(); }
    /// Why the reply could not be read whole (an empty body, an HTML page, a cut-off document); nothing
    /// for a well-formed reply.
    const std::optional<kit::Error>& replyError() const { return m_replyError; }

    /// The service's error code from the reply; 0 here.
    virtual int errorCode() const { return 0; }
    /// Whether the reply says the login expired or is invalid; false here.
    virtual bool authorizationError() const { return false; }

    bool isUpload() const override { return true; }
    /// Ready once the photo is encoded.
    bool ready() const override { return m_JPEG.has_value(); }

    /// Encodes the rendered photo on the rendering queue, then wakes the queue.
    void pipelineFinishedRendering(vltPipeline& pipeline) override;
    /// Keeps and parses the reply; a refused login makes the delegate sign in again, keeping the photo.
    void downloadDidFinish(cURLTransfer& transfer) override;
    /// Has the transfer display show the new byte counts.
    void downloadProgressed(cURLTransfer& transfer) override;

private:
    void didEncode(kit::Result<kit::Bytes> encoded);

    std::shared_ptr<vltEditableItem> m_item;
    std::optional<kit::Bytes> m_JPEG;
    std::unique_ptr<vlXMLNode> m_xml;
    std::optional<kit::Error> m_replyError;
    bool m_encoding = false;
};
