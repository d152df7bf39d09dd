#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Picture.h"
#include "kit/interface/ImagePickerDelegate.h"
#include "kit/interface/View.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class ClosureTarget;
class WorkQueue;

/// The photo sources a picker can show.
enum class ImagePickerSourceType { photoLibrary = 0, camera = 1, savedPhotosAlbum = 2 };

/// Stands in for the phone's photo picker: a portrait screen of thumbnails of the image files in the
/// folder configured for its source, under a black bar with a Cancel button. A tap on a thumbnail
/// picks its file. The picker never imports anything itself, and it does not place its view: the
/// caller shows view() where it likes and removes it afterwards.
///
/// Thumbnails decode on a worker thread of the picker's own, started with the view: those of the rows
/// on screen and two screens above and below, nearest first, following the scrolling; a queued decode
/// that drifts out of that margin is dropped. Thumbnails more than five screens away are let go and
/// tile views exist for the rows on screen only, so memory follows the screen, not the folder. A picker
/// may be destroyed while thumbnails still decode. A picker whose view was never asked for starts no
/// thread, so it may be made and dropped on any thread. Everything else is main thread only.
class ImagePickerController {
public:
    static constexpr double tileSize = 75;
    static constexpr double tileGap = 4;
    static constexpr int columns = 4;

    /// Where each source's photos are; a source without a folder, or whose folder does not exist, is
    /// not available. Any thread.
    static void setSourceFolder(ImagePickerSourceType source, std::optional<std::string> folder);
    static std::optional<std::string> sourceFolder(ImagePickerSourceType source);
    static bool isSourceTypeAvailable(ImagePickerSourceType source);

    /// The delegate is not retained.
    ImagePickerController(ImagePickerSourceType source, ImagePickerDelegate* delegate);
    ~ImagePickerController();
    ImagePickerController(const ImagePickerController&) = delete;
    ImagePickerController& operator=(const ImagePickerController&) = delete;

    ImagePickerSourceType sourceType() const { return m_sourceType; }
    ImagePickerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ImagePickerDelegate* delegate) { m_delegate = delegate; }

    /// 320 x 480 points: a black navigation bar titled "Photos", "Camera Roll" or "Camera" with a
    /// Cancel button at the right, over a scrolling grid of the files' thumbnails, four to a row.
    /// Made on first use; that starts decoding the thumbnails near the top.
    const std::shared_ptr<View>& view();
    /// The image files shown, in name order: the JPEG and PNG files directly in the source's folder
    /// (by extension, in any case). Read from the folder once, on first use.
    std::vector<std::string> files() const;

    enum class ThumbnailState { idle, loading, ready, failed };
    /// How the thumbnail of files()[index] is getting on: idle while it is not loaded (before the view
    /// is made, and for the rows far from the screen, whose pictures were let go), loading while its
    /// decode is queued or running; failed for an index out of range.
    ThumbnailState thumbnailState(std::size_t index) const;

    /// Picks path as a tap on its thumbnail does, whether it is shown or not: checks that the file
    /// decodes, then tells the delegate. A file that does not is refused with an error, also logged.
    Result<void> pick(const std::string& path);

private:
    class Grid;
    class Tile;

    /// What the picker knows of one file's thumbnail; cheap while it is not loaded.
    struct Thumbnail {
        ThumbnailState state = ThumbnailState::idle;
        PicturePtr picture;
        /// Shared with the queued decode; set when the decode is no longer wanted.
        std::shared_ptr<std::atomic<bool>> abandoned;
    };

    void makeView();
    void startDecoding();
    /// Shows tiles for the rows on screen, decodes those near it and lets go of those far away.
    void gridScrolled();
    void placeTiles();
    void updateThumbnails();
    void decode(std::size_t index);
    /// Forgets a thumbnail that is loading or loaded, back to idle.
    void unload(std::size_t index);
    void thumbnailDecoded(std::size_t index, const Result<ImagePtr>& thumbnail);
    /// Shows the thumbnail on its tile, when it has one.
    void refreshTile(std::size_t index);
    void tapped(Point location);
    void cancelTapped();

    ImagePickerSourceType m_sourceType;
    ImagePickerDelegate* m_delegate = nullptr;
    mutable std::optional<std::vector<std::string>> m_files;
    std::shared_ptr<View> m_view;
    std::shared_ptr<Grid> m_grid;
    std::vector<Thumbnail> m_thumbnails;
    /// The tiles on screen, by index in files(), and those put by for reuse.
    std::map<std::size_t, std::shared_ptr<Tile>> m_shownTiles;
    std::vector<std::shared_ptr<Tile>> m_spareTiles;
    std::shared_ptr<ClosureTarget> m_cancelAction;
    /// Set when the picker goes, so that work still queued or posted leaves it alone.
    std::shared_ptr<std::atomic<bool>> m_gone = std::make_shared<std::atomic<bool>>(false);
    /// Last, so that it is destroyed first, finishing its queue while everything above still exists.
    std::unique_ptr<WorkQueue> m_decoder;
};

} // namespace kit
