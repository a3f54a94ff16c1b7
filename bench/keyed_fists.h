// SPDX-License-Identifier: GPL-3.0-or-later
// Texts keyed by a generated fist, for the decoding benchmarks: random
// words and calls, and their key-down lengths and gaps [ms] as the band's
// fist model (tone/fist.h) lays them, with a drift of speed over the text
// on top when asked.
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "material/callsign_generator.h"
#include "material/material_data.h"
#include "material/list_kinds.h"
#include "morse/code_table.h"
#include "morse/timing.h"
#include "platform/random_source.h"
#include "tone/keying_plan.h"
#include "tone/wave_options.h"

namespace rivek::bench {

// How a fist keys, beyond its speed and jitter.
struct FistStyle {
    const char* Name;
    double DashWeight;  // 2.5 to 3.5
    bool Bug;
    // The speed drifts from 10 % slow to 10 % fast over each text (or back,
    // every other text).
    bool Drift;
};

inline constexpr FistStyle kFistStyles[] = {
    {"weight 3", 3.0, false, false},  {"weight 2.5", 2.5, false, false}, {"weight 3.5", 3.5, false, false},
    {"drift ±10 %", 3.0, false, true}, {"bug", 3.0, true, false},        {"bug, drift, weight 3.5", 3.5, true, true},
};

// Texts of random English words (the 1000 commonest) and made-up calls,
// one or the other at even odds, at least `characters` letters and digits
// long, from a seed.
class TextSource {
public:
    explicit TextSource(std::uint32_t seed) : random_(seed) {
        words_ = ListKind("words", MaterialDataFolder()).Make("1000", {}, {}).Made;
    }
    bool Ready() const { return words_ != nullptr; }

    std::string Next(std::size_t characters) {
        std::string text;
        std::size_t letters = 0;
        DrawRequest request;
        while (letters < characters) {
            const std::string item = random_.Draw(2) == 0 ? words_->Next(random_, request) : GenerateCall(random_);
            if (!text.empty()) text += ' ';
            text += item;
            letters += item.size();
        }
        return text;
    }

private:
    RandomSource random_;
    std::unique_ptr<Material> words_;
};

// The plan of `text` keyed at `speedParis` by the fist (jitter and style),
// drawn from `seed`: the tones in samples at 11025 Hz.
inline KeyingPlan KeyedPlan(const std::string& text, std::int32_t speedParis, double jitterPercent,
                            const FistStyle& style, std::uint64_t seed) {
    CodeTable table;
    ResetCodeTable(table);
    TimingList list;
    TimingOptions spacing;
    spacing.WordGaps = true;
    BuildTiming(list, table, text, spacing);
    WaveOptions options;
    options.Fist = {.JitterPercent = jitterPercent, .DashWeight = style.DashWeight, .Bug = style.Bug};
    KeyingPlan plan = PlanKeying(list, 800, speedParis, options, seed);
    if (!style.Drift || plan.Tones.empty()) return plan;
    // Every length times 1 + 0.1 s, s going from -1 to 1 over the text
    // (or from 1 to -1): the tones' starts and lengths are laid again.
    const double total = static_cast<double>(plan.TotalSamples);
    const double direction = seed % 2 == 0 ? 1 : -1;
    auto factor = [&](double at) { return 1 + 0.1 * direction * (2 * at / total - 1); };
    double previousEnd = 0;
    double laidEnd = 0;
    for (KeyDown& tone : plan.Tones) {
        const double gap = static_cast<double>(tone.Start) - previousEnd;
        const double length = static_cast<double>(tone.Length);
        const double start = laidEnd + gap * factor(previousEnd);
        previousEnd = static_cast<double>(tone.Start + tone.Length);
        laidEnd = start + length * factor(static_cast<double>(tone.Start));
        tone.Start = std::llround(start);
        tone.Length = std::max<std::int64_t>(1, std::llround(laidEnd) - tone.Start);
    }
    plan.TotalSamples = std::llround(laidEnd) + (plan.TotalSamples - static_cast<std::int64_t>(previousEnd));
    return plan;
}

}  // namespace rivek::bench
