#include "net/vlFakeUpload.h"

#include "imaging/vltPipeline.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/WorkQueue.h"
#include "kit/graphics/ImageCodec.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kMostNameAttempts = 100'000;

/// Creates an empty file under the first free name from the album's entry count on, so that no existing
/// photo is ever written over, even one another program adds meanwhile.
kit::Result<std::string> reserveFreeName(const std::string& album) {
    auto entries = kit::listDirectory(album);
    if (!entries)
        return entries.error();
    std::size_t first = entries.value().size() + 1;
    for (std::size_t number = first; number < first + kMostNameAttempts; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "IMG_%04zu.jpg", number);
        std::string path = album + "/" + name;
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        if (errno != EEXIST)
            return kit::makeError("file", "cannot create '" + path + "': " + kit::errnoMessage(errno));
    }
    return kit::makeError("file", "no free file name in '" + album + "'");
}

/// Writes the photo into the album folder and answers its path.
kit::Result<std::string> saveToAlbum(const kit::Image& image, const std::string& album) {
    if (auto made = kit::createDirectories(album); !made)
        return made.error();
    auto encoded = kit::encodeJpeg(image, vlFakeUpload::kJpegQuality);
    if (!encoded)
        return encoded.error();
    auto path = reserveFreeName(album);
    if (!path)
        return path;
    if (auto written = kit::writeFileAtomically(path.value(), encoded.value()); !written) {
        ::unlink(path.value().c_str());
        return written.error();
    }
    return path;
}

} // namespace

std::string vlFakeUpload::savedPhotosAlbumDirectory() {
    return kit::picturesDirectory() + "/Saved Photos";
}

void vlFakeUpload::begin() {
    if (!active() && !completed())
        markActive();
}

void vlFakeUpload::pipelineFinishedRendering(vltPipeline& pipeline) {
    kit::ImagePtr image = pipeline.processedImage();
    if (!m_saving && !completed() && image) {
        m_saving = true;
        // Encoding and writing would stall the interface; the rendering queue does them in turn.
        std::weak_ptr<vlFakeUpload> weak = std::static_pointer_cast<vlFakeUpload>(self());
        kit::WorkQueue::shared().submit([weak, image, album = savedPhotosAlbumDirectory()] {
            auto saved = saveToAlbum(*image, album);
            kit::RunLoop::main().post([weak, saved] {
                if (auto entry = weak.lock())
                    entry->imageDidFinishSaving(saved);
            });
        });
    }
    vlDownload::pipelineFinishedRendering(pipeline);
}

void vlFakeUpload::imageDidFinishSaving(const kit::Result<std::string>& saved) {
    if (saved) {
        finish();
        return;
    }
    // The entry completes either way; its delegate hears why the photo is not in the album.
    kit::log("The photo was not saved: " + saved.error().describe());
    fail(saved.error());
}
