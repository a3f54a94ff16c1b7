// SPDX-License-Identifier: GPL-3.0-or-later
// Static crashes (QRN), a step of the band: lightning near and far, as on
// a summer evening. At level L (1..10):
// - crashes come at random moments, on average 0.25 L a second (a Poisson
//   process, begun a second before the image so that one may already be
//   dying away when it starts);
// - each crash's peak level is drawn evenly in decibels over 40 dB, from
//   2L - 50 to 2L - 10 dB relative to the wanted signal: its power in the
//   reference bandwidth at its loudest, over the tone's (tone/noise.h), so
//   that a narrower filter lets less of it through, as it does the noise;
// - a crash lasts from 5 ms to 1 s, evenly in the logarithm: impulses and
//   bursts;
// - it is made of strokes, each a burst of white noise that starts at once
//   and dies away exponentially, its amplitude falling by e in 2 to 20 ms:
//   the first stroke at the crash's start and peak level, and one more for
//   every whole 40 ms of its length, at random moments within it, each up
//   to 12 dB weaker than the peak.
// The receiver's filter turns each stroke into the ringing crack of a crash
// in a CW filter; its limiter holds the loudest ones below full scale.
#pragma once

#include <cstdint>

#include "tone/band_steps.h"

namespace rivek {

class StaticCrashes final : public BandStep {
public:
    // L of 1..10, limited to its range.
    explicit StaticCrashes(std::int32_t level);
    std::string_view Identity() const override { return "qrn"; }
    void Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const override;

private:
    std::int32_t level_;
};

}  // namespace rivek
