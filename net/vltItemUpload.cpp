#include "net/vltItemUpload.h"

#include "imaging/vltPipeline.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkQueue.h"
#include "kit/graphics/ImageCodec.h"
#include "net/cURLTransfer.h"
#include "net/vlTransferDisplay.h"
#include "net/vltItemUploadDelegate.h"

void vltItemUpload::pipelineFinishedRendering(vltPipeline& pipeline) {
    kit::ImagePtr image = pipeline.processedImage();
    if (m_encoding || m_JPEG || completed() || !image)
        return;
    m_encoding = true;
    // Encoding a photo of upload size takes long enough to stall the interface, so it runs on the
    // rendering queue, which also keeps it from competing with renders for the processor.
    std::weak_ptr<vltItemUpload> weak = std::static_pointer_cast<vltItemUpload>(self());
    kit::WorkQueue::shared().submit([weak, image] {
        auto encoded = kit::encodeJpeg(*image, kJpegQuality);
        kit::RunLoop::main().post([weak, encoded = std::move(encoded)]() mutable {
            if (auto entry = weak.lock())
                entry->didEncode(std::move(encoded));
        });
    });
}

void vltItemUpload::didEncode(kit::Result<kit::Bytes> encoded) {
    m_encoding = false;
    if (completed())
        return;
    if (!encoded) {
        fail(encoded.error());
        return;
    }
    m_JPEG = std::move(encoded).value();
    wakeQueue();
}

void vltItemUpload::downloadDidFinish(cURLTransfer& transfer) {
    setData(transfer.data());
    m_xml = vlXMLNode::nodeWithData(data().value_or(kit::Bytes()), m_replyError);
    if (authorizationError()) {
        if (auto target = std::dynamic_pointer_cast<vltItemUploadDelegate>(delegate())) {
            target->setItemToSendWhenLoggedIn(m_item);
            target->localLogout();
            target->login();
        }
    }
    vlDownload::downloadDidFinish(transfer);
}

void vltItemUpload::downloadProgressed(cURLTransfer& transfer) {
    vlTransferDisplay::requestProgressUpdate();
}
