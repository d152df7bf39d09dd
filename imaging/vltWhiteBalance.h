#pragma once

#include "imaging/vltRGBFilter.h"

/// Warms or cools the picture by exposing red up and blue down (or the reverse) by "temperature"
/// stops, and tints it by exposing green by "tint" stops.
class vltWhiteBalance : public vltRGBFilter {
public:
    std::string className() const override { return "vltWhiteBalance"; }
    void processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const override;
};
