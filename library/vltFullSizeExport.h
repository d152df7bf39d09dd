#pragma once

#include "imaging/vltBandRenderer.h"
#include "kit/foundation/Result.h"
#include "library/vltItem.h"

#include <string>

/// Writes an item's photo at full size, edited and cropped (fullSizeCrop), into a JPEG file, band by
/// band: the stored file is decoded a band of rows at a time, and only the rows the crop needs. A photo
/// stored rotated cannot be read in the order of its upright rows, so it is decoded whole and then
/// rendered and written band by band all the same. The file appears at the path only once every row
/// is written; a failure leaves nothing behind and any old file untouched.
class vltFullSizeExport {
public:
    vltFullSizeExport(vltItemPtr item, double quality);

    /// The pixels a band holds; the default suits any photo, tests make bands small.
    void setBandPixels(int pixels) { m_bandPixels = pixels; }

    /// Damaged or truncated photo data is an error of the "jpeg" domain.
    kit::Result<void> writeTo(const std::string& path, const vltBandRenderer::Progress& progress = {}) const;

private:
    /// Reads the crop's rows in order from the stored file, or from the whole photo when it is stored
    /// rotated.
    kit::Result<vltBandRenderer::RowReader> cropRowReader(const kit::Rect& crop) const;

    vltItemPtr m_item;
    double m_quality = 0;
    int m_bandPixels = vltBandRenderer::defaultBandPixels;
};
