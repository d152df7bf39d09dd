#pragma once

#include <string>

namespace kit {

class ImagePickerController;

/// Hears what the user chose in a photo picker. The picker leaves importing the photo to the delegate.
class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;

    /// The user chose the image file at path: a readable JPEG or PNG that decodes.
    virtual void didFinishPickingFile(ImagePickerController&, const std::string& path) = 0;
    virtual void didCancel(ImagePickerController&) = 0;
};

} // namespace kit
