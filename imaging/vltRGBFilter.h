#pragma once

#include "imaging/floatLookups.h"
#include "imaging/vltFilter.h"
#include "imaging/vltFilterSettings.h"

/// A filter that never sees pixels: it rewrites the three tone tables, which the pipeline applies to
/// the image once at the end.
class vltRGBFilter : public vltFilter {
public:
    std::string className() const override { return "vltRGBFilter"; }
    bool RGB() const override { return true; }

    /// Rewrites every entry of the tables through this filter's tone curve, with the values of its
    /// preset in settings. The base does nothing.
    virtual void processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const {}
};
