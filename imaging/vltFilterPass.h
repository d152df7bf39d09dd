#pragma once

#include "imaging/floatLookups.h"
#include "imaging/vltFilterSettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

class vltHiLoFilter;
class vltHighLowSplit;

/// The pixel work of a render pass with one set of values, over any run of whole pixels: the pipeline
/// runs it over a whole photo, the band renderer a band at a time. Every pixel's result depends only on
/// that pixel and its split, so the parts come out as the whole would; each run is shared between two
/// threads the same way.
class vltFilterPass {
public:
    explicit vltFilterPass(vltFilterSettings settings);

    /// Whether a HiLo filter is on, so that the pass needs the split of the source.
    bool needsSplit() const { return !m_hiLoFilters.empty(); }
    /// The tone tables of the RGB filters that are on; nothing when all are off.
    const std::optional<floatLookups>& lookup() const { return m_lookup; }

    /// Writes pixelCount pixels of the 16-bit working image (8.8 levels) from the source pixels and,
    /// when needsSplit, from split, whose pixels these are.
    void processHiLo(const std::uint8_t* source, const vltHighLowSplit* split, std::uint16_t* working,
                     std::size_t pixelCount) const;
    /// Converts pixelCount working pixels to 8-bit RGBX through the tone tables.
    void convert(const std::uint16_t* working, std::uint8_t* output, std::size_t pixelCount) const;

private:
    void processHiLoRun(const std::uint8_t* source, const vltHighLowSplit* split, std::uint16_t* working,
                        std::size_t firstWord, std::size_t words) const;
    void convertRun(const std::uint16_t* working, std::uint8_t* output, std::size_t words) const;

    vltFilterSettings m_settings;
    bool m_focusIsDefault = true;
    std::vector<std::shared_ptr<vltHiLoFilter>> m_hiLoFilters;
    std::optional<floatLookups> m_lookup;
    std::array<std::array<std::uint8_t, 256>, 3> m_byteTables{};
};
