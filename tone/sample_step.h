// SPDX-License-Identifier: GPL-3.0-or-later
// A step over the samples of a tone image, as each step declares itself
// (tone/edge_shaping.h): what it is told of the signal beneath it, and
// what it does to the samples. The list of the steps that the options turn
// on is tone/sample_steps.h, which includes the steps.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tone/keying_plan.h"
#include "tone/sound_random.h"

namespace rivek {

// What a step may know of the signal beneath it.
struct SignalLayout {
    std::span<const KeyDown> Tones;               // where the key is down
    std::span<const std::int64_t> CharacterEnds;  // KeyingPlan::CharacterEnds
    std::int32_t FrequencyHz = 0;                 // F, limited to its range
    std::int32_t SamplesPerUnit = 0;              // U at the speed
};

class SampleStep {
public:
    virtual ~SampleStep() = default;
    // The step's name, which seeds its generator: a step of its own kind
    // has a name of its own, kept from release to release, so that a
    // trial's seed keeps its sound.
    virtual std::string_view Identity() const = 0;
    // Changes the samples in place. Runs on the caller's thread; a step
    // keeps nothing from one image to the next.
    virtual void Apply(std::span<std::int16_t> samples, const SignalLayout& layout, SoundRandom& random) const = 0;
};

}  // namespace rivek
