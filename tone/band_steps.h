// SPDX-License-Identifier: GPL-3.0-or-later
// The band: the stage of a tone image, in place of the samples as keyed
// and their steps, when something of the band is on (OnTheAir in
// tone/band_conditions.h). The wanted signal goes on the air, the band's
// steps change it and add to it (fading, other stations, static), and the
// receiver the learner listens through adds the noise and turns the air
// into the image's samples (tone/receiver.h).
//
// The air is the signal as the receiver's filter sees it, before the
// detector: the complex envelope of everything around the wanted signal,
// one complex number per sample, frequency 0 at the wanted pitch F. A
// component at offset f sounds at F + f. Its scale is the wanted tone's:
// an envelope of magnitude 1 is a tone as loud as the wanted signal's
// while the key is down (30000 in the plain image), of power 1/2 after the
// detector.
//
// The wanted signal on the air: each tone of the plan as an envelope of 1,
// with the raised-cosine edges of tone shaping (tone/edge_shaping.h) at the
// options' rise time, and the phase at which the tone synthesis starts it
// (tone/tone_synthesis.h), so that with nothing added and an unbounded
// filter the detector would give back the plain tone. Only the keying
// plan and the rise time reach the air, not the samples of other steps.
//
// Adding a condition of the band: a class of its own derived from
// BandStep, its setting in BandConditions, one line in BandSteps(), its
// tests.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "tone/sample_steps.h"
#include "tone/sound_random.h"
#include "tone/wave_options.h"

namespace rivek {

using AirSample = std::complex<float>;

class BandStep {
public:
    virtual ~BandStep() = default;
    // The step's name, which seeds its generator (see SampleStep).
    virtual std::string_view Identity() const = 0;
    // Changes the air in place: the layout is the wanted signal's.
    virtual void Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const = 0;
};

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
