#include "imaging/vltGaussianKernel.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float e = 2.7182817f;
constexpr float smallestWeightShare = 0.0078125f;

} // namespace

vltGaussianKernel vltCreateGaussianKernelWithRadius(float radius) {
    vltGaussianKernel kernel;
    radius = std::min(radius, vltMaximumGaussianRadius);
    if (radius > 0) {
        kernel.capacity = 4 * std::int32_t(std::ceil(radius));
        kernel.count = kernel.capacity;
        kernel.weights.assign(kernel.capacity, 0);
        kernel.fixed256.assign(kernel.capacity, 0);
        kernel.fixed16.assign(kernel.capacity, 0);
    }
    vltCalculateRoughGaussianKernelWithRadius(kernel, radius);
    vltNormalizeGaussianKernel(kernel);
    return kernel;
}

void vltCalculateRoughGaussianKernelWithRadius(vltGaussianKernel& kernel, float radius) {
    const double divisor = radius * (radius * -2.0);
    float sum = 1.0f;
    kernel.count = 0;
    while (kernel.count < kernel.capacity) {
        const std::int32_t n = kernel.count;
        const float w = powf(e, float(double(n * n) / divisor));
        kernel.weights[n] = w;
        if (n > 0)
            sum = (w + w) + sum;
        if (w / sum < smallestWeightShare) {
            sum = sum + (-2 * w);
            break;
        }
        kernel.count = n + 1;
    }
    kernel.sum = sum;
}

void vltNormalizeGaussianKernel(vltGaussianKernel& kernel) {
    for (std::int32_t i = 0; i < kernel.count; ++i) {
        kernel.weights[i] = kernel.weights[i] / kernel.sum;
        kernel.fixed16[i] = std::uint16_t(kernel.weights[i] * 16);
        kernel.fixed256[i] = std::uint16_t(kernel.weights[i] * 256);
    }
    kernel.sum = 1.0f;
}
