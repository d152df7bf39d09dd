#pragma once

#include "imaging/vltRGBFilter.h"

/// Maps every table entry through the user's tone curve, value "curves", the same on every channel.
class vltCurves : public vltRGBFilter {
public:
    std::string className() const override { return "vltCurves"; }
    void processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const override;
};
