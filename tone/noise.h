// SPDX-License-Identifier: GPL-3.0-or-later
// Noise, a step of the band: white noise on the air, as much as makes the
// signal-to-noise ratio in the receiver's bandwidth B what it is set to
// (tone/band_conditions.h):
//   SNR = P_s / (N0 B)
// On the air the tone has power 1/2 after the detector (an envelope of 1),
// and noise of complex variance s^2 a sample gives N0 = s^2 / (2 * 11025)
// per Hz there, so
//   s^2 = 11025 / (B * SNR)          (SNR as a power ratio)
// The receiver's filter, whose noise bandwidth is B, then lets through
// N0 B = P_s / SNR, and shapes the noise as it shapes everything.
//
// Each part of each sample is the sum of four uniform numbers (16 bits of
// one draw each, from a fast generator seeded from the step's,
// tone/fast_bits.h), scaled to variance s^2 / 2: white, and Gaussian once the
// filter has summed dozens of them (all but the widest bandwidth average
// over more than 20 samples), at a fraction of the cost of exact Gaussian
// draws, for every sample of a minute of sound.
#pragma once

#include <cstdint>

#include "tone/band_steps.h"

namespace rivek {

class Noise final : public BandStep {
public:
    // SNR [dB] and B [Hz] limited to their ranges.
    Noise(double snrDb, std::int32_t bandwidthHz);
    std::string_view Identity() const override { return "noise"; }
    void Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const override;

    // s^2, the complex variance of a sample, for a power relative to the
    // tone's (1 for noise as strong as the tone) in B Hz.
    static double VarianceFor(double powerRelativeToTone, std::int32_t bandwidthHz);

    // Adds noise of standard deviation `partDeviation` in each part to
    // every sample of `air` (the parts of the sum-of-four rule above).
    static void AddWhite(std::span<AirSample> air, double partDeviation, SoundRandom& random);

private:
    double partDeviation_;  // s / sqrt(2)
};

}  // namespace rivek
