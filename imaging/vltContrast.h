#pragma once

#include "imaging/vltRGBFilter.h"

/// Contrast around mid-grey and brightness as an offset, the same on every channel: values
/// "contrast" and "brightness".
class vltContrast : public vltRGBFilter {
public:
    std::string className() const override { return "vltContrast"; }
    /// Maps every entry v to brightness + (contrast x (v - 0.5) + 0.5).
    void processFloatLookup(floatLookups& lookups, const vltFilterSettings& settings) const override;
};
