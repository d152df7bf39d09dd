#pragma once

#include <array>

/// The median of the last nine values added, kept in order so that each addition costs one insertion.
class vlMedianCalculator {
public:
    /// Nine copies of value.
    explicit vlMedianCalculator(float value);

    /// Forgets the oldest value and takes this one.
    void addValue(float value);
    float median() const { return m_values[4]; }
    /// Logs every value with its age, then the median.
    void print() const;
    /// Logs a worked example: 6, then 12, 7, 7, 8, 500 and 2; the median ends at 7.
    static void test();

private:
    static constexpr int count = 9;
    /// Ascending.
    std::array<float, count> m_values;
    /// The age of the value in the same slot: 0 the oldest, 8 the newest.
    std::array<int, count> m_addOrder;
};
