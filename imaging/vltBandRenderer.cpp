#include "imaging/vltBandRenderer.h"

#include "imaging/vltHighLowSplit.h"
#include "kit/foundation/WorkQueue.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

vltBandRenderer::vltBandRenderer(const vltFilterSettings& settings, int width, int height, int bandPixels)
    : m_pass(settings), m_width(width), m_height(height),
      m_bandRows(std::max(1, bandPixels / std::max(1, width))) {}

kit::Result<vltBandRenderer::Source> vltBandRenderer::readSource(int band, const Source& previous,
                                                                 const RowReader& read) const {
    const int halo = vltHighLowSplit::haloRows();
    const int first = band * m_bandRows;
    const int top = std::max(0, first - halo);
    const int bottom = std::min(m_height, first + m_bandRows + halo);
    // The rows already read, the halo above this band and below the last, come from the previous band.
    const int kept = band == 0 ? 0 : previous.top + previous.rows->height() - top;
    const std::size_t stride = std::size_t(m_width) * 4;
    kit::Bytes pixels(std::size_t(bottom - top) * stride);
    if (kept > 0)
        std::memcpy(pixels.data(), previous.rows->pixels() + std::size_t(top - previous.top) * stride,
                    std::size_t(kept) * stride);
    KIT_TRY(read(pixels.data() + std::size_t(kept) * stride, bottom - top - kept));
    return Source{kit::Image::create(m_width, bottom - top, std::move(pixels)), top};
}

kit::Result<void> vltBandRenderer::renderBand(int band, const Source& source, Buffers& buffers,
                                              const RowWriter& write) const {
    const int first = band * m_bandRows;
    const int rows = std::min(m_bandRows, m_height - first);
    const std::size_t pixelCount = std::size_t(rows) * std::size_t(m_width);
    std::optional<vltHighLowSplit> split;
    if (m_pass.needsSplit())
        split.emplace(source.rows, source.top, m_height, first, rows);
    m_pass.processHiLo(source.rows->pixels() + std::size_t(first - source.top) * source.rows->stride(),
                       split ? &*split : nullptr, buffers.working.get(), pixelCount);
    m_pass.convert(buffers.working.get(), buffers.output.get(), pixelCount);
    return write(buffers.output.get(), rows);
}

kit::Result<void> vltBandRenderer::render(const RowReader& read, const RowWriter& write,
                                          const Progress& progress) const {
    const int count = bandCount();
    if (count == 0)
        return {};
    // The reader runs only on this queue, one band ahead; each band's source is an immutable image
    // handed over once its task has finished.
    // Every band fits the first one's buffers; reusing them spares the system a fresh mapping a band.
    const std::size_t bandWords = std::size_t(m_bandRows) * std::size_t(m_width) * 4;
    Buffers buffers{std::make_unique_for_overwrite<std::uint16_t[]>(bandWords),
                    std::make_unique_for_overwrite<std::uint8_t[]>(bandWords)};
    kit::WorkQueue reader;
    std::optional<kit::Result<Source>> next;
    reader.submitAndWait([&] { next = readSource(0, {}, read); });
    for (int band = 0; band < count; ++band) {
        if (!next->ok())
            return next->error();
        const Source source = next->value();
        if (band + 1 < count)
            reader.submit([&, band, source] { next = readSource(band + 1, source, read); });
        auto written = renderBand(band, source, buffers, write);
        // Wait for the read in flight before leaving or touching what it writes.
        reader.submitAndWait([] {});
        if (!written)
            return written;
        if (progress)
            progress(band + 1, count);
    }
    return {};
}
