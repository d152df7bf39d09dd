#include "imaging/vltContrast.h"

void vltContrast::processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const {
    float contrast = settings.valueForKey(name(), "contrast");
    float brightness = settings.valueForKey(name(), "brightness");
    auto curve = [=](float level) { return brightness + (contrast * (level - 0.5f) + 0.5f); };
    mapTable(lookups.reds, curve);
    mapTable(lookups.greens, curve);
    mapTable(lookups.blues, curve);
}
