// SPDX-License-Identifier: GPL-3.0-or-later
// The lengths a keyer sends, counted in samples of the sound that plays
// them, so that an element lasts exactly its length.
//
// At a speed S [PARIS chars/min] a dot lasts 1200 / (S / 5) = 6000 / S ms,
// so at a sample rate r [Hz] one unit is
//   U = Round(r * 6 / S)                       [samples]
// rounded to nearest, ties to even, in integers. The weight W [%] is the
// share of key-down in a dot and the space after it, which together stay
// two units; a dash gains what a dot gains, and every element is followed
// by the same space:
//   dot   D = Round(2U * W / 100)
//   dash  3U + (D - U)
//   space 2U - D
// W = 50 gives the plain 1, 3 and 1 units.
#pragma once

#include <cstdint>

namespace rivek {

// [Hz] the rate of the sidetone's stream, and so of the keyer's clock.
inline constexpr std::int32_t kSidetoneRateHz = 48000;

struct ElementTiming {
    std::int32_t SampleRateHz = kSidetoneRateHz;
    std::int64_t UnitSamples = 0;   // U
    std::int64_t DotSamples = 0;    // key-down of a dot
    std::int64_t DashSamples = 0;   // key-down of a dash
    std::int64_t SpaceSamples = 0;  // key-up after each element

    friend bool operator==(const ElementTiming&, const ElementTiming&) = default;
};

// The lengths at a rate (8000..192000 Hz), a speed (limited to the speed
// field's 30..300) and a weight (limited to 25..75 %).
ElementTiming ComputeElementTiming(std::int32_t sampleRateHz, std::int32_t speedParis, std::int32_t weightPercent);

// Samples of a time at a rate: Round(us * r / 1e6), for us >= 0.
std::int64_t SamplesOfMicroseconds(std::int64_t us, std::int32_t sampleRateHz);
// The time of a count of samples: Round(samples * 1e6 / r) [us].
std::int64_t MicrosecondsOfSamples(std::int64_t samples, std::int32_t sampleRateHz);

}  // namespace rivek
