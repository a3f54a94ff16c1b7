// SPDX-License-Identifier: GPL-3.0-or-later
// Texts keyed by a fist of the band's model (tone/fist.h): the key-down
// lengths and gaps [ms] that the keying plan lays out at 11025 samples a
// second, in the shape rivek-tool timing prints (the lead-in gap, then
// each key-down and the gap after it).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "morse/code_table.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "tone/keying_plan.h"
#include "tone/wave_options.h"

namespace rivek::testing {

// The table every test keys with: the full table, prosigns and kana.
inline CodeTable KeyingTable() {
    CodeTable table;
    ResetCodeTable(table);
    SetExtendedSigns(table, true);
    SetInternationalBrackets(table, true);
    return table;
}

// The plan of `text` (words with word gaps) at `speedParis`, keyed by
// `fist`'s hand, drawn from `seed`.
inline KeyingPlan KeyedPlan(std::string_view text, std::int32_t speedParis, const BandConditions& fist,
                            std::uint64_t seed = 1) {
    TimingList list;
    TimingOptions spacing;
    spacing.wordGaps = true;
    BuildTiming(list, KeyingTable(), text, spacing);
    WaveOptions options;
    options.band.jitterPercent = fist.jitterPercent;
    options.band.dashWeight = fist.dashWeight;
    options.band.bug = fist.bug;
    return PlanKeying(list, 800, speedParis, options, seed);
}

inline std::vector<double> DurationsOf(const KeyingPlan& plan) {
    constexpr double kMsPerSample = 1000.0 / kSampleRateHz;
    std::vector<double> durations;
    std::int64_t at = 0;
    for (const KeyDown& tone : plan.tones) {
        durations.push_back(static_cast<double>(tone.start - at) * kMsPerSample);
        durations.push_back(static_cast<double>(tone.length) * kMsPerSample);
        at = tone.start + tone.length;
    }
    durations.push_back(static_cast<double>(plan.totalSamples - at) * kMsPerSample);
    return durations;
}

inline std::vector<double> KeyedDurations(std::string_view text, std::int32_t speedParis,
                                          const BandConditions& fist = {}, std::uint64_t seed = 1) {
    return DurationsOf(KeyedPlan(text, speedParis, fist, seed));
}

inline BandConditions Hand(double jitterPercent, double dashWeight = 3, bool bug = false) {
    BandConditions fist;
    fist.jitterPercent = jitterPercent;
    fist.dashWeight = dashWeight;
    fist.bug = bug;
    return fist;
}

}  // namespace rivek::testing
