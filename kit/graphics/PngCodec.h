#pragma once

#include "kit/graphics/ImageCodec.h"

// The PNG half of ImageCodec.h; encodePng is defined beside these.
namespace kit {

Result<ImageInfo> readPngInfo(const Bytes& data);
Result<ImagePtr> decodePng(const Bytes& data, Size minimumSize);

} // namespace kit
