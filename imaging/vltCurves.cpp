#include "imaging/vltCurves.h"

#include "imaging/vltCurvesChannel.h"

void vltCurves::processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const {
    if (auto curve = settings.curveForKey(name(), "curves"))
        curve->processFloatLookup(lookups);
}
