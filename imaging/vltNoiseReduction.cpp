#include "imaging/vltNoiseReduction.h"

#include <algorithm>
#include <cstdlib>

void vltNoiseReduction::processData(std::uint16_t* working, std::size_t pixelCount, const std::int32_t* high,
                                    const std::uint16_t* low, const vltFilterSettings& settings) const {
    const float threshold = parameter(settings, "threshold", 0);
    const float detailScale = ((threshold * threshold) * 127) * 256;
    if (detailScale == 0)
        return;
    const std::size_t words = pixelCount * 4;
    // Worked in blocks of plain loops over every word, the fourth words fixed afterwards: GCC vectorises
    // these, but not one loop that both limits the share and mixes with it.
    constexpr std::size_t blockWords = 512;
    float keep[blockWords];
    for (std::size_t start = 0; start < words; start += blockWords) {
        const std::size_t count = std::min(blockWords, words - start);
        for (std::size_t j = 0; j < count; ++j)
            keep[j] = std::min(float(std::abs(high[start + j])) / detailScale, 1.0f);
        std::uint16_t* out = working + start;
        const std::uint16_t* surroundings = low + start;
        for (std::size_t j = 0; j < count; ++j)
            out[j] = std::uint16_t(keep[j] * float(out[j]) + (1 - keep[j]) * float(surroundings[j]));
    }
    for (std::size_t j = 3; j < words; j += 4)
        working[j] = 255;
}
