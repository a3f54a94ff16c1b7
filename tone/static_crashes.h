// SPDX-License-Identifier: GPL-3.0-or-later
// Static crashes (QRN), a step of the band: lightning near and far, as on
// a summer evening. At level L (1..10):
// - crashes come at random moments, on average 0.25 L a second (a Poisson
//   process, begun a second before the image so that one may already be
//   dying away when it starts);
// - each crash's peak is drawn evenly in decibels over 10 dB, from
//   4L - 30 to 4L - 20 dB relative to the wanted signal: its power in the
//   reference bandwidth (tone/noise.h) over its loudest 5 ms, over the
//   tone's. Level 5 reaches the signal's level, level 10 crashes 10 to
//   20 dB over it; a narrower filter lets less of a crash through, as it
//   does the noise:
//     level          1    2    3    4    5    6    7    8    9   10
//     peaks [dB]   -26  -22  -18  -14  -10   -6   -2   +2   +6  +10
//       up to      -16  -12   -8   -4    0   +4   +8  +12  +16  +20
// - a crash lasts from 5 ms to 1 s, evenly in the logarithm: impulses and
//   bursts;
// - it is made of strokes, each a burst of white noise that starts at once
//   and dies away exponentially, its amplitude falling by e in 2 to 20 ms:
//   the first stroke at the crash's start and peak level (over its first
//   5 ms), and one more for every whole 40 ms of its length, at random
//   moments within it, each up to 12 dB weaker than the peak: a long crash
//   is a burst of them.
// The receiver's filter turns each stroke into the ringing crack of a crash
// in a CW filter; its AGC turns the sound down under the loudest ones,
// keeping them below full scale and the signal as far beneath them.
#pragma once

#include <cstdint>

#include "tone/band_step.h"

namespace rivek {

class StaticCrashes final : public BandStep {
public:
    // L of 1..10 (below 1 counts as 1).
    explicit StaticCrashes(std::int32_t level);
    std::string_view Identity() const override { return "qrn"; }
    void Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const override;

private:
    std::int32_t level_;
};

}  // namespace rivek
