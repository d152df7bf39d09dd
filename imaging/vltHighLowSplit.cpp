#include "imaging/vltHighLowSplit.h"

#include "imaging/vltGaussianKernel.h"
#include "imaging/vltInTwoHalves.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <vector>

namespace {

constexpr int wordsPerPixel = 4;
constexpr float splitRadius = 2.0f;
constexpr std::uint16_t lowFourthWord = 1;
constexpr std::int32_t highFourthWord = -236;

/// The fixed16 kernel as the blur applies it: the centre weight and the side taps that carry weight
/// (a zero weight adds nothing, so skipping it changes no result).
struct Blur {
    struct Tap {
        int distance;
        std::uint16_t weight;
    };

    explicit Blur(const vltGaussianKernel& kernel) {
        centre = kernel.count > 0 ? kernel.fixed16[0] : 0;
        for (int i = 1; i < kernel.count; ++i) {
            if (kernel.fixed16[i] != 0) {
                taps.push_back({i, kernel.fixed16[i]});
                reach = i;
            }
        }
    }
    /// The same weights with the taps spacing times as far apart.
    Blur spreadBy(int spacing) const {
        Blur spread = *this;
        for (Tap& tap : spread.taps)
            tap.distance *= spacing;
        spread.reach *= spacing;
        return spread;
    }

    std::uint16_t centre = 0;
    std::vector<Tap> taps;
    int reach = 0;
};

// The sums wrap modulo 65536 at every step like the 16-bit accumulators they stand for; the radius-2
// kernel never comes near that on 8-bit levels. The rows never overlap: saying so (__restrict) lets the
// compiler vectorise the loops without run-time overlap checks.

/// out = weight x centre, word by word.
void setCentre(std::uint16_t* __restrict out, const std::uint16_t* __restrict centre, std::uint16_t weight,
               std::size_t words) {
    for (std::size_t j = 0; j < words; ++j)
        out[j] = std::uint16_t(weight * centre[j]);
}

/// out += weight x (a + b), word by word. Kept out of line: fused with the next tap's loop (GCC's
/// unroll-and-jam) it is no longer vectorised.
[[gnu::noinline]] void addTap(std::uint16_t* __restrict out, const std::uint16_t* a, const std::uint16_t* b,
                              std::uint16_t weight, std::size_t words) {
    for (std::size_t j = 0; j < words; ++j)
        out[j] = std::uint16_t(out[j] + weight * std::uint16_t(a[j] + b[j]));
}

/// One row of the horizontal pass. padded has room for the row plus reach pixels on either side, which
/// repeat the edge pixels.
void blurRow(const Blur& blur, const std::uint8_t* source, int width, std::uint16_t* padded,
             std::uint16_t* out) {
    const std::size_t words = std::size_t(width) * wordsPerPixel;
    std::uint16_t* centre = padded + std::size_t(blur.reach) * wordsPerPixel;
    std::copy(source, source + words, centre);
    for (int i = 1; i <= blur.reach; ++i) {
        std::copy(source, source + wordsPerPixel, centre - std::ptrdiff_t(i) * wordsPerPixel);
        std::copy(source + words - wordsPerPixel, source + words, centre + words + (i - 1) * wordsPerPixel);
    }
    setCentre(out, centre, blur.centre, words);
    for (const Blur::Tap& tap : blur.taps) {
        const std::ptrdiff_t offset = std::ptrdiff_t(tap.distance) * wordsPerPixel;
        addTap(out, centre - offset, centre + offset, tap.weight, words);
    }
}

/// The vertical pass for one output row; row(r) answers horizontal row r, clamped to the image.
template <typename RowOf>
void blurColumn(const Blur& blur, RowOf row, int y, std::size_t words, std::uint16_t* out) {
    setCentre(out, row(y), blur.centre, words);
    for (const Blur::Tap& tap : blur.taps)
        addTap(out, row(y - tap.distance), row(y + tap.distance), tap.weight, words);
}

/// Doubles the blurred row into the low pass. All words first, then the fourth words: two simple loops
/// vectorise where one with a per-word choice does not.
void finishRow(std::size_t words, std::uint16_t* low) {
    for (std::size_t j = 0; j < words; ++j)
        low[j] = std::uint16_t(low[j] * 2);
    for (std::size_t j = 3; j < words; j += wordsPerPixel)
        low[j] = lowFourthWord;
}

const Blur& splitBlur() {
    // Never destroyed: a split may still run on the rendering worker while the process exits.
    static const Blur* const blur = new Blur(vltCreateGaussianKernelWithRadius(splitRadius));
    return *blur;
}

Blur splitBlur(int spacing) {
    return spacing > 1 ? splitBlur().spreadBy(spacing) : splitBlur();
}

/// Rows firstRow to firstRow + rowCount - 1 of the low pass of a photo photoHeight rows high, from a band
/// of it whose first row is row bandTop and that holds the rows the blur reaches.
void lowPassRows(const Blur& blur, const std::uint8_t* band, int bandTop, int width, int photoHeight,
                 int firstRow, int rowCount, std::uint16_t* out) {
    const std::size_t words = std::size_t(width) * wordsPerPixel;
    // The horizontal pass lives in a ring of the few rows the vertical pass reaches, not in a whole
    // temporary image: at export sizes that would be hundreds of megabytes.
    const int ringRows = 2 * blur.reach + 1;
    std::vector<std::uint16_t> ring(std::size_t(ringRows) * words);
    std::vector<std::uint16_t> padded(words + std::size_t(2 * blur.reach) * wordsPerPixel);
    const auto horizontalRow = [&](int r) { return ring.data() + std::size_t(r % ringRows) * words; };
    const auto clampedRow = [&](int r) { return horizontalRow(std::clamp(r, 0, photoHeight - 1)); };

    const int bottom = std::min(photoHeight, firstRow + rowCount + blur.reach);
    int nextRow = std::max(0, firstRow - blur.reach);
    for (int y = firstRow; y < firstRow + rowCount; ++y) {
        for (const int last = std::min(bottom - 1, y + blur.reach); nextRow <= last; ++nextRow)
            blurRow(blur, band + std::size_t(nextRow - bandTop) * words, width, padded.data(),
                    horizontalRow(nextRow));
        std::uint16_t* low = out + std::size_t(y - firstRow) * words;
        blurColumn(blur, clampedRow, y, words, low);
        finishRow(words, low);
    }
}

} // namespace

