/*
 * Writes an item's edited, cropped full-size photo as a JPEG. When the stored file's orientation
 * tag is 1, cropRowReader reads the crop's rows from a scanline decoder, skipped to the crop's
 * top, and cuts the outside columns from each row. Otherwise the whole photo is decoded and
 * cropped in memory. writeTo feeds those rows through a vltBandRenderer with the item's filter
 * settings into a scanline encoder over an atomic file, which is committed only after the encoder
 * finishes.
 */
#include "library/vltFullSizeExport.h"

#include "imaging/vltFilterSettings.h"
#include "kit/foundation/AtomicFile.h"
#include "kit/graphics/JpegScanlineReader.h"
#include "kit/graphics/JpegScanlineWriter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Rows are decoded into the scratch this many at a time, so the scratch holds at most 16 whole
// photo rows whatever the band size.
constexpr int rowsPerRead = 16;

/// The crop's rows from a decoder of the whole photo, which stands at the crop's first row: the
/// columns outside the crop are read and dropped.
vltBandRenderer::RowReader croppedRows(std::shared_ptr<kit::JpegScanlineReader> decoder, kit::Rect crop) {
    // Four bytes a pixel. For a 4000-wide photo and a crop 1000 wide starting at x 500: fullRow is
    // 16000, cropRow 4000 and left 2000.
    const std::size_t fullRow = std::size_t(decoder->width()) * 4;
    const std::size_t cropRow = std::size_t(crop.size.width) * 4;
    const std::size_t left = std::size_t(crop.minX()) * 4;
    if (cropRow == fullRow)
        return [decoder](std::uint8_t* rgbx, int rows) { return decoder->readRows(rgbx, rows); };
    auto scratch = std::make_shared<std::vector<std::uint8_t>>(fullRow * rowsPerRead);
    return [=](std::uint8_t* rgbx, int rows) -> kit::Result<void> {
        // A request for 40 rows is read as chunks of 16, 16 and 8; a failed read returns at once.
        for (int done = 0; done < rows;) {
            const int chunk = std::min(rowsPerRead, rows - done);
            KIT_TRY(decoder->readRows(scratch->data(), chunk));
            for (int row = 0; row < chunk; ++row, ++done)
                std::copy_n(scratch->data() + std::size_t(row) * fullRow + left, cropRow,
                            rgbx + std::size_t(done) * cropRow);
        }
        return {};
    };
}

/// Successive rows of an image in memory.
vltBandRenderer::RowReader rowsOf(kit::ImagePtr image) {
    // next is the byte offset kept between calls, so each call continues where the last one
    // stopped.
    return [image, next = std::size_t(0)](std::uint8_t* rgbx, int rows) mutable -> kit::Result<void> {
        const std::size_t bytes = std::size_t(rows) * image->stride();
        std::copy_n(image->pixels() + next, bytes, rgbx);
        next += bytes;
        return {};
    };
}

} // namespace

vltFullSizeExport::vltFullSizeExport(vltItemPtr item, double quality)
    : m_item(std::move(item)), m_quality(quality) {}

kit::Result<vltBandRenderer::RowReader> vltFullSizeExport::cropRowReader(const kit::Rect& crop) const {
    std::shared_ptr<kit::JpegScanlineReader> decoder =
        KIT_TRY(kit::JpegScanlineReader::open(m_item->imagePath()));
    // Orientation 1 means the stored pixels are already upright, so rows can come straight from
    // the file in order.
    if (decoder->orientation() == 1) {
        if (crop.maxX() > decoder->width() || crop.maxY() > decoder->height())
            return kit::makeError("jpeg", "the photo of " + m_item->ID() + " is smaller than its crop");
        // The rows above the crop are decoded and dropped, leaving the decoder at the crop's first
        // row as croppedRows expects.
        KIT_TRY(decoder->skipRows(int(crop.minY())));
        return croppedRows(std::move(decoder), crop);
    }
    decoder.reset();
    auto image = m_item->fullSizeCroppedImage();
    if (!image)
        return kit::makeError("jpeg", "the photo of " + m_item->ID() + " cannot be read");
    return rowsOf(std::move(image));
}

kit::Result<void> vltFullSizeExport::writeTo(const std::string& path,
                                             const vltBandRenderer::Progress& progress) const {
    const kit::Rect crop = m_item->fullSizeCrop();
    if (crop.isEmpty())
        return kit::makeError("jpeg", "the photo of " + m_item->ID() + " cannot be read");
    const int width = int(crop.size.width), height = int(crop.size.height);
    // The reader is opened before the file is created, so an unreadable photo creates nothing at
    // the path.
    auto read = KIT_TRY(cropRowReader(crop));
    auto file = KIT_TRY(kit::AtomicFile::create(path));
    auto encoder = KIT_TRY(kit::JpegScanlineWriter::create(file->stream(), width, height, m_quality));
    const vltBandRenderer renderer(vltFilterSettings::ofItem(*m_item), width, height, m_bandPixels);
    KIT_TRY(renderer.render(
        read, [&](const std::uint8_t* rgbx, int rows) { return encoder->writeRows(rgbx, rows); }, progress));
    KIT_TRY(encoder->finish());
    // The encoder writes its last bytes into the stream as it finishes, before the file is committed.
    encoder.reset();
    return file->commit();
}
