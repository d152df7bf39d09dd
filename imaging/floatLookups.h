#pragma once

#include <array>

/// The tone tables that RGB filters rewrite: entry i of a table is the output level, 0 to 1, for
/// input level i / 255 of that channel.
struct floatLookups {
    std::array<float, 256> reds{};
    std::array<float, 256> greens{};
    std::array<float, 256> blues{};

    /// Every entry i becomes i / 255.
    void resetToIdentity();

    bool operator==(const floatLookups&) const = default;
};
