#pragma once

#include "library/vltAlbum.h"

#include <vector>

/// The one list of all albums (those in the trash included, the trash itself not), with the main
/// album, which always exists, and the primary album, which receives newly picked photos.
class vltAlbumController {
public:
    /// The controller, which loads the albums on first call.
    static vltAlbumController& controller();

    /// Reads every album folder once per process, settles the main and primary albums, sorts, culls.
    void loadAlbums();
    /// After all data was deleted: a fresh list holding a new main album, primary.
    void resetAllAlbums();
    void addAlbum(const vltAlbumPtr& album);
    void sortAlbums();
    void createMainAlbum();
    /// Removes albums in the trash with no deleted items left, and their folders.
    void cullDeletedAndEmptyAlbums();

    const std::vector<vltAlbumPtr>& albums() const { return m_albums; }
    const vltAlbumPtr& mainAlbum() const { return m_mainAlbum; }
    const vltAlbumPtr& primaryAlbum() const { return m_primaryAlbum; }
    void setPrimaryAlbum(const vltAlbumPtr& album);

    /// Posted whenever the list of albums changes, so that the home screen reloads its table.
    static constexpr const char* albumListChangedNotification = "albumListChanged";

private:
    vltAlbumController() = default;
    void albumListChanged();

    vltAlbumPtr m_mainAlbum;
    vltAlbumPtr m_primaryAlbum;
    std::vector<vltAlbumPtr> m_albums;
    bool m_loaded = false;
};
