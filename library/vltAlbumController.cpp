/*
 * Keeps the one list of albums. Loading reads every album folder and keeps the main and primary
 * flags only on the first album found with each. It makes a main album when none was stored, and
 * makes the main album primary when no album was. It then sorts, culls trashed albums with no
 * deleted items left, and starts the background check of every list, the trash's included.
 * addAlbum and resetAllAlbums post albumListChangedNotification; sorting and culling alone do not.
 */
#include "library/vltAlbumController.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "library/vltTrash.h"

#include <algorithm>

vltAlbumController& vltAlbumController::controller() {
    static vltAlbumController* instance = [] {
        auto* made = new vltAlbumController();
        made->loadAlbums();
        return made;
    }();
    return *instance;
}

void vltAlbumController::loadAlbums() {
    if (m_loaded)
        return;
    // Set before the work, so a second call, even one made during loading, returns at once.
    m_loaded = true;
    auto entries = kit::listDirectory(vltRecord::classPath("vltAlbum"));
    for (const auto& entry : entries.valueOr({})) {
        auto album = vltAlbum::storedRecordForID(entry);
        if (!album || album->recordClass() != "vltAlbum" ||
            std::find(m_albums.begin(), m_albums.end(), album) != m_albums.end())
            continue;
        if (album->main()) {
            // Only the first album met with the flag keeps it; on any later one the flag is
            // cleared in memory.
            if (!m_mainAlbum)
                m_mainAlbum = album;
            else
                album->setMain(false);
        }
        if (album->primary()) {
            if (!m_primaryAlbum)
                m_primaryAlbum = album;
            else
                album->setPrimary(false);
        }
        m_albums.push_back(album);
    }
    if (!m_mainAlbum)
        createMainAlbum();
    if (!m_primaryAlbum)
        setPrimaryAlbum(m_mainAlbum);
    sortAlbums();
    cullDeletedAndEmptyAlbums();
    // Each album's list is checked against the item folders now, so that opening one finds it done.
    std::vector<vltAlbumPtr> stored = m_albums;
    // The trash is checked with the others but never enters m_albums.
    stored.push_back(vltTrash::trash());
    vltAlbum::checkItemListsInBackground(stored);
}

void vltAlbumController::createMainAlbum() {
    auto album = vltAlbum::album();
    album->setName("Main Album");
    album->setMain(true);
    m_mainAlbum = album;
    m_albums.push_back(album);
    album->setNeedsToSave();
}

void vltAlbumController::setPrimaryAlbum(const vltAlbumPtr& album) {
    // The old primary loses its flag only when another album takes its place; passing null leaves
    // no album primary.
    if (m_primaryAlbum && m_primaryAlbum != album)
        m_primaryAlbum->setPrimary(false);
    m_primaryAlbum = album;
    if (album)
        album->setPrimary(true);
}

void vltAlbumController::addAlbum(const vltAlbumPtr& album) {
    // An album already listed is ignored, and nothing is posted.
    if (std::find(m_albums.begin(), m_albums.end(), album) != m_albums.end())
        return;
    if (!album->hasID())
        vltRecord::registerRecord(album, "vltAlbum");
    m_albums.push_back(album);
    album->setNeedsToSave();
    sortAlbums();
    albumListChanged();
}

void vltAlbumController::sortAlbums() {
    std::stable_sort(m_albums.begin(), m_albums.end(),
                     [](const vltAlbumPtr& a, const vltAlbumPtr& b) { return vltAlbum::compare(*a, *b); });
}

void vltAlbumController::resetAllAlbums() {
    // The deleted records' IDs are given out again, so no live object may still answer to them.
    vltRecord::clearRegistry("vltAlbum");
    vltRecord::clearRegistry("vltItem");
    // Registered again right after the clear, so the trash's ID still finds the same trash object.
    vltRecord::registerRecord(vltTrash::trash(), "vltAlbum");
    m_albums.clear();
    m_mainAlbum.reset();
    m_primaryAlbum.reset();
    createMainAlbum();
    setPrimaryAlbum(m_mainAlbum);
    m_mainAlbum->setNeedsToSave();
    albumListChanged();
}

void vltAlbumController::cullDeletedAndEmptyAlbums() {
    // Loops over a copy because the list is erased from as it goes. In a read-only process the
    // album leaves the list but its folder stays. A failed removal is logged, and the album still
    // stays out of the list.
    std::vector<vltAlbumPtr> copy = m_albums;
    for (const auto& album : copy) {
        if (!album->inTrash() || !album->deletedItems().empty())
            continue;
        m_albums.erase(std::remove(m_albums.begin(), m_albums.end(), album), m_albums.end());
        if (vltRecord::readOnly())
            continue;
        if (auto removed = kit::removeTree(album->path()); !removed)
            kit::log("ERROR: " + removed.error().describe());
    }
}

void vltAlbumController::albumListChanged() {
    kit::NotificationCenter::defaultCenter().post(albumListChangedNotification);
}
