// SPDX-License-Identifier: GPL-3.0-or-later
// The fist in the keying plan: the spread of element lengths it is set
// to, the weight of the dashes, the bug's machine-made dots, and the
// character ends that follow the tones wherever the hand put them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "morse/code_table.h"
#include "morse/timing.h"
#include "tone/fist_settings.h"
#include "tone/keying_plan.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

TimingList Encode(std::string_view text) {
    CodeTable table;
    ResetCodeTable(table);
    TimingList list;
    BuildTiming(list, table, text);
    return list;
}

struct Spread {
    double mean = 0;       // [units]
    double deviation = 0;  // [units]
};

Spread SpreadOf(const std::vector<double>& lengths) {
    Spread s;
    for (const double x : lengths) s.mean += x;
    s.mean /= static_cast<double>(lengths.size());
    for (const double x : lengths) s.deviation += (x - s.mean) * (x - s.mean);
    s.deviation = std::sqrt(s.deviation / static_cast<double>(lengths.size() - 1));
    return s;
}

// The lengths of the dots, the dashes, the gaps inside characters after a
// dot and after a dash, and the gaps between characters, in units, read off
// the plan's tones.
struct Lengths {
    std::vector<double> dots, dashes, gapsAfterDots, gapsAfterDashes, characterGaps;
};

Lengths Measure(const KeyingPlan& plan, const TimingList& list) {
    Lengths lengths;
    const auto durations = list.Durations();
    const double unit = plan.SamplesPerUnit;
    for (std::size_t t = 0; t < plan.Tones.size(); ++t) {
        const bool dot = durations[2 * t + 1] == 1;
        (dot ? lengths.dots : lengths.dashes).push_back(static_cast<double>(plan.Tones[t].Length) / unit);
        if (t + 1 == plan.Tones.size()) break;
        const double gap =
            static_cast<double>(plan.Tones[t + 1].Start - plan.Tones[t].Start - plan.Tones[t].Length) / unit;
        if (durations[2 * t + 2] == 1) {
            (dot ? lengths.gapsAfterDots : lengths.gapsAfterDashes).push_back(gap);
        } else {
            lengths.characterGaps.push_back(gap);
        }
    }
    return lengths;
}

// 400 characters of A, N, R and K: thousands of dots, dashes and gaps.
TEST(FistTest, ElementLengthsHaveTheSetSpreadAndWeight) {
    std::string text;
    for (int i = 0; i < 100; ++i) text += "ANRK";
    const TimingList list = Encode(text);
    struct Case {
        const char* name;
        double jitter;
        double weight;
        bool bug;
    };
    const Case cases[] = {
        {"machine keying, heavy dashes", 0, 4.5, false},
        {"light dashes", 0, 2.5, false},
        {"a steady hand", 5, 3, false},
        {"a hand key", 15, 3.4, false},
        {"the widest spread", 30, 3, false},
        {"a bug", 20, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveOptions options;
        options.Fist = {.JitterPercent = c.jitter, .DashWeight = c.weight, .Bug = c.bug};
        const KeyingPlan plan = PlanKeying(list, 800, 100, options, 20261213);
        const Lengths lengths = Measure(plan, list);
        const double spread = c.jitter / 100;
        // Cut at 2.5 deviations, a normal spread keeps 98.7 % of its
        // deviation; rounding to samples adds a 662th of a unit.
        const double tolerance = 0.1 * spread + 0.002;
        const Spread dots = SpreadOf(lengths.dots);
        const Spread dashes = SpreadOf(lengths.dashes);
        // A mean of a few hundred draws lies within three of its standard
        // errors.
        const auto meanTolerance = [&](const std::vector<double>& v) {
            return 3 * spread / std::sqrt(static_cast<double>(v.size())) + 0.005;
        };
        EXPECT_NEAR(dots.mean, 1.0, meanTolerance(lengths.dots));
        EXPECT_NEAR(dashes.mean, c.weight, meanTolerance(lengths.dashes));
        EXPECT_NEAR(dashes.deviation, spread, tolerance);
        EXPECT_NEAR(SpreadOf(lengths.gapsAfterDashes).deviation, spread, tolerance);
        EXPECT_NEAR(SpreadOf(lengths.characterGaps).mean, 3.0, meanTolerance(lengths.characterGaps));
        EXPECT_NEAR(SpreadOf(lengths.characterGaps).deviation, spread, tolerance);
        if (c.bug) {
            // The bug's arm: every dot and the gap after it exactly a unit.
            EXPECT_EQ(dots.deviation, 0.0);
            EXPECT_EQ(dots.mean, 1.0);
            EXPECT_EQ(SpreadOf(lengths.gapsAfterDots).deviation, 0.0);
        } else {
            EXPECT_NEAR(dots.deviation, spread, tolerance);
            EXPECT_NEAR(SpreadOf(lengths.gapsAfterDots).deviation, spread, tolerance);
        }
    }
}

// Wherever the hand puts the tones, each character ends where its last
// tone does, the image is as long as the plan, and WaveImageSize knows it.
TEST(FistTest, CharacterEndsFollowTheTones) {
    const TimingList list = Encode("PARIS 73");
    WaveOptions options;
    options.Fist.JitterPercent = 30;
    options.Fist.DashWeight = 4.5;
    const KeyingPlan plain = PlanKeying(list, 800, 100, WaveOptions{});
    for (const std::uint64_t seed : {0u, 1u, 99u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        const KeyingPlan plan = PlanKeying(list, 800, 100, options, seed);
        ASSERT_EQ(plan.Tones.size(), plain.Tones.size());
        ASSERT_EQ(plan.CharacterEnds.size(), plain.CharacterEnds.size());
        EXPECT_NE(plan.Tones, plain.Tones);
        // Each character's last tone is where the plain plan has it.
        for (std::size_t c = 0; c < plan.CharacterEnds.size(); ++c) {
            if (plain.CharacterEnds[c] == TimingList::kSoundsNothing) {
                EXPECT_EQ(plan.CharacterEnds[c], TimingList::kSoundsNothing);
                continue;
            }
            std::size_t last = 0;
            while (plain.Tones[last].Start + plain.Tones[last].Length != plain.CharacterEnds[c]) ++last;
            EXPECT_EQ(plan.CharacterEnds[c], plan.Tones[last].Start + plan.Tones[last].Length);
        }
        const KeyDown& end = plan.Tones.back();
        EXPECT_GT(plan.TotalSamples, end.Start + end.Length);
        // The same seed lays the same tones.
        EXPECT_EQ(PlanKeying(list, 800, 100, options, seed).Tones, plan.Tones);
    }
    const KeyingPlan seedZero = PlanKeying(list, 800, 100, options, 0);
    EXPECT_EQ(WaveImageSize(list.Durations(), 800, 100, options),
              kWaveHeaderBytes + 2 * static_cast<std::size_t>(seedZero.TotalSamples));
}

// Without jitter or weight the fist is machine keying, whatever the seed
// and the bug say.
TEST(FistTest, MachineKeyingIsLeftAsItIs) {
    const TimingList list = Encode("PARIS");
    const KeyingPlan plain = PlanKeying(list, 800, 100, WaveOptions{});
    WaveOptions bug;
    bug.Fist.Bug = true;
    EXPECT_EQ(PlanKeying(list, 800, 100, bug, 42).Tones, plain.Tones);
    EXPECT_EQ(PlanKeying(list, 800, 100, WaveOptions{}, 42).Tones, plain.Tones);
    EXPECT_EQ(PlanKeying(list, 800, 100, WaveOptions{}, 42).TotalSamples, plain.TotalSamples);
}

}  // namespace
}  // namespace rivek
