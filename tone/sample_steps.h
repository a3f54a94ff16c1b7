// SPDX-License-Identifier: GPL-3.0-or-later
// The third stage of a tone image: the sound options as steps over the
// samples. Each step is told where the key is down and where each
// character ends, and draws what it needs at random from a generator seeded
// from the trial, so that the same trial sounds the same again.
//
// Adding a step: a class of its own (its own files, as tone/edge_shaping),
// its setting in WaveOptions (off by default), one line in SampleSteps(),
// and its tests. With every option off there is no step, and the samples
// are the keying's own.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "tone/keying_plan.h"
#include "tone/wave_options.h"

namespace rivek {

// What a step may know of the signal beneath it.
struct SignalLayout {
    std::span<const KeyDown> tones;               // where the key is down
    std::span<const std::int64_t> characterEnds;  // KeyingPlan::characterEnds
    std::int32_t frequencyHz = 0;                 // F, limited to its range
    std::int32_t samplesPerUnit = 0;              // U at the speed
};

// A step's own generator: mt19937_64, whose sequence the C++ standard
// fixes, seeded with one number made from the trial's seed and the step's
// place, on the first draw (seeding costs more than a step that draws
// nothing should pay). The distributions of the standard library are not
// fixed by the standard, so a step that must sound alike with every library
// makes its own from the raw numbers.
class SoundRandom {
public:
    using result_type = std::mt19937_64::result_type;

    explicit SoundRandom(std::uint64_t seed = 0) : seed_(seed) {}

    static constexpr result_type min() { return std::mt19937_64::min(); }
    static constexpr result_type max() { return std::mt19937_64::max(); }
    result_type operator()() {
        if (!engine_) engine_.emplace(seed_);
        return (*engine_)();
    }

private:
    std::uint64_t seed_;
    std::optional<std::mt19937_64> engine_;
};

class SampleStep {
public:
    virtual ~SampleStep() = default;
    // Changes the samples in place. Runs on the caller's thread; a step
    // keeps nothing from one image to the next.
    virtual void Apply(std::span<std::int16_t> samples, const SignalLayout& layout, SoundRandom& random) const = 0;
};

// The steps that `options` turn on, in the order they run: whatever shapes
// the keyed tone first, then whatever the path to the listener adds.
std::vector<std::unique_ptr<const SampleStep>> SampleSteps(const WaveOptions& options);

// Runs the steps in order. Step number i gets a generator of its own,
// seeded from `seed` (the trial's) and i, so that its draws do not depend
// on what the steps before it drew.
void ApplySteps(std::span<const std::unique_ptr<const SampleStep>> steps, std::span<std::int16_t> samples,
                const SignalLayout& layout, std::uint64_t seed);

}  // namespace rivek
