#pragma once

#include <array>
#include <mutex>
#include <optional>
#include <string>

namespace kit {

/// The photo sources a picker can show.
enum class ImagePickerSourceType { photoLibrary = 0, camera = 1, savedPhotosAlbum = 2 };

/// Where each photo source's pictures are: a folder per source, set at start-up. A source without a
/// folder, or whose folder does not exist, is not available. Any thread.
class ImageSourceFolders {
public:
    /// The folders every picker reads.
    static ImageSourceFolders& shared();

    void setFolder(ImagePickerSourceType source, std::optional<std::string> folder);
    std::optional<std::string> folder(ImagePickerSourceType source) const;
    bool isAvailable(ImagePickerSourceType source) const;

private:
    mutable std::mutex m_mutex;
    std::array<std::optional<std::string>, 3> m_folders;
};

} // namespace kit
