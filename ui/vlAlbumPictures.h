#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"
#include "kit/graphics/Image.h"
#include "kit/graphics/Picture.h"
#include "kit/interface/ThumbnailLoader.h"
#include "library/vltAlbum.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

/// The pictures of an album grid's icons, held only near the screen. Each is decoded on the loader's
/// worker from the item's preview file, or made on the main thread from the preview in memory when
/// that file is stale, missing or unreadable; an item that shows a new preview gets a new picture.
/// Every picture it gave is taken away again when it goes. Main thread only.
class vltItemIconLayer;

class vlAlbumPictures {
public:
    /// The icon picture's side in pixels: twice the 75-point cell, sharp at scale 2.
    static constexpr int pictureSide = 150;
    static constexpr double pictureScale = 2;

    /// The pictures of the album's icons, cells numbered in album order, columns to a row.
    vlAlbumPictures(const vltAlbumPtr& album, std::size_t columns, double rowsPerScreen);
    ~vlAlbumPictures();
    vlAlbumPictures(const vlAlbumPictures&) = delete;
    vlAlbumPictures& operator=(const vlAlbumPictures&) = delete;

    /// Whether it was made for the album's list as it is now.
    bool shows(const vltAlbumPtr& album) const;
    /// Follows the rows on screen: pictures near them come, those far away go.
    void setVisibleRows(kit::ThumbnailLoader::Rows rows);

    /// The middle square of a preview at the icon's pixel size.
    static kit::Result<kit::PicturePtr> iconPicture(const kit::ImagePtr& preview);
    /// The middle square of a preview, side points wide at the pictures' scale.
    static kit::Result<kit::PicturePtr> squarePicture(const kit::ImagePtr& preview, double side);

private:
    /// The item of a cell, made now if need be; none once the album's list changed.
    vltItemPtr item(std::size_t index) const;
    kit::ThumbnailLoader::Decode decode(std::size_t index) const;
    void show(std::size_t index, const kit::ThumbnailLoader::Thumbnail& thumbnail);
    void previewChanged(const vltItemPtr& item);

    std::weak_ptr<vltAlbum> m_album;
    std::uint64_t m_listRevision;
    /// The icons given a picture, to take it away again when this goes.
    std::unordered_map<std::size_t, std::weak_ptr<vltItemIconLayer>> m_pictured;
    /// The cells whose preview file no longer shows their preview.
    std::unordered_set<std::size_t> m_fromMemory;
    kit::ScopedObserver m_previewObserver;
    /// Last, so that no decode reaches the members above once they go.
    std::unique_ptr<kit::ThumbnailLoader> m_loader;
};
