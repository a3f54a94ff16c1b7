// SPDX-License-Identifier: GPL-3.0-or-later
// Noise, the last condition of the band: white noise on the air, as much
// as makes the signal-to-noise ratio in the reference bandwidth Bref
// (500 Hz, tone/band_conditions.h) what it is set to:
//   SNR = P_s / (N0 Bref)
// On the air the tone has power 1/2 after the detector (an envelope of 1),
// and noise of complex variance s^2 a sample gives N0 = s^2 / (2 * 11025)
// per Hz there, so
//   s^2 = 11025 / (Bref * SNR)       (SNR as a power ratio)
// The noise on the air is the same whatever the filter; a filter of noise
// bandwidth B lets through N0 B = P_s B / (Bref SNR) of it, and shapes it
// as it shapes everything.
//
// Each part of each sample is the sum of four uniform numbers (16 bits of
// one draw each, from a fast generator seeded from the noise's own,
// tone/fast_bits.h), scaled to variance s^2 / 2: white, and Gaussian once the
// filter has summed dozens of them (all but the widest bandwidth average
// over more than 20 samples), at a fraction of the cost of exact Gaussian
// draws, for every sample of a minute of sound.
//
// The noise joins the air last, after every step of the band: the receiver
// adds it as it listens, sample by sample, so that drawing it runs in the
// shadow of the receiver's filter, which waits on its own last outputs.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tone/band_step.h"
#include "tone/fast_bits.h"

namespace rivek {

class Noise {
public:
    // The name of its generator (tone/sound_random.h).
    static constexpr std::string_view kIdentity = "noise";

    // SNR [dB] in the reference bandwidth, within its range (tone/band_conditions.h).
    explicit Noise(double snrDb);

    // s^2, the complex variance of a sample, for a power relative to the
    // tone's (1 for noise as strong as the tone) in the reference
    // bandwidth.
    static double VarianceFor(double powerRelativeToTone);

    // The noise's samples one after the other, from the first sample of
    // the air on: the receiver adds them to the air a stretch at a time as
    // it listens (tone/receiver.h), so that the noise costs no pass of its
    // own.
    class Draws {
    public:
        Draws(float scale, SoundRandom& random) : scale_(scale), bits_(random) {}
        // Writes to `to` (as long as `air`) each sample of `air` with the
        // next sample of noise added: each sample's real part from one
        // draw, then its imaginary part from the next.
        void AddNext(std::span<const AirSample> air, std::span<AirSample> to);

    private:
        float scale_;  // s / sqrt(2) over the sum's deviation
        FastBits bits_;
    };
    // The draws of an image whose noise draws from `random`
    // (StepRandom(seed, kIdentity)).
    Draws Start(SoundRandom& random) const { return Draws(scale_, random); }

private:
    float scale_;
};

}  // namespace rivek
