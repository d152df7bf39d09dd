#pragma once

#include "imaging/vltHiLoFilter.h"

/// Smooths where the local detail is small compared with "threshold": such pixels move towards the low
/// pass, strong detail stays.
class vltNoiseReduction : public vltHiLoFilter {
public:
    std::string className() const override { return "vltNoiseReduction"; }

    /// Threshold 0 leaves the working buffer as it is.
    void processData(std::uint16_t* working, std::size_t pixelCount, const std::int32_t* high,
                     const std::uint16_t* low, const vltFilterSettings& settings) const override;
};
