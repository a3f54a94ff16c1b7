// SPDX-License-Identifier: GPL-3.0-or-later
// The tone image builder: a timing list becomes a complete RIFF WAVE image
// of 16-bit mono PCM at 11025 samples per second (tone/wave_stream.h).
//
// A build runs in stages:
//   1. the timing list in units becomes a keying plan in samples, with the
//      unit's length, Farnsworth spacing and the fist (tone/keying_plan.h);
//   2. the plan becomes samples: tones where the key is down, silence
//      elsewhere (tone/tone_synthesis.h);
//   3. the sound options run over the samples as steps, tone shaping among
//      them (tone/sample_steps.h);
//      or, with something of the band on, 2 and 3 are the band instead:
//      the plan's signal on the air, noise, fading, static and other
//      stations, and the receiver that gives the samples
//      (tone/band_steps.h);
//   4. the header is written in front, last, with the count of samples.
// The numbers it is made from are in tone/wave_options.h.
//
// Image layout (little-endian): "RIFF", 36 + 2N, "WAVE", "fmt ", 16, 1 (PCM),
// 1 channel, 11025 [samples/s], 22050 [bytes/s], 2 [bytes/frame], 16 [bits],
// "data", 2N, then the N samples: 44 + 2N bytes in all.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "tone/keying_plan.h"
#include "tone/wave_options.h"
#include "tone/wave_stream.h"

namespace rivek {

// The size in bytes, 44 + 2N, of the image that BuildWave would make (with
// the fist on, the one of that seed: the hand lays the tones out). Throws
// std::invalid_argument for a negative length in the list, and
// std::length_error when N would exceed kMaxWaveSamples.
std::size_t WaveImageSize(std::span<const std::int16_t> durations, std::int32_t frequencyHz,
                          std::int32_t speedParis);
std::size_t WaveImageSize(std::span<const std::int16_t> durations, std::int32_t frequencyHz,
                          std::int32_t speedParis, const WaveOptions& options, std::uint64_t seed = 0);

// The 44 header bytes of an image of `sampleCount` samples (0 to
// kMaxWaveSamples; values outside are limited to that range), for writers
// that stream the samples after it.
std::array<std::uint8_t, kWaveHeaderBytes> WaveHeader(std::int64_t sampleCount);

// Replaces the content of `stream` with the image of `durations` (a timing
// list, gaps at even indices, tones at odd ones; each entry contributes
// entry * U samples) at the given frequency and speed. The caller must have
// stopped any playback of the previous image first. The stream keeps its
// capacity from build to build; it is sized once per build.
// On the errors of WaveImageSize the stream is left as it was.
void BuildWave(WaveStream& stream, std::span<const std::int16_t> durations,
               std::int32_t frequencyHz, std::int32_t speedParis);

// The same with the options, whatever they draw drawn from the trial's
// `seed` (as PlanKeying and the BuildWave below); with WaveOptions{} the
// very same image, whatever the seed.
void BuildWave(WaveStream& stream, std::span<const std::int16_t> durations,
               std::int32_t frequencyHz, std::int32_t speedParis, const WaveOptions& options,
               std::uint64_t seed = 0);

// Stages 2 to 4 for a plan made by PlanKeying (at `frequencyHz` and with
// `options`, and the same seed), whose tones the caller may keep to know
// where each character ended. `seed`, the trial's, seeds the steps that
// draw at random; with none of them on it changes nothing. The same plan,
// options and seed give the same image, byte for byte.
void BuildWave(WaveStream& stream, const KeyingPlan& plan, std::int32_t frequencyHz, const WaveOptions& options,
               std::uint64_t seed);

// An image whose samples are made elsewhere (several stations on the air,
// say): `stream` is sized to `sampleCount` samples, all 0, `write` fills
// them, and the header goes in front last. Throws std::length_error when
// sampleCount is negative or exceeds kMaxWaveSamples, leaving the stream
// as it was.
void BuildWave(WaveStream& stream, std::int64_t sampleCount,
               const std::function<void(std::span<std::int16_t> samples)>& write);

}  // namespace rivek
