#include "ui/vlAlbumPictures.h"

#include "imaging/ImageAdditions.h"
#include "kit/foundation/Files.h"
#include "library/vltItem.h"
#include "ui/vlItemLayers.h"
#include "ui/vltItemIconLayer.h"

vlAlbumPictures::vlAlbumPictures(const vltAlbumPtr& album, std::size_t columns, double rowsPerScreen)
    : m_album(album), m_listRevision(album->listRevision()) {
    m_previewObserver =
        kit::ScopedObserver(vltItem::previewChangedNotification, [this](const kit::Notification& shown) {
            previewChanged(std::dynamic_pointer_cast<vltItem>(shown.object));
        });
    m_loader = std::make_unique<kit::ThumbnailLoader>(
        album->itemCount(), columns, rowsPerScreen, [this](std::size_t index) { return decode(index); },
        [this](std::size_t index, const kit::ThumbnailLoader::Thumbnail& thumbnail) {
            show(index, thumbnail);
        });
}

bool vlAlbumPictures::shows(const vltAlbumPtr& album) const {
    return album == m_album.lock() && album->listRevision() == m_listRevision;
}

vltItemPtr vlAlbumPictures::item(std::size_t index) const {
    auto album = m_album.lock();
    // A list changed since belongs to the pictures made next.
    if (!album || album->listRevision() != m_listRevision || index >= album->itemCount())
        return nullptr;
    return album->itemAt(index);
}

kit::ThumbnailLoader::Decode vlAlbumPictures::decode(std::size_t index) const {
    auto item = this->item(index);
    // A stale file is not worth reading: the main thread makes the picture from the preview in memory.
    std::string path = item && !m_fromMemory.contains(index) ? item->previewPath() : std::string();
    // Runs on the worker with only the file's path. Whether the file is current is asked when its
    // picture is shown, as that reads the item's record. A null picture asks the main thread to make it
    // from the preview in memory, which also remakes an unreadable file.
    return [path = std::move(path)] {
        kit::PicturePtr none;
        if (path.empty())
            return kit::Result<kit::PicturePtr>(none);
        auto bytes = kit::readFile(path);
        auto preview = bytes ? vltItem::decodeRendition(bytes.value(), vltItem::previewBox)
                             : kit::Result<kit::ImagePtr>(bytes.error());
        auto picture = preview ? iconPicture(preview.value()) : kit::Result<kit::PicturePtr>(preview.error());
        return kit::Result<kit::PicturePtr>(picture.valueOr(none));
    };
}

vlAlbumPictures::~vlAlbumPictures() {
    for (const auto& [index, pictured] : m_pictured) {
        if (auto icon = pictured.lock())
            icon->setPicture(nullptr);
    }
}

void vlAlbumPictures::setVisibleRows(kit::ThumbnailLoader::Rows rows) {
    m_loader->setVisibleRows(rows);
}

kit::Result<kit::PicturePtr> vlAlbumPictures::iconPicture(const kit::ImagePtr& preview) {
    return squarePicture(preview, double(pictureSide) / pictureScale);
}

kit::Result<kit::PicturePtr> vlAlbumPictures::squarePicture(const kit::ImagePtr& preview, double side) {
    double pixels = side * pictureScale;
    kit::ImagePtr square =
        imageResizedMaintainingAspectToSize(preview, kit::Size{pixels, pixels}, true, false);
    if (!square)
        return kit::makeError("album", "there is no preview to show");
    return kit::Picture::fromImage(*square, pictureScale);
}

void vlAlbumPictures::show(std::size_t index, const kit::ThumbnailLoader::Thumbnail& thumbnail) {
    auto item = this->item(index);
    if (!item)
        return;
    kit::PicturePtr picture;
    if (thumbnail.state == kit::ThumbnailLoader::State::ready)
        picture = thumbnail.picture && !m_fromMemory.contains(index) && !item->ignorePreviewFile()
                      ? thumbnail.picture
                      : iconPicture(item->preview()).valueOr(nullptr);
    const auto& icon = vlItemLayers::of(item).iconLayer();
    if (picture)
        m_pictured[index] = icon;
    else
        m_pictured.erase(index);
    icon->setPicture(std::move(picture));
}

void vlAlbumPictures::previewChanged(const vltItemPtr& item) {
    auto album = m_album.lock();
    if (!item || !album || album->listRevision() != m_listRevision)
        return;
    auto found = album->indexOfItem(item);
    if (!found)
        return;
    std::size_t index = *found;
    // The file keeps the old preview until the edit screen stores the new one.
    m_fromMemory.insert(index);
    if (m_loader->thumbnail(index).state != kit::ThumbnailLoader::State::idle)
        show(index, {kit::ThumbnailLoader::State::ready, nullptr});
}
