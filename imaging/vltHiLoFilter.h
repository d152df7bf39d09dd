#pragma once

#include "imaging/vltFilter.h"
#include "imaging/vltFilterSettings.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

/// A filter that works on the 16-bit working image with the high-pass/low-pass split of the source.
/// Buffers hold four words per pixel (red, green, blue, fourth); the working levels are 8.8 fixed point.
class vltHiLoFilter : public vltFilter {
public:
    std::string className() const override { return "vltHiLoFilter"; }
    bool HiLo() const override { return true; }

    /// Writes the working buffer from itself, the high pass and the low pass, with the values of its
    /// preset in settings. The base does nothing.
    virtual void processData(std::uint16_t* working, std::size_t pixelCount, const std::int32_t* high,
                             const std::uint16_t* low, const vltFilterSettings& settings) const {}

protected:
    /// The number under key in this filter's preset; neutral when it is not finite, so a corrupt value
    /// renders as if the filter were off instead of poisoning the arithmetic.
    float parameter(const vltFilterSettings& settings, const std::string& key, float neutral) const {
        const float value = settings.valueForKey(name(), key);
        return std::isfinite(value) ? value : neutral;
    }
};
