#include "ui/vlAlbumPictures.h"

#include "imaging/ImageAdditions.h"
#include "kit/foundation/Files.h"
#include "library/vltItem.h"
#include "ui/vlItemLayers.h"
#include "ui/vltItemIconLayer.h"

namespace {

/// The preview file of each item. Whether it is current is asked when its picture is shown: that
/// reads the item's record, which only the icons near the screen need.
std::vector<std::string> previewFiles(const std::vector<vltItemPtr>& items) {
    std::vector<std::string> paths;
    paths.reserve(items.size());
    for (const auto& item : items)
        paths.push_back(item->previewPath());
    return paths;
}

} // namespace

vlAlbumPictures::vlAlbumPictures(const std::vector<vltItemPtr>& items, std::size_t columns,
                                 double rowsPerScreen)
    : m_items(items.begin(), items.end()),
      m_fromMemory(std::make_shared<std::vector<std::atomic<bool>>>(items.size())) {
    m_indexOf.reserve(items.size());
    for (std::size_t index = 0; index < items.size(); ++index)
        m_indexOf[items[index].get()] = index;
    m_previewObserver =
        kit::ScopedObserver(vltItem::previewChangedNotification, [this](const kit::Notification& shown) {
            previewChanged(dynamic_cast<const vltItem*>(shown.object.get()));
        });
    // Runs on the worker with only what it holds: the file paths and the flags. A null picture asks the
    // main thread to make it from the preview in memory, which also remakes an unreadable file.
    auto decode = [paths = previewFiles(items), fromMemory = m_fromMemory](std::size_t index) {
        kit::PicturePtr none;
        if ((*fromMemory)[index])
            return kit::Result<kit::PicturePtr>(none);
        auto bytes = kit::readFile(paths[index]);
        auto preview = bytes ? vltItem::decodeRendition(bytes.value(), vltItem::previewBox)
                             : kit::Result<kit::ImagePtr>(bytes.error());
        auto picture = preview ? iconPicture(preview.value()) : kit::Result<kit::PicturePtr>(preview.error());
        return kit::Result<kit::PicturePtr>(picture.valueOr(none));
    };
    m_loader = std::make_unique<kit::ThumbnailLoader>(
        items.size(), columns, rowsPerScreen, std::move(decode),
        [this](std::size_t index, const kit::ThumbnailLoader::Thumbnail& thumbnail) {
            show(index, thumbnail);
        });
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
    kit::ImagePtr square = imageResizedMaintainingAspectToSize(
        preview, kit::Size{double(pictureSide), double(pictureSide)}, true, false);
    if (!square)
        return kit::makeError("album", "there is no preview to show");
    return kit::Picture::fromImage(*square, pictureScale);
}

kit::PicturePtr vlAlbumPictures::pictureFromMemory(std::size_t index) const {
    auto item = m_items[index].lock();
    if (!item)
        return nullptr;
    return iconPicture(item->preview()).valueOr(nullptr);
}

void vlAlbumPictures::show(std::size_t index, const kit::ThumbnailLoader::Thumbnail& thumbnail) {
    auto item = m_items[index].lock();
    if (!item)
        return;
    kit::PicturePtr picture;
    if (thumbnail.state == kit::ThumbnailLoader::State::ready)
        picture = thumbnail.picture && !(*m_fromMemory)[index] && !item->ignorePreviewFile()
                      ? thumbnail.picture
                      : pictureFromMemory(index);
    const auto& icon = vlItemLayers::of(item).iconLayer();
    if (picture)
        m_pictured[index] = icon;
    else
        m_pictured.erase(index);
    icon->setPicture(std::move(picture));
}

void vlAlbumPictures::previewChanged(const vltItem* item) {
    auto found = m_indexOf.find(item);
    if (found == m_indexOf.end())
        return;
    std::size_t index = found->second;
    // The file keeps the old preview until the edit screen stores the new one.
    (*m_fromMemory)[index] = true;
    if (m_loader->thumbnail(index).state != kit::ThumbnailLoader::State::idle)
        show(index, {kit::ThumbnailLoader::State::ready, nullptr});
}
