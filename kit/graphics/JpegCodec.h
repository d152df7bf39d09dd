#pragma once

#include "kit/graphics/ImageCodec.h"

// The JPEG half of ImageCodec.h; encodeJpeg is defined beside these.
namespace kit {

Result<ImageInfo> readJpegInfo(const Bytes& data);
Result<ImagePtr> decodeJpeg(const Bytes& data, Size minimumSize);
/// Decodes a JPEG file as decodeJpeg decodes its bytes, reading it as it goes.
Result<ImagePtr> decodeJpegFile(const std::string& path, Size minimumSize);

/// The smallest DCT scale, as n of 1/n (8, 4, 2 or 1), at which a JPEG stored width x height with that
/// EXIF orientation still covers minimumSize upright; 1 when no minimum is given.
int jpegScaleDenominator(int width, int height, int orientation, Size minimumSize);
/// Refuses a size that a JPEG cannot hold, or an empty one, with an error that names it.
Result<void> checkJpegEncodable(int width, int height);
/// The libjpeg quality (1 to 100) of a quality from 0 to 1.
int libjpegQuality(double quality);
/// Makes RGBX of pixels decoded as CMYK, in place: CMYK JPEGs in the wild come from print software
/// that stores the inks inverted (the Adobe convention), so each colour is the product of its stored
/// component and the stored black.
void convertInvertedCmykToRgbx(std::uint8_t* pixels, std::size_t size);

} // namespace kit
