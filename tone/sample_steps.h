// SPDX-License-Identifier: GPL-3.0-or-later
// The third stage of a tone image: the sound options as steps over the
// samples as keyed. Each step is told where the key is down and where each
// character ends, and draws what it needs at random from a generator of
// its own, seeded from the trial and the step's name, so that the same
// trial sounds the same again whatever else is on.
//
// Adding a step: a class of its own derived from SampleStep
// (tone/sample_step.h; its own files, as tone/edge_shaping), its setting
// in WaveOptions (off by default), one line in SampleSteps(), and its
// tests. With every option off there is no step, and the samples
// are the keying's own. What the band adds on the way to the listener
// (noise, fading, static, other stations) are steps over the signal on the
// air instead (tone/band_steps.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tone/sample_step.h"
#include "tone/wave_options.h"

namespace rivek {

// The steps that `options` turn on, in the order they run.
std::vector<std::unique_ptr<const SampleStep>> SampleSteps(const WaveOptions& options);

// Runs the steps in order. Each gets a generator of its own,
// StepRandom(seed, its Identity()), `seed` being the trial's, so that its
// draws depend neither on the steps before it nor on which others are on.
void ApplySteps(std::span<const std::unique_ptr<const SampleStep>> steps, std::span<std::int16_t> samples,
                const SignalLayout& layout, std::uint64_t seed);

}  // namespace rivek
