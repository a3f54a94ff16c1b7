// SPDX-License-Identifier: GPL-3.0-or-later
// The band: the stage of a tone image, in place of the samples as keyed
// and their steps, when something of the band is on (OnTheAir in
// tone/band_conditions.h). The wanted signal goes on the air, the band's
// steps change it and add to it (fading, other stations, static), and the
// receiver the learner listens through adds the noise and turns the air
// into the image's samples (tone/receiver.h). What the air is, and the
// step every condition of the band is, tone/band_step.h says.
//
// The wanted signal on the air: each tone of the plan as an envelope of 1,
// with the raised-cosine edges of tone shaping (tone/edge_shaping.h) at the
// options' rise time, and the phase at which the tone synthesis starts it
// (tone/tone_synthesis.h), so that with nothing added and an unbounded
// filter the detector would give back the plain tone. Only the keying
// plan and the rise time reach the air, not the samples of other steps.
//
// Adding a condition of the band: a class of its own derived from
// BandStep (tone/band_step.h), its setting in BandConditions, one line in
// PathSteps() or JoiningSteps(), its tests.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "tone/band_step.h"
#include "tone/wave_options.h"

namespace rivek {

// Everything here takes the band's conditions within their ranges, as
// BuildWave (tone/wave_builder.h) hands them on once it has limited them
// (LimitedToRanges); none limits them again.
//
// The steps of the band that `options` turn on, in the order they run:
// what happens to the wanted signal on its way (fading, flutter) first,
// then what joins it (other stations, static). The noise joins last, in
// the receiver (tone/noise.h).
std::vector<std::unique_ptr<const BandStep>> BandSteps(const WaveOptions& options);

// The same, the steps on the wanted signal's way alone (fading, flutter),
// or those that join it alone (other stations, static); the two in turn
// are BandSteps.
std::vector<std::unique_ptr<const BandStep>> PathSteps(const WaveOptions& options);
std::vector<std::unique_ptr<const BandStep>> JoiningSteps(const WaveOptions& options);

// Adds the wanted signal of `layout` to the air, with edges of
// `edgeSamples` (R, 0..110).
void AddWantedSignal(std::span<AirSample> air, const SignalLayout& layout, std::int32_t edgeSamples);

// The whole stage: the wanted signal on the air, the steps in order, each
// with StepRandom(seed, its Identity()), then the receiver, which adds the
// noise, drawn from StepRandom(seed, Noise::kIdentity), and writes every
// sample of `samples` (as many as the air has).
void SoundTheBand(std::span<std::int16_t> samples, const SignalLayout& layout, const WaveOptions& options,
                  std::uint64_t seed);

// The end of that stage, for an air that holds its signals already, each
// faded on its own way as its sender put it there (the callers of a
// pile-up, say): the joining steps in order, each with StepRandom(seed,
// its Identity()), then the receiver with the noise, tuned to
// layout.FrequencyHz. SoundTheBand is the wanted signal and the path steps
// on a fresh air, then this. `air` is changed; `samples` is as long.
void HearTheBand(std::span<std::int16_t> samples, std::span<AirSample> air, const SignalLayout& layout,
                 const WaveOptions& options, std::uint64_t seed);

}  // namespace rivek
