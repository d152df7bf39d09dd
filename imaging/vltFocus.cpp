#include "imaging/vltFocus.h"

#include <algorithm>

namespace {

constexpr float whiteLevel = 65280;

} // namespace

void vltFocus::processData(std::uint16_t* working, std::size_t pixelCount, const std::int32_t* high,
                           const std::uint16_t* low, const vltFilterSettings& settings) const {
    const float focus = parameter(settings, "focus", 1);
    const std::size_t words = pixelCount * 4;
    // All words in one plain loop, then the fourth words: this vectorises, a per-word choice would not.
    // Clamping before truncating toward zero gives the same levels as truncating first.
    for (std::size_t j = 0; j < words; ++j)
        working[j] = std::uint16_t(std::clamp(float(low[j]) + focus * float(high[j]), 0.0f, whiteLevel));
    for (std::size_t j = 3; j < words; j += 4)
        working[j] = std::uint16_t(whiteLevel);
}
