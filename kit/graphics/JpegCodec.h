#pragma once

#include "kit/graphics/ImageCodec.h"

// The JPEG half of ImageCodec.h; encodeJpeg is defined beside these.
namespace kit {

Result<ImageInfo> readJpegInfo(const Bytes& data);
Result<ImagePtr> decodeJpeg(const Bytes& data, Size minimumSize);

} // namespace kit
