#include "imaging/vltWhiteBalance.h"
#include "imaging/vltExposure.h"

void vltWhiteBalance::processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const {
    float temperature = settings.valueForKey(name(), "temperature");
    float tint = settings.valueForKey(name(), "tint");
    mapTable(lookups.reds, [=](float level) { return vltExposure(level, temperature); });
    mapTable(lookups.greens, [=](float level) { return vltExposure(level, tint); });
    mapTable(lookups.blues, [=](float level) { return vltExposure(level, -temperature); });
}
