#pragma once

#include "imaging/vltHiLoFilter.h"

/// Sharpens or softens by scaling the high pass: "focus" 1 reproduces the source, more sharpens, less
/// softens.
class vltFocus : public vltHiLoFilter {
public:
    std::string className() const override { return "vltFocus"; }

    /// Writes every pixel of the working buffer from the split alone; it reads nothing from it.
    void processData(std::uint16_t* working, std::size_t pixelCount, const std::int32_t* high,
                     const std::uint16_t* low, const vltFilterSettings& settings) const override;
};
