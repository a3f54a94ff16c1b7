// SPDX-License-Identifier: GPL-3.0-or-later
// Texts keyed by a fist of the band's model (tone/fist.h): the key-down
// lengths and gaps [ms] that the keying plan lays out (PlanDurationsMs).
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "morse/code_table.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "tone/fist_settings.h"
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
inline KeyingPlan KeyedPlan(std::string_view text, std::int32_t speedParis, const FistSettings& fist,
                            std::uint64_t seed = 1) {
    TimingList list;
    TimingOptions spacing;
    spacing.WordGaps = true;
    BuildTiming(list, KeyingTable(), text, spacing);
    WaveOptions options;
    options.Fist = fist;
    return PlanKeying(list, 800, speedParis, options, seed);
}

inline std::vector<double> KeyedDurations(std::string_view text, std::int32_t speedParis,
                                          const FistSettings& fist = {}, std::uint64_t seed = 1) {
    return PlanDurationsMs(KeyedPlan(text, speedParis, fist, seed));
}

inline FistSettings Hand(double jitterPercent, double dashWeight = 3, bool bug = false) {
    FistSettings fist;
    fist.JitterPercent = jitterPercent;
    fist.DashWeight = dashWeight;
    fist.Bug = bug;
    return fist;
}

}  // namespace rivek::testing
