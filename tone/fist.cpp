// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/fist.h"

#include <algorithm>
#include <cmath>

namespace rivek {
namespace {

// A hand errs, but no element vanishes or doubles: the draw is cut at 2.5
// standard deviations (at most 75 % of a unit at the largest jitter).
constexpr double kJitterLimit = 2.5;

}  // namespace

Fist::Fist(const FistSettings& settings, std::int32_t samplesPerUnit, SoundRandom random)
    : random_(random) {
    jitterSamples_ = settings.JitterPercent / 100.0 * samplesPerUnit;
    dashWeight_ = settings.DashWeight;
    bug_ = settings.Bug;
}

std::int64_t Fist::Lay(std::size_t i, std::int16_t units, std::int64_t machineSamples) {
    // The lead-in is the silence before the key is touched.
    if (i == 0 || units <= 0) return machineSamples;
    const bool tone = i % 2 == 1;
    double length = static_cast<double>(machineSamples);
    bool exact = false;
    if (tone) {
        const bool dot = units == 1;
        if (!dot) length *= dashWeight_ / kPlainDashWeight;
        exact = bug_ && dot;
        lastToneDot_ = dot;
    } else {
        // The bug's arm makes the dot and the space after it.
        exact = bug_ && lastToneDot_ && units == 1;
    }
    if (!exact && jitterSamples_ > 0) {
        length += jitterSamples_ * std::clamp(Gaussian(random_), -kJitterLimit, kJitterLimit);
    }
    return std::max<std::int64_t>(1, std::llround(length));
}

}  // namespace rivek
