// SPDX-License-Identifier: GPL-3.0-or-later
// Samples at one rate made samples at another, for the synthesizer's voice
// (22050 Hz for espeak-ng's) in practice audio at the images' 11025 Hz.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rivek {

// `samples` at `fromHz` as they sound at `toHz`: band-limited
// interpolation (a Blackman-windowed sinc, 16 zero crossings a side) with
// its cut at 95 % of the lower rate's half, so that nothing above the new
// rate's half folds back. Gives floor(size * toHz / fromHz) samples,
// rounded and held to the 16-bit range; the same samples when the rates
// are equal. Both rates are positive.
std::vector<std::int16_t> Resample(std::span<const std::int16_t> samples, int fromHz, int toHz);

}  // namespace rivek