vltHighLowSplit::vltHighLowSplit(kit::ImagePtr image, int spacing)
    : vltHighLowSplit(image, 0, image->height(), 0, image->height(), spacing) {}

vltHighLowSplit::vltHighLowSplit(kit::ImagePtr band, int bandTop, int photoHeight, int firstRow, int rowCount,
                                 int spacing)
    : m_source(std::move(band)), m_sourceOffset(std::size_t(firstRow - bandTop) * m_source->stride()),
      m_width(m_source->width()), m_height(rowCount) {
    if (pixelCount() == 0)
        return;
    m_low = std::make_unique_for_overwrite<std::uint16_t[]>(pixelCount() * wordsPerPixel);
    const Blur blur = splitBlur(spacing);
    assert(std::max(0, firstRow - blur.reach) >= bandTop &&
           std::min(photoHeight, firstRow + rowCount + blur.reach) <= bandTop + m_source->height());
    const std::size_t words = std::size_t(m_width) * wordsPerPixel;
    const std::size_t minimumRows = vltMinimumPixelsInTwoHalves / std::size_t(m_width) + 1;
    vltInTwoHalves(std::size_t(rowCount), minimumRows, [&](std::size_t first, std::size_t count) {
        lowPassRows(blur, m_source->pixels(), bandTop, m_width, photoHeight, firstRow + int(first),
                    int(count), m_low.get() + first * words);
    });
}

int vltHighLowSplit::haloRows(int spacing) {
    return splitBlur().reach * spacing;
}

void vltHighLowSplit::highPass(std::size_t first, std::size_t count, std::int32_t* __restrict out) const {
    const std::uint8_t* __restrict source = m_source->pixels() + m_sourceOffset + first;
    const std::uint16_t* __restrict low = m_low.get() + first;
    for (std::size_t j = 0; j < count; ++j)
        out[j] = std::int32_t(source[j]) * 256 - low[j];
    for (std::size_t j = (wordsPerPixel - 1 - first % wordsPerPixel) % wordsPerPixel; j < count;
         j += wordsPerPixel)
        out[j] = highFourthWord;
}
