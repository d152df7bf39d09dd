#pragma once

#include <compare>

namespace kit {

/// A row of a table: the section that holds it and its place in that section.
struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace kit
