// SPDX-License-Identifier: GPL-3.0-or-later
// The second stage of a tone image: the samples of a keying plan. Also what
// anything else that sounds a tone of its own builds on (another station at
// another pitch and speed: its own timing list, its own plan, its own
// samples, mixed in by a sample step).
//
// Tone sample k (from 1) of every tone is
//   v(k) = Round(30000 * sin(2 pi F k / 11025))    F [Hz], whole
// Every tone starts again at v(1); the key up is digital silence. v(k)
// depends only on (F * k) mod 11025, so one table of 11025 values serves
// every pitch.
#pragma once

#include <cstdint>
#include <span>

#include "tone/keying_plan.h"

namespace rivek {

inline constexpr std::int32_t kToneAmplitude = 30000;

// v(first), v(first + 1), ... into `out`, one per sample, at a whole
// frequency of 1 to 11024 Hz (others are taken modulo 11025). first >= 0.
void WriteTone(std::span<std::int16_t> out, std::int32_t frequencyHz, std::int64_t first);

// Every sample of a plan: each tone v(1) .. v(length) where the plan puts
// it, silence everywhere else. `out` holds plan.TotalSamples samples.
void SynthesizeKeying(std::span<std::int16_t> out, const KeyingPlan& plan, std::int32_t frequencyHz);

// The same, for a buffer whose samples from `silentFrom` on are 0 already
// (one that has just grown): silence there is not written again.
void SynthesizeKeying(std::span<std::int16_t> out, const KeyingPlan& plan, std::int32_t frequencyHz,
                      std::int64_t silentFrom);

}  // namespace rivek
