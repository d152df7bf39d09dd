#pragma once

#include <cstddef>
#include <thread>

/// Below this many pixels a second thread costs more than the half of the work it takes over.
inline constexpr std::size_t vltMinimumPixelsInTwoHalves = 2 * 65536;

/// Runs work(first, count) over the items 0 to count - 1 in two halves at once, the first half on a
/// thread of its own, and returns when both are done. Below minimum items one call does it all: a
/// thread costs more than it saves on little work. The halves must touch disjoint memory.
template <typename Work> void vltInTwoHalves(std::size_t count, std::size_t minimum, const Work& work) {
    if (count < minimum || count < 2) {
        work(std::size_t(0), count);
        return;
    }
    const std::size_t half = count / 2;
    std::thread first([&] { work(std::size_t(0), half); });
    work(half, count - half);
    first.join();
}
