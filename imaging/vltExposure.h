#pragma once

#include <cmath>

/// The level exposed by the given number of stops in linear light: (v^1.801 x 2^stops)^(1/1.801),
/// negative levels taken as 0. Each power is a single-precision call, in that order, so that one stop
/// of the tone filters is one stop of shadows and highlights. Not limited to 0..1.
inline float vltExposure(float level, float stops) {
    float linear = std::pow(level < 0 ? 0.0f : level, 1.801f);
    return std::pow(linear * std::pow(2.0f, stops), 0.55524707f);
}
