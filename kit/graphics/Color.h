#pragma once

namespace kit {

/// A colour in device RGB, each component from 0 to 1.
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    /// Hue, saturation and brightness each from 0 to 1 (hue 0 and 1 are both red).
    static Color fromHSB(double hue, double saturation, double brightness, double alpha = 1);
    void getHSB(double& hue, double& saturation, double& brightness) const;

    bool operator==(const Color&) const = default;
};

} // namespace kit
