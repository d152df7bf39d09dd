#include "imaging/vltColorBalance.h"
#include "imaging/vltExposure.h"

void vltColorBalance::processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const {
    float red = settings.valueForKey(name(), "red");
    float green = settings.valueForKey(name(), "green");
    float blue = settings.valueForKey(name(), "blue");
    float redStops = red + (green + blue) * -0.5f;
    float greenStops = green + (red + blue) * -0.5f;
    float blueStops = blue + (red + green) * -0.5f;
    mapTable(lookups.reds, [=](float level) { return vltExposure(level, redStops); });
    mapTable(lookups.greens, [=](float level) { return vltExposure(level, greenStops); });
    mapTable(lookups.blues, [=](float level) { return vltExposure(level, blueStops); });
}
