#pragma once

#include "imaging/vltFilterPass.h"
#include "kit/foundation/Result.h"
#include "kit/graphics/Image.h"

#include <cstdint>
#include <functional>
#include <memory>

/// Renders a photo through one set of values a band of rows at a time, so that memory follows the size
/// of a band rather than the photo's. Each band's split is made from the band and the halo rows around
/// it, and every filter is the pipeline's own, so the rows come out exactly as the pipeline renders the
/// whole photo. The next band is read on a second thread while this one is filtered and written.
class vltBandRenderer {
public:
    /// Puts the photo's next rows, top first, into rgbx (rows x width x 4 bytes).
    using RowReader = std::function<kit::Result<void>(std::uint8_t* rgbx, int rows)>;
    /// Takes the next finished rows, top first, as 8-bit RGBX.
    using RowWriter = std::function<kit::Result<void>(const std::uint8_t* rgbx, int rows)>;
    /// Told on the calling thread after each band is written: bands done so far, and of how many.
    using Progress = std::function<void(int done, int count)>;

    /// The pixels a band holds by default: a few megabytes of working buffers at any photo width.
    static constexpr int defaultBandPixels = 1 << 20;

    /// A renderer of a photo width x height pixels; bands hold about bandPixels pixels (whole rows).
    vltBandRenderer(const vltFilterSettings& settings, int width, int height,
                    int bandPixels = defaultBandPixels);

    int bandRows() const { return m_bandRows; }
    int bandCount() const { return (m_height + m_bandRows - 1) / m_bandRows; }

    /// Reads every row once and writes every finished row once, both in order. The first error of the
    /// reader or the writer ends the render and is answered.
    kit::Result<void> render(const RowReader& read, const RowWriter& write,
                             const Progress& progress = {}) const;

private:
    /// One band's source: the photo's rows from top on, covering the band and its halo.
    struct Source {
        kit::ImagePtr rows;
        int top = 0;
    };

    /// The working image and the finished rows of a band.
    struct Buffers {
        std::unique_ptr<std::uint16_t[]> working;
        std::unique_ptr<std::uint8_t[]> output;
    };

    kit::Result<Source> readSource(int band, const Source& previous, const RowReader& read) const;
    kit::Result<void> renderBand(int band, const Source& source, Buffers& buffers,
                                 const RowWriter& write) const;

    vltFilterPass m_pass;
    int m_width = 0;
    int m_height = 0;
    int m_bandRows = 1;
};
