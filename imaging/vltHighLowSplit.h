#pragma once

#include "kit/graphics/Image.h"

#include <cstddef>
#include <cstdint>
#include <memory>

/// The decomposition the neighbourhood filters share, computed once per source image. The low pass is
/// twice a separable blur of the source with the fixed-point radius-2 Gaussian kernel; the high pass is
/// the rest, so low + high = level x 256 exactly in every channel. Both have four words per pixel
/// (red, green, blue, fourth), rows top first. Only the low pass is kept: the high pass follows from it
/// and the source, and is worked out a block at a time when asked for, so a full-size photo costs
/// 8 bytes a pixel here rather than 24.
class vltHighLowSplit {
public:
    /// The split of an 8-bit RGBX image, which it keeps; pixels beyond the edges count as the nearest
    /// edge pixel. With a spacing above 1 the blur's taps lie that many pixels apart, for an image
    /// rendered at that many pixels a point: the split then matches the one at a pixel a point.
    explicit vltHighLowSplit(kit::ImagePtr image, int spacing = 1);
    /// The split of rows firstRow to firstRow + rowCount - 1 of a photo photoHeight rows high, made from
    /// a band of it that starts at row bandTop and holds those rows and haloRows() more on either side
    /// (as far as the photo goes). Its rows are those of the whole photo's split, word for word.
    vltHighLowSplit(kit::ImagePtr band, int bandTop, int photoHeight, int firstRow, int rowCount,
                    int spacing = 1);
    /// How many rows above and below a row its split reads.
    static int haloRows(int spacing = 1);

    int width() const { return m_width; }
    int height() const { return m_height; }
    std::size_t pixelCount() const { return std::size_t(m_width) * std::size_t(m_height); }
    /// Per channel twice the two-pass blur sum (at most 61710); the fourth word is 1.
    const std::uint16_t* low() const { return m_low.get(); }
    /// The high pass of count words from word first on, into out: per channel level x 256 minus the
    /// low pass, never wrapped; the fourth word is -236.
    void highPass(std::size_t first, std::size_t count, std::int32_t* out) const;

private:
    kit::ImagePtr m_source;
    // Where the split's first row starts in the source.
    std::size_t m_sourceOffset = 0;
    int m_width = 0;
    int m_height = 0;
    // Every word is written by the split, so the buffer is not zeroed first.
    std::unique_ptr<std::uint16_t[]> m_low;
};
