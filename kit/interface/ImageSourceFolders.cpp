#include "kit/interface/ImageSourceFolders.h"

#include "kit/foundation/Files.h"

namespace kit {

ImageSourceFolders& ImageSourceFolders::shared() {
    static ImageSourceFolders folders;
    return folders;
}

void ImageSourceFolders::setFolder(ImagePickerSourceType source, std::optional<std::string> folder) {
    std::lock_guard lock(m_mutex);
    m_folders.at(std::size_t(source)) = std::move(folder);
}

std::optional<std::string> ImageSourceFolders::folder(ImagePickerSourceType source) const {
    std::lock_guard lock(m_mutex);
    return m_folders.at(std::size_t(source));
}

bool ImageSourceFolders::isAvailable(ImagePickerSourceType source) const {
    std::optional<std::string> found = folder(source);
    return found && isDirectory(*found);
}

} // namespace kit
