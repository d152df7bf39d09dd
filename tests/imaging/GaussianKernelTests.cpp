#include "imaging/vltGaussianKernel.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

float twoSidedSum(const vltGaussianKernel& kernel) {
    float sum = kernel.count > 0 ? kernel.weights[0] : 0;
    for (int i = 1; i < kernel.count; ++i)
        sum += 2 * kernel.weights[i];
    return sum;
}

TEST(GaussianKernel, RadiusTwoHasTheSixTapsTheBlurRelies) {
    const vltGaussianKernel kernel = vltCreateGaussianKernelWithRadius(2.0f);
    EXPECT_EQ(kernel.capacity, 8);
    EXPECT_EQ(kernel.count, 6);
    EXPECT_EQ(kernel.sum, 1.0f);
    ASSERT_EQ(kernel.weights.size(), 8u);
    const float weights[] = {0.20057f, 0.17700f, 0.12165f, 0.06511f, 0.02714f, 0.00881f};
    const std::uint16_t fixed16[] = {3, 2, 1, 1, 0, 0};
    const std::uint16_t fixed256[] = {51, 45, 31, 16, 6, 2};
    int fixed16Total = 0;
    for (int i = 0; i < 6; ++i) {
        EXPECT_NEAR(kernel.weights[i], weights[i], 0.00001f) << "tap " << i;
        EXPECT_EQ(kernel.fixed16[i], fixed16[i]) << "tap " << i;
        EXPECT_EQ(kernel.fixed256[i], fixed256[i]) << "tap " << i;
        fixed16Total += (i == 0 ? 1 : 2) * kernel.fixed16[i];
    }
    EXPECT_EQ(fixed16Total, 11);
    EXPECT_NEAR(twoSidedSum(kernel), 1.0f, 0.00001f);
}

TEST(GaussianKernel, RoughWeightsStopBelowOneHundredTwentyEighthOfTheSum) {
    vltGaussianKernel kernel;
    kernel.capacity = 8;
    kernel.weights.assign(8, 0);
    kernel.fixed16.assign(8, 0);
    kernel.fixed256.assign(8, 0);
    vltCalculateRoughGaussianKernelWithRadius(kernel, 2.0f);
    EXPECT_EQ(kernel.count, 6);
    EXPECT_EQ(kernel.weights[0], 1.0f);
    EXPECT_NEAR(kernel.weights[1], std::exp(-1.0 / 8), 0.000001);
    EXPECT_NEAR(kernel.weights[5], std::exp(-25.0 / 8), 0.000001);
    // The seventh tap was computed, found too small and taken back out of the sum.
    EXPECT_NEAR(kernel.weights[6], std::exp(-36.0 / 8), 0.000001);
    EXPECT_NEAR(kernel.sum, twoSidedSum(kernel), 0.00001f);
    EXPECT_LT(kernel.weights[6] / (kernel.sum + 2 * kernel.weights[6]), 1.0f / 128);
    EXPECT_GE(kernel.weights[5] / kernel.sum, 1.0f / 128);
}

TEST(GaussianKernel, EveryRadiusNormalisesToOne) {
    struct Case {
        float radius;
        int capacity;
    };
    const Case cases[] = {{0.5f, 4}, {1.0f, 4}, {1.5f, 8}, {3.0f, 12}, {10.0f, 40}};
    for (const Case& c : cases) {
        const vltGaussianKernel kernel = vltCreateGaussianKernelWithRadius(c.radius);
        EXPECT_EQ(kernel.capacity, c.capacity) << c.radius;
        EXPECT_GT(kernel.count, 0) << c.radius;
        EXPECT_LE(kernel.count, kernel.capacity) << c.radius;
        EXPECT_EQ(kernel.sum, 1.0f) << c.radius;
        EXPECT_NEAR(twoSidedSum(kernel), 1.0f, 0.0001f) << c.radius;
        for (int i = 1; i < kernel.count; ++i)
            EXPECT_LT(kernel.weights[i], kernel.weights[i - 1]) << c.radius << " tap " << i;
    }
}

TEST(GaussianKernel, UnusableRadiiGiveAnEmptyOrBoundedKernel) {
    for (float radius :
         {0.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), -std::numeric_limits<float>::infinity()}) {
        const vltGaussianKernel kernel = vltCreateGaussianKernelWithRadius(radius);
        EXPECT_EQ(kernel.count, 0) << radius;
        EXPECT_EQ(kernel.capacity, 0) << radius;
        EXPECT_TRUE(kernel.weights.empty()) << radius;
    }
    const vltGaussianKernel huge = vltCreateGaussianKernelWithRadius(std::numeric_limits<float>::infinity());
    EXPECT_EQ(huge.capacity, 4 * int(vltMaximumGaussianRadius));
    EXPECT_NEAR(twoSidedSum(huge), 1.0f, 0.001f);
}

} // namespace
