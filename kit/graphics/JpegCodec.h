#pragma once

#include "kit/graphics/ImageCodec.h"

// The JPEG half of ImageCodec.h; encodeJpeg is defined beside these.
namespace kit {

Result<ImageInfo> readJpegInfo(const Bytes& data);
Result<ImagePtr> decodeJpeg(const Bytes& data, Size minimumSize);

/// Refuses a size that a JPEG cannot hold, or an empty one, with an error that names it.
Result<void> checkJpegEncodable(int width, int height);
/// The libjpeg quality (1 to 100) of a quality from 0 to 1.
int libjpegQuality(double quality);
/// Makes RGBX of pixels decoded as CMYK, in place: CMYK JPEGs in the wild come from print software
/// that stores the inks inverted (the Adobe convention), so each colour is the product of its stored
/// component and the stored black.
void convertInvertedCmykToRgbx(std::uint8_t* pixels, std::size_t size);

} // namespace kit
