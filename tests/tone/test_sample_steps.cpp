// SPDX-License-Identifier: GPL-3.0-or-later
// The third stage of an image: which steps the options turn on, the
// generator each step draws from, and tone shaping over tones of any
// length against its formula.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <vector>

#include "reference_image.h"
#include "tone/edge_shaping.h"
#include "tone/keying_plan.h"
#include "tone/sample_steps.h"
#include "tone/sound_random.h"
#include "tone/tone_synthesis.h"

namespace rivek {
namespace {

TEST(SampleStepsTest, OnlyTheOptionsThatAreOnRunAStep) {
    struct Case {
        const char* name;
        WaveOptions options;
        std::size_t steps;
    };
    const Case cases[] = {
        {"defaults", WaveOptions{}, 0},
        {"Farnsworth spacing is keying, not a step", WaveOptions{50, 0}, 0},
        {"a rise time below the range", WaveOptions{0, -3}, 0},
        {"tone shaping", WaveOptions{0, 5}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SampleSteps(c.options).size(), c.steps);
    }
}

// Writes the first numbers its generator gives, and what it was told.
class DrawingStep final : public SampleStep {
public:
    DrawingStep(std::size_t at, std::string_view identity) : at_(at), identity_(identity) {}
    std::string_view Identity() const override { return identity_; }
    void Apply(std::span<std::int16_t> samples, const SignalLayout& layout, SoundRandom& random) const override {
        for (std::size_t i = 0; i < 4; ++i) samples[at_ + i] = static_cast<std::int16_t>(random() & 0x7FFF);
        samples[at_ + 4] = static_cast<std::int16_t>(layout.Tones.size());
    }

private:
    std::size_t at_;
    std::string_view identity_;
};

// Each step gets a generator of its own, seeded from the trial's seed and
// its name: the same seed draws the same again, another seed other
// numbers, no two steps share their draws, and a step draws the same
// whether or not another runs before it.
TEST(SampleStepsTest, EachStepDrawsFromItsOwnSeededGenerator) {
    std::vector<std::unique_ptr<const SampleStep>> steps;
    steps.push_back(std::make_unique<DrawingStep>(0, "first"));
    steps.push_back(std::make_unique<DrawingStep>(5, "second"));
    const std::vector<KeyDown> tones{{0, 3}, {5, 3}};
    const SignalLayout layout{tones, {}, 800, 662};
    const auto run = [&](std::uint64_t seed) {
        std::vector<std::int16_t> samples(10);
        ApplySteps(steps, samples, layout, seed);
        return samples;
    };
    const std::vector<std::int16_t> first = run(20261213);
    EXPECT_EQ(run(20261213), first);
    EXPECT_NE(run(20261214), first);
    EXPECT_NE(run(std::uint64_t{20261213} | std::uint64_t{1} << 40), first);
    EXPECT_FALSE(std::equal(first.begin(), first.begin() + 4, first.begin() + 5));
    EXPECT_EQ(first[4], 2);
    EXPECT_EQ(first[9], 2);

    std::vector<std::unique_ptr<const SampleStep>> alone;
    alone.push_back(std::make_unique<DrawingStep>(5, "second"));
    std::vector<std::int16_t> samples(10);
    ApplySteps(alone, samples, layout, 20261213);
    EXPECT_TRUE(std::equal(samples.begin() + 5, samples.end(), first.begin() + 5));
}

// The steps' generator makes its words itself: it must draw exactly what
// std::mt19937_64 draws, seeded alike, past several refills of its 312
// words, or every seed's sound would change.
TEST(SampleStepsTest, TheGeneratorDrawsWhatTheStandardOneDraws) {
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{5489}, StepSeed(20261213, "noise"),
                                     ~std::uint64_t{0}}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        SoundRandom ours(seed);
        std::mt19937_64 standard(seed);
        for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours(), standard()) << "draw " << i;
    }
}

// Shaping follows the tones the plan says, whatever their lengths: within
// e = min(R, L div 2) samples of either end, lround(x * g(j)).
TEST(EdgeShapingTest, ShapesEveryToneWhereThePlanPutsIt) {
    KeyingPlan plan;
    plan.Tones = {{5, 1}, {10, 700}, {800, 37}, {900, 0}, {950, 2000}, {2960, 221}};
    plan.TotalSamples = 3200;
    for (const std::int32_t edge : {1, 55, 110}) {
        SCOPED_TRACE(::testing::Message() << "R " << edge);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(plan.TotalSamples));
        SynthesizeKeying(samples, plan, 700);
        std::vector<std::int16_t> expected = samples;
        for (const KeyDown& tone : plan.Tones) {
            const std::int64_t e = std::min<std::int64_t>(edge, tone.Length / 2);
            for (std::int64_t j = 0; j < e; ++j) {
                const double gain =
                    (1.0 - std::cos(std::numbers::pi * (static_cast<double>(j) + 0.5) / static_cast<double>(e))) / 2.0;
                for (const std::int64_t at : {tone.Start + j, tone.Start + tone.Length - 1 - j}) {
                    expected[static_cast<std::size_t>(at)] =
                        static_cast<std::int16_t>(std::lround(samples[static_cast<std::size_t>(at)] * gain));
                }
            }
        }
        const SignalLayout layout{plan.Tones, {}, 700, 662};
        SoundRandom random;
        EdgeShaping(edge).Apply(samples, layout, random);
        EXPECT_EQ(samples, expected);
    }
}

}  // namespace
}  // namespace rivek
