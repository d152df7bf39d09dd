#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"
#include "kit/interface/ImagePickerDelegate.h"
#include "kit/interface/ImageSourceFolders.h"
#include "kit/interface/ThumbnailLoader.h"
#include "kit/interface/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit {

class ClosureTarget;

/// Stands in for the phone's photo picker: a portrait screen of thumbnails of the image files in the
/// folder ImageSourceFolders gives its source, under a black bar with a Cancel button. A tap on a thumbnail
/// picks its file. The picker never imports anything itself, and it does not place its view: the
/// caller shows view() where it likes and removes it afterwards.
///
/// Thumbnails come from a ThumbnailLoader, started with the view, that follows the scrolling, and tile
/// views exist for the rows on screen only, so memory follows the screen, not the folder. A picker may
/// be destroyed while thumbnails still decode. A picker whose view was never asked for starts no
/// thread, so it may be made and dropped on any thread. Everything else is main thread only.
class ImagePickerController {
public:
    static constexpr double tileSize = 75;
    static constexpr double tileGap = 4;
    static constexpr int columns = 4;

    /// Whether ImageSourceFolders has a folder for the source that exists. Any thread.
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

    using ThumbnailState = ThumbnailLoader::State;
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

    void makeView();
    void startDecoding();
    /// Shows tiles for the rows on screen and has the loader follow them.
    void gridScrolled();
    void placeTiles(ThumbnailLoader::Rows rows);
    /// Shows the thumbnail on its tile, when it has one.
    void refreshTile(std::size_t index, const ThumbnailLoader::Thumbnail& thumbnail);
    void tapped(Point location);
    void cancelTapped();

    ImagePickerSourceType m_sourceType;
    ImagePickerDelegate* m_delegate = nullptr;
    mutable std::optional<std::vector<std::string>> m_files;
    std::shared_ptr<View> m_view;
    std::shared_ptr<Grid> m_grid;
    /// The tiles on screen, by index in files(), and those put by for reuse.
    std::map<std::size_t, std::shared_ptr<Tile>> m_shownTiles;
    std::vector<std::shared_ptr<Tile>> m_spareTiles;
    std::shared_ptr<ClosureTarget> m_cancelAction;
    /// Last, so that it is gone before the tiles its results reach.
    std::unique_ptr<ThumbnailLoader> m_loader;
};

} // namespace kit
