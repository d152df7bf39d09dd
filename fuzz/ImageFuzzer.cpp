// Photos being imported: a JPEG or PNG file read the way an import and the thumbnail grids read it.

#include "fuzz/FuzzCheck.h"
#include "imaging/ImageAdditions.h"
#include "kit/graphics/ImageCodec.h"
#include "library/vltItem.h"

#include <cstddef>
#include <cstdint>

namespace {

// A decoded photo is never larger than its header says, and covers the target whenever the photo
// itself does, since the DCT scale is only chosen when the result is still large enough.
void checkDecoded(const kit::Image& image, const kit::ImageInfo& info, kit::Size target) {
    fuzzCheck(image.pixelBytes().size() == std::size_t(image.width()) * std::size_t(image.height()) * 4,
              "the pixels fill width x height x 4 bytes");
    fuzzCheck(image.width() <= info.width && image.height() <= info.height,
              "a decoded photo is no larger than its header says");
    if (info.width >= target.width && info.height >= target.height)
        fuzzCheck(image.width() >= target.width && image.height() >= target.height,
                  "a decoded photo covers a target the photo covers");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kit::Bytes bytes(data, data + size);
    auto info = kit::readImageInfo(bytes);
    if (!info)
        return 0;
    kit::Size fullSize{double(info.value().width), double(info.value().height)};

    // The import: the preview box fitted to the photo, decoded, then drawn at that size.
    kit::Size previewSize = fittedSizeMaintainingAspect(fullSize, vltItem::previewBox);
    if (auto preview = kit::decodeImage(bytes, previewSize)) {
        checkDecoded(*preview.value(), info.value(), previewSize);
        (void)imageResizedToSize(preview.value(), previewSize);
    }

    // The grids: a square thumbnail filled from a decode that covers it.
    if (auto thumb = kit::decodeImage(bytes, vltItem::thumbSize)) {
        checkDecoded(*thumb.value(), info.value(), vltItem::thumbSize);
        (void)imageResizedMaintainingAspectToSize(thumb.value(), vltItem::thumbSize, true, false);
    }
    return 0;
}
