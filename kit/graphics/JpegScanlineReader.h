#pragma once

#include "kit/foundation/Result.h"
#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kit {

/// Decodes a JPEG file a few rows at a time, top row first, into 8-bit RGBX: the pixels decodeJpeg
/// gives for a photo stored upright, at the same DCT scale for the same minimum size. It holds only the rows
/// it is working on and reads the file as it goes, so a photo of any height costs memory in proportion to its
/// width.
class JpegScanlineReader {
public:
    /// Opens the file and reads its header; the rows come at the smallest DCT scale that still covers
    /// minimumSize upright (the full size without one). A file that is not a JPEG, or that holds more
    /// than maximumImagePixels pixels, is an error.
    static Result<std::unique_ptr<JpegScanlineReader>> open(const std::string& path, Size minimumSize = {});
    ~JpegScanlineReader();
    JpegScanlineReader(const JpegScanlineReader&) = delete;
    JpegScanlineReader& operator=(const JpegScanlineReader&) = delete;

    /// The size of the rows: as stored (before the EXIF orientation is applied), scaled.
    int width() const;
    int height() const;
    /// The EXIF orientation (1 to 8): rows come as stored, so they are upright only for orientation 1.
    int orientation() const;

    /// Decodes the next count rows into rgbx (count x width x 4 bytes). Damaged or truncated data is an
    /// error, as decodeJpeg refuses it; so is reading past the last row.
    Result<void> readRows(std::uint8_t* rgbx, int count);
    /// Passes over the next count rows without handing them out.
    Result<void> skipRows(int count);

    struct Decoder;

private:
    explicit JpegScanlineReader(std::unique_ptr<Decoder> decoder);

    std::unique_ptr<Decoder> m_decoder;
};

} // namespace kit
