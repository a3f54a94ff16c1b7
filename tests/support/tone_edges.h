// SPDX-License-Identifier: GPL-3.0-or-later
// A keyed tone as a recording of the null sink's monitor holds it: where
// each element rises and falls, and whether a step between samples is
// steeper than the tone's own sine and soft edges allow (a click).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

#include "keying/sidetone.h"

namespace rivek::testing {

// Where the tone's level, the mean of its magnitude over one period of
// `period` samples around each sample (2/pi of the peak for a steady sine,
// whatever its phase, and the mean of the gain along an edge), crosses
// half its peak: up, down, up, down... [samples]. A pitch whose period is
// a whole number of samples leaves no ripple on the level.
inline std::vector<double> HalfLevelEdges(const std::vector<std::int16_t>& samples, std::size_t period) {
    std::vector<double> level(samples.size(), 0.0);
    double sum = 0;
    for (std::size_t n = 0; n < samples.size(); ++n) {
        sum += std::abs(static_cast<double>(samples[n]));
        if (n >= period) sum -= std::abs(static_cast<double>(samples[n - period]));
        // Centred on the middle of the period just summed.
        if (n + 1 >= period) level[n + 1 - period / 2] = sum / static_cast<double>(period);
    }
    if (level.empty()) return {};
    const double peak = *std::max_element(level.begin(), level.end());
    std::vector<double> edges;
    bool up = false;
    for (std::size_t n = 1; n < level.size(); ++n) {
        const double a = level[n - 1] - peak / 2;
        const double b = level[n] - peak / 2;
        if (!up && a < 0 && b >= 0) {
            edges.push_back(static_cast<double>(n - 1) + a / (a - b));
            up = true;
        } else if (up && a >= 0 && b < 0) {
            edges.push_back(static_cast<double>(n - 1) + a / (a - b));
            up = false;
        }
    }
    return edges;
}

// The largest step from one sample to the next.
inline double LargestStep(const std::vector<std::int16_t>& samples) {
    double largest = 0;
    for (std::size_t n = 1; n < samples.size(); ++n) {
        largest = std::max(largest, std::abs(static_cast<double>(samples[n]) - samples[n - 1]));
    }
    return largest;
}

// The largest step a tone of this peak, pitch and edge may take
// (peak * (2 pi F / r + pi / (2 R)), and a little for the server's
// conversions).
inline double SteepestStep(const SidetoneSound& sound) {
    return 30000 * (2 * std::numbers::pi * sound.FrequencyHz / sound.SampleRateHz +
                    std::numbers::pi / (2.0 * static_cast<double>(SidetoneEdgeSamples(sound)))) *
               1.05 +
           2;
}

}  // namespace rivek::testing
