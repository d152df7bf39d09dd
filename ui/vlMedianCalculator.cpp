/*
 * Keeps a fixed window of values sorted in place, with each slot paired to its age, so the median
 * is always the middle slot. The constructor fills every slot with one value and gives each a
 * distinct age. addValue drops the age-0 value, ages the rest and inserts the new value at its
 * sorted place as the newest.
 */
#include "ui/vlMedianCalculator.h"

#include "kit/foundation/Log.h"

#include <cstdio>

vlMedianCalculator::vlMedianCalculator(float value) {
    for (int slot = 0; slot < count; ++slot) {
        m_values[slot] = value;
        m_addOrder[slot] = slot;
    }
}

void vlMedianCalculator::addValue(float value) {
    // Close the gap the oldest leaves, ageing the others, then open one before the first greater value.
    int kept = 0;
    for (int slot = 0; slot < count; ++slot) {
        if (m_addOrder[slot] == 0)
            continue;
        m_values[kept] = m_values[slot];
        m_addOrder[kept] = m_addOrder[slot] - 1;
        ++kept;
    }
    // After 12 is added to nine 6s, eight 6s remain and the search stops at the last slot, so 12
    // lands there. The stale last slot is never compared.
    int place = 0;
    while (place < count - 1 && m_values[place] <= value)
        ++place;
    for (int slot = count - 1; slot > place; --slot) {
        m_values[slot] = m_values[slot - 1];
        m_addOrder[slot] = m_addOrder[slot - 1];
    }
    m_values[place] = value;
    m_addOrder[place] = count - 1;
}

void vlMedianCalculator::print() const {
    char line[64];
    kit::log("values:");
    for (int slot = 0; slot < count; ++slot) {
        std::snprintf(line, sizeof line, "    %i: %f", m_addOrder[slot], double(m_values[slot]));
        kit::log(line);
    }
    std::snprintf(line, sizeof line, "median: %f", double(median()));
    kit::log(line);
}

void vlMedianCalculator::test() {
    vlMedianCalculator calculator(6);
    calculator.print();
    for (float value : {12.0f, 7.0f, 7.0f, 8.0f, 500.0f, 2.0f}) {
        calculator.addValue(value);
        calculator.print();
    }
}
