#pragma once

#include "imaging/vltHiLoFilter.h"

#include <array>

/// Brightens pixels in dark surroundings by up to 2 x "shadows" stops and darkens pixels in bright
/// surroundings by up to "highlights" stops, the surroundings being the low pass.
class vltShadowsAndHighlights : public vltHiLoFilter {
public:
    static constexpr int exposureColumns = 64;
    /// The column of zero stops; each column is one twenty-first of a stop, from -1 to +2 stops.
    static constexpr int identityColumn = 21;
    /// 256 input levels x 64 exposure columns of 8.8 output levels; entry = level x 64 + column.
    using ExposureTable = std::array<std::uint16_t, 256 * exposureColumns>;

    /// Builds the process-wide exposure table if no filter did before.
    vltShadowsAndHighlights();
    std::string className() const override { return "vltShadowsAndHighlights"; }

    /// The process-wide exposure table, built on first call (safe from any thread).
    static const ExposureTable& loadLookup();

    /// The exposure column for surroundings of brightness 0..255 (the low pass's brightest channel,
    /// shifted right by 8), always within 0..63; the identity column when the values make no number.
    static int exposureColumn(int surroundings, float shadows, float highlights);

    void processData(std::uint16_t* working, std::size_t pixelCount, const std::int32_t* high,
                     const std::uint16_t* low, const vltFilterSettings& settings) const override;

private:
    static ExposureTable generateLookup();
};
