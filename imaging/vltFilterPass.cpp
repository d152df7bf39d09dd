#include "imaging/vltFilterPass.h"

#include "imaging/vltHiLoFilter.h"
#include "imaging/vltHighLowSplit.h"
#include "imaging/vltInTwoHalves.h"
#include "imaging/vltRGBFilter.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const focusFilterName = "Focus";

// Entry i of a byte table is the nearest whole level (half away from zero) of 255 x table[i].
std::array<std::uint8_t, 256> byteTable(const std::array<float, 256>& levels) {
    std::array<std::uint8_t, 256> bytes{};
    for (std::size_t i = 0; i < levels.size(); ++i)
        bytes[i] = std::uint8_t(std::clamp(std::lround(255.0f * levels[i]), 0L, 255L));
    return bytes;
}

} // namespace

vltFilterPass::vltFilterPass(vltFilterSettings settings)
    : m_settings(std::move(settings)), m_focusIsDefault(m_settings.isDefault(focusFilterName)) {
    for (const auto& filter : vltFilter::HiLoFilters()) {
        if (!m_settings.isDefault(filter->name()))
            m_hiLoFilters.push_back(filter);
    }
    floatLookups lookup;
    lookup.resetToIdentity();
    for (const auto& filter : vltFilter::RGBFilters()) {
        if (!m_settings.isDefault(filter->name())) {
            filter->processFloatLookup(lookup, m_settings);
            m_lookup = lookup;
        }
    }
    if (m_lookup)
        m_byteTables = {byteTable(m_lookup->reds), byteTable(m_lookup->greens), byteTable(m_lookup->blues)};
}

void vltFilterPass::processHiLo(const std::uint8_t* source, const vltHighLowSplit* split,
                                std::uint16_t* working, std::size_t pixelCount) const {
    vltInTwoHalves(pixelCount, vltMinimumPixelsInTwoHalves, [&](std::size_t first, std::size_t count) {
        processHiLoRun(source, split, working, first * 4, count * 4);
    });
}

void vltFilterPass::processHiLoRun(const std::uint8_t* source, const vltHighLowSplit* split,
                                   std::uint16_t* working, std::size_t firstWord, std::size_t words) const {
    // Focus writes every pixel itself; otherwise the working image starts as the source in 8.8.
    if (m_focusIsDefault) {
        for (std::size_t i = firstWord; i < firstWord + words; i += 4) {
            working[i] = std::uint16_t(source[i] << 8);
            working[i + 1] = std::uint16_t(source[i + 1] << 8);
            working[i + 2] = std::uint16_t(source[i + 2] << 8);
        }
    }
    if (!needsSplit())
        return;
    // The filters work word by word, so they run block by block, each block's high pass made just
    // before: the split need not keep a high pass as large as the photo.
    constexpr std::size_t blockWords = 16384;
    std::vector<std::int32_t> high(std::min(blockWords, words));
    for (std::size_t start = firstWord; start < firstWord + words; start += blockWords) {
        const std::size_t count = std::min(blockWords, firstWord + words - start);
        split->highPass(start, count, high.data());
        for (const auto& filter : m_hiLoFilters)
            filter->processData(working + start, count / 4, high.data(), split->low() + start, m_settings);
    }
}

void vltFilterPass::convert(const std::uint16_t* working, std::uint8_t* output,
                            std::size_t pixelCount) const {
    vltInTwoHalves(pixelCount, vltMinimumPixelsInTwoHalves, [&](std::size_t first, std::size_t count) {
        convertRun(working + first * 4, output + first * 4, count * 4);
    });
}

void vltFilterPass::convertRun(const std::uint16_t* working, std::uint8_t* output, std::size_t words) const {
    if (m_lookup) {
        const auto& [reds, greens, blues] = m_byteTables;
        for (std::size_t i = 0; i < words; i += 4) {
            output[i] = reds[working[i] >> 8];
            output[i + 1] = greens[working[i + 1] >> 8];
            output[i + 2] = blues[working[i + 2] >> 8];
        }
    } else {
        for (std::size_t i = 0; i < words; i += 4) {
            output[i] = std::uint8_t(working[i] >> 8);
            output[i + 1] = std::uint8_t(working[i + 1] >> 8);
            output[i + 2] = std::uint8_t(working[i + 2] >> 8);
        }
    }
}
