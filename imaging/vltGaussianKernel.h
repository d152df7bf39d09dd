#pragma once

#include <cstdint>
#include <vector>

/// A one-sided Gaussian kernel: tap 0 is the centre and tap i applies at distance i on both sides.
/// The fixed-point weights let a blur run in 16-bit integer arithmetic.
struct vltGaussianKernel {
    /// Taps in use.
    std::int32_t count = 0;
    /// Taps allocated: 4 x ceiling(radius).
    std::int32_t capacity = 0;
    /// The sum of the two-sided weights; 1 once normalised.
    float sum = 0;
    std::vector<float> weights;
    /// weight x 256 and weight x 16, truncated.
    std::vector<std::uint16_t> fixed256;
    std::vector<std::uint16_t> fixed16;
};

/// The largest radius a kernel is made for.
inline constexpr float vltMaximumGaussianRadius = 1024;

/// The normalised kernel of that radius. Radii that are not positive give an empty kernel; radii above
/// vltMaximumGaussianRadius are treated as that radius.
vltGaussianKernel vltCreateGaussianKernelWithRadius(float radius);

/// Fills the weights, the count and the sum of a kernel whose three arrays hold capacity entries; the taps
/// stop where a weight falls below 1/128 of the running sum.
void vltCalculateRoughGaussianKernelWithRadius(vltGaussianKernel& kernel, float radius);

/// Divides the weights by the sum, fills both fixed-point arrays and sets the sum to 1.
void vltNormalizeGaussianKernel(vltGaussianKernel& kernel);
