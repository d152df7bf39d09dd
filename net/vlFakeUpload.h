#pragma once

#include "net/vlDownload.h"

#include <string>

/// The entry that sends a photo to the saved-photos album instead of the network. It runs in the
/// request queue; once its pipeline has rendered, the photo is written to the album as a JPEG file and
/// the entry completes: it succeeds when the file was written and fails with the reason when not.
class vlFakeUpload final : public vlDownload {
public:
    /// The quality photos are saved at: the album is the user's own copy, so it is kept better than the
    /// uploads.
    static constexpr double kJpegQuality = 0.9;

    /// The saved-photos album: a folder in the pictures folder.
    static std::string savedPhotosAlbumDirectory();

    /// Marks the entry active; the save completes it, not a transfer.
    void begin() override;
    /// Starts saving the rendered photo, then wakes the queue.
    void pipelineFinishedRendering(vltPipeline& pipeline) override;

private:
    void imageDidFinishSaving(const kit::Result<std::string>& saved);

    bool m_saving = false;
};
