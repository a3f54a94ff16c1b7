// SPDX-License-Identifier: GPL-3.0-or-later
// The first two stages of an image on their own: the keying plan of known
// lists, with Farnsworth spacing, word gaps and where each character ends;
// then the samples of plans the encoder never makes (tones of any length,
// as a hand that keys unevenly will give) against the rule, sample by
// sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "morse/code_table.h"
#include "morse/timing.h"
#include "reference_image.h"
#include "tone/keying_plan.h"
#include "tone/tone_synthesis.h"
#include "tone/wave_builder.h"

namespace rivek {

void PrintTo(const KeyDown& tone, std::ostream* out) { *out << "{" << tone.Start << ", " << tone.Length << "}"; }

namespace {

using rivek::testing::ToneSample;
using Tones = std::vector<KeyDown>;
using Ends = std::vector<std::int64_t>;

TimingList Encode(std::string_view text, bool wordGaps) {
    CodeTable table;
    ResetCodeTable(table);
    TimingList list;
    BuildTiming(list, table, text, TimingOptions{wordGaps});
    return list;
}

// At 800 Hz and speed 100 a unit is 662 samples; at an effective speed of
// 50 each unit of spacing gains Round(3307500 * 50 / (19 * 50 * 100)) =
// 1741 samples, 2403 in all.
TEST(KeyingPlanTest, PlansOfKnownTexts) {
    constexpr std::int64_t kNone = TimingList::kSoundsNothing;
    struct Case {
        const char* name;
        std::string text;
        bool wordGaps;
        std::int32_t effectiveSpeed;
        Tones tones;
        std::int64_t total;
        Ends ends;
    };
    const Case cases[] = {
        {"E", "E", false, 0, {{1986, 662}}, 7 * 662, {2648}},
        {"EA", "EA", false, 0, {{1986, 662}, {4634, 662}, {5958, 1986}}, 15 * 662, {2648, 7944}},
        {"empty", "", false, 0, {}, 3 * 662, {}},
        {"E, Farnsworth", "E", false, 50, {{7209, 662}}, 7209 + 662 + 7209, {7871}},
        {"a word gap", "E T", true, 0, {{1986, 662}, {7282, 1986}}, 17 * 662, {2648, kNone, 9268}},
        // The word gap is spacing: all seven of its units stretch.
        {"a word gap, Farnsworth", "E T", true, 50, {{7209, 662}, {24692, 1986}}, 24692 + 1986 + 7209,
         {7871, kNone, 26678}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TimingList list = Encode(c.text, c.wordGaps);
        const WaveOptions options{c.effectiveSpeed, 0};
        const KeyingPlan plan = PlanKeying(list, 800, 100, options);
        EXPECT_EQ(plan.Tones, c.tones);
        EXPECT_EQ(plan.TotalSamples, c.total);
        EXPECT_EQ(plan.CharacterEnds, c.ends);
        EXPECT_EQ(plan.SamplesPerUnit, 662);
        EXPECT_EQ(PlannedSamples(list.Durations(), ComputeWaveTiming(800, 100, options)), c.total);
        EXPECT_EQ(WaveImageSize(list.Durations(), 800, 100, options), 44 + 2 * static_cast<std::size_t>(c.total));
        // A bare list of lengths knows no characters.
        EXPECT_TRUE(PlanKeying(list.Durations(), 800, 100, options).CharacterEnds.empty());
    }
}

// A PARIS word of a text, with its word gap, is 50 units, 19 of them
// spacing: at the effective speed E it gains 300/E - 300/S seconds over the
// plain word, to within half a sample for each unit of spacing.
TEST(KeyingPlanTest, AWordOfTextGainsAsAtTheEffectiveSpeed) {
    for (const std::int32_t effective : {30, 50, 77, 100}) {
        SCOPED_TRACE(::testing::Message() << "E " << effective);
        const WaveOptions options{effective, 0};
        const std::int64_t one = PlanKeying(Encode("PARIS", true), 800, 100, options).TotalSamples;
        const std::int64_t two = PlanKeying(Encode("PARIS PARIS", true), 800, 100, options).TotalSamples;
        const std::int64_t gained = two - one - 50 * 662;
        EXPECT_NEAR(static_cast<double>(gained), 11025.0 * (300.0 / effective - 300.0 / 100), 19 * 0.5);
    }
}

TEST(KeyingPlanTest, DurationsInMillisecondsAreThePlansTonesAndGaps) {
    // A N at 800 Hz and 100 a minute: a unit of 662 samples.
    const KeyingPlan plan = PlanKeying(Encode("AN", false), 800, 100, WaveOptions{});
    const double unit = 662 * 1000.0 / kSampleRateHz;
    const std::vector<double> expected = {3 * unit, unit, unit, 3 * unit, 3 * unit, 3 * unit, unit, unit, 3 * unit};
    const std::vector<double> durations = PlanDurationsMs(plan);
    ASSERT_EQ(durations.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(durations[i], expected[i], 1e-9) << i;
    EXPECT_EQ(PlanDurationsMs(KeyingPlan{}), std::vector<double>{0});
}

TEST(KeyingPlanTest, RefusesListsThatCannotMakeAnImage) {
    const std::vector<std::int16_t> negative{3, -1, 3};
    EXPECT_THROW(PlanKeying(negative, 800, 100, WaveOptions{}), std::invalid_argument);
    const std::vector<std::int16_t> huge(15, INT16_MAX);
    EXPECT_THROW(PlanKeying(huge, 103, 30, WaveOptions{}), std::length_error);
}

// Tones of lengths the unit never gives, at pitches low and high, into a
// buffer full of old samples: every tone is v(1) .. v(length), every other
// sample silence. With `silentFrom` the samples from there on are taken as
// silent already, as in a buffer that has just grown.
TEST(ToneSynthesisTest, TonesOfAnyLengthFollowTheRule) {
    KeyingPlan plan;
    plan.Tones = {{5, 1}, {10, 700}, {800, 37}, {900, 0}, {950, 2000}};
    plan.TotalSamples = 3100;
    for (const std::int32_t f : {100, 103, 800, 4999, 5000}) {
        for (const std::int64_t silentFrom : {std::int64_t{3100}, std::int64_t{0}, std::int64_t{820}}) {
            SCOPED_TRACE(::testing::Message() << "F " << f << ", silent from " << silentFrom);
            std::vector<std::int16_t> out(3100, 0x5555);
            std::fill(out.begin() + silentFrom, out.end(), std::int16_t{0});
            SynthesizeKeying(out, plan, f, silentFrom);
            std::vector<std::int16_t> expected(3100, 0);
            for (const KeyDown& tone : plan.Tones) {
                for (std::int64_t k = 1; k <= tone.Length; ++k) {
                    expected[static_cast<std::size_t>(tone.Start + k - 1)] = ToneSample(f, k);
                }
            }
            EXPECT_EQ(out, expected);
        }
    }
}

TEST(ToneSynthesisTest, ToneGoesOnFromAnySample) {
    std::vector<std::int16_t> out(30000);
    for (const std::int32_t f : {100, 441, 800, 5000}) {
        SCOPED_TRACE(::testing::Message() << "F " << f);
        WriteTone(out, f, 12345);
        for (std::size_t i = 0; i < out.size(); ++i) {
            ASSERT_EQ(out[i], ToneSample(f, 12345 + static_cast<std::int64_t>(i))) << "sample " << i;
        }
    }
}

// The image holds the plan's samples behind its header: the samples and the
// image are the same memory.
TEST(WaveStreamTest, SamplesAreTheImageBehindItsHeader) {
    WaveStream stream;
    EXPECT_TRUE(stream.Samples().empty());
    EXPECT_TRUE(stream.Bytes().empty());
    const KeyingPlan plan = PlanKeying(Encode("PARIS", false), 800, 100, WaveOptions{});
    BuildWave(stream, plan, 800, WaveOptions{}, 0);
    ASSERT_EQ(stream.Samples().size(), static_cast<std::size_t>(plan.TotalSamples));
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(stream.Samples().data()), stream.Bytes().data() + 44);
    for (std::size_t i = 0; i < stream.Samples().size(); ++i) {
        ASSERT_EQ(stream.Samples()[i], rivek::testing::SampleAt(stream, i)) << "sample " << i;
    }
    std::vector<std::int16_t> synthesized(static_cast<std::size_t>(plan.TotalSamples));
    SynthesizeKeying(synthesized, plan, 800);
    EXPECT_TRUE(std::equal(synthesized.begin(), synthesized.end(), stream.Samples().begin(), stream.Samples().end()));

    stream.clear();
    EXPECT_TRUE(stream.empty());
    EXPECT_GT(stream.capacity(), 0u);
    stream.Release();
    EXPECT_EQ(stream.capacity(), 0u);
}

}  // namespace
}  // namespace rivek
