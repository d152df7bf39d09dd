#pragma once

#include "imaging/floatLookups.h"
#include "imaging/vltFilter.h"
#include "imaging/vltFilterSettings.h"

#include <array>

/// A filter that never sees pixels: it rewrites the three tone tables, which the pipeline applies to
/// the image once at the end.
class vltRGBFilter : public vltFilter {
public:
    std::string className() const override { return "vltRGBFilter"; }
    bool RGB() const override { return true; }

    /// Rewrites every entry of the tables through this filter's tone curve, with the values of its
    /// preset in settings. The base does nothing.
    virtual void processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const {}

protected:
    /// Replaces every entry v of the table by curve(v), limited to 0..1.
    template <typename Curve> static void mapTable(std::array<float, 256>& table, Curve curve) {
        for (float& entry : table) {
            float level = curve(entry);
            entry = level > 1 ? 1 : level < 0 ? 0 : level;
        }
    }
};
