#pragma once

#include "imaging/vltRGBFilter.h"

/// Shifts the balance between the channels: each of "red", "green" and "blue" exposes its channel by
/// its own value minus half the sum of the other two, so raising all three alike changes nothing.
class vltColorBalance : public vltRGBFilter {
public:
    std::string className() const override { return "vltColorBalance"; }
    void processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const override;
};
