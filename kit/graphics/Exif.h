#pragma once

#include <cstddef>
#include <cstdint>

namespace kit {

/// The EXIF orientation (1 to 8) of a JPEG, read from its first "Exif" APP1 segment before the image
/// data. Absent, truncated or malformed metadata reads as 1.
int jpegExifOrientation(const std::uint8_t* jpeg, std::size_t size);

/// The orientation tag in IFD0 of an EXIF block (the TIFF structure that follows "Exif\0\0"), or 1.
int exifOrientation(const std::uint8_t* tiff, std::size_t size);

} // namespace kit
