#include "imaging/vltShadowsAndHighlights.h"

#include "imaging/vltExposure.h"

#include <algorithm>
#include <cmath>

namespace {

float exposed(float level, float stops) {
    const float value = vltExposure(level, stops);
    if (value > 1)
        return 1;
    return value < 0 ? 0 : value;
}

} // namespace

vltShadowsAndHighlights::vltShadowsAndHighlights() {
    loadLookup();
}

const vltShadowsAndHighlights::ExposureTable& vltShadowsAndHighlights::loadLookup() {
    static const ExposureTable table = generateLookup();
    return table;
}

vltShadowsAndHighlights::ExposureTable vltShadowsAndHighlights::generateLookup() {
    ExposureTable table{};
    for (int level = 0; level < 256; ++level) {
        for (int column = 0; column < exposureColumns; ++column) {
            const float value = exposed(float(level) / 255.0f, float(column) / 21.0f - 1.0f);
            table[level * exposureColumns + column] = std::uint16_t((value * 255.0f) * 256.0f);
        }
    }
    return table;
}

int vltShadowsAndHighlights::exposureColumn(int surroundings, float shadows, float highlights) {
    float stops = 0;
    if (surroundings > 63)
        stops = (-highlights) * (float(surroundings - 63) / 192.0f) + 0.0f;
    if (surroundings <= 126)
        stops = stops + (2 * shadows) * (float(127 - surroundings) / 127.0f);
    const float column = (stops + 1) * 21;
    if (std::isnan(column))
        return identityColumn;
    return int(std::clamp(column, 0.0f, float(exposureColumns - 1)));
}

void vltShadowsAndHighlights::processData(std::uint16_t* working, std::size_t pixelCount,
                                          const std::int32_t* high, const std::uint16_t* low,
                                          const vltFilterSettings& settings) const {
    const float shadows = parameter(settings, "shadows", 0);
    const float highlights = parameter(settings, "highlights", 0);
    // The column depends only on the surroundings' brightness, so it is worked out once per brightness.
    std::array<std::uint8_t, 256> columns;
    for (int surroundings = 0; surroundings < 256; ++surroundings)
        columns[surroundings] = std::uint8_t(exposureColumn(surroundings, shadows, highlights));
    const ExposureTable& table = loadLookup();
    for (std::size_t i = 0; i < pixelCount * 4; i += 4) {
        const int surroundings = std::max({low[i], low[i + 1], low[i + 2]}) >> 8;
        const std::uint16_t* exposure = table.data() + columns[surroundings];
        for (std::size_t c = i; c < i + 3; ++c)
            working[c] = exposure[(working[c] >> 8) * exposureColumns];
        working[i + 3] = 255;
    }
}
