// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver the learner listens through when something of the band is
// on: a filter centred on the wanted signal's pitch, a detector, a steady
// level and an AGC, turning the air (tone/band_steps.h) into 16-bit
// samples.
// Everything on the air passes it alike, the wanted signal too: a narrow
// filter softens the keying's edges and makes them ring a little, and
// keeps out noise and other stations beyond its passband, as a real one.
//
// The filter: a 4th-order Butterworth low-pass on the air's envelope, by
// the bilinear transform, with its cut-off at
//   fc = B / 2.0523             [Hz]   B the bandwidth (250, 500, 2400)
// so that its noise bandwidth, over both sides of the pitch, is B: to the
// ear a band-pass centred on the pitch, 3 dB down at F - fc and F + fc,
// of power gain
//   1 / (1 + (tan(pi f / 11025) / tan(pi fc / 11025))^8)
// at f Hz from the pitch: about 1 / (1 + (f / fc)^8) near it, falling
// faster far out.
// (2.0523 = 2 (pi/8) / sin(pi/8), the noise bandwidth of a 4th-order
// Butterworth over its cut-off, on both sides.) A passband reaching below
// 0 Hz folds back above it, as below zero beat in a real receiver.
//
// The detector: y(k) = Re{w(k + D) e^(i 2 pi F k / 11025)}, w the filter's
// output and D its delay at the centre in whole samples, taken back so that
// tones stay where the keying plan puts them.
//
// The level: the band's steady sound, the tone while the key is down with
// the noise, is as loud as a tone of amplitude 15000 (6 dB below the plain
// image's 30000, room for fading peaks and other stations):
//   K = 15000 / sqrt(1 + B / (Bref SNR))   (SNR as a power ratio, in the
//                                           reference bandwidth Bref; 0
//                                           without noise)
//   sample = Round(g * K * y)
// g the gain of the receiver's AGC (tone/receiver_agc.h): 1 while the
// envelope |K w| stays within 0.9 of full scale; below 1 around a louder
// moment (a crash, a strong station, a fading peak), which it holds to
// 0.9 of full scale, turning everything down alike and back up after it.
// No sample is bent, so nothing sounds outside the filter.
#pragma once

#include <cstdint>
#include <span>

#include "tone/band_conditions.h"
#include "tone/band_step.h"
#include "tone/noise.h"

namespace rivek {

class Receiver {
public:
    // Tuned to `frequencyHz` (limited to 100..5000), with the bandwidth and
    // the noise of `conditions`, within their ranges (LimitedToRanges).
    Receiver(std::int32_t frequencyHz, const BandConditions& conditions);

    // Writes the samples of the air, one for each of its samples.
    void Listen(std::span<const AirSample> air, std::span<std::int16_t> samples) const;
    // The same with the band's noise: each sample of the air with the next
    // of `noise` added (Noise::Draws::AddNext).
    void Listen(std::span<const AirSample> air, Noise::Draws& noise, std::span<std::int16_t> samples) const;

    double CutoffHz() const { return cutoffHz_; }
    // D, the filter's delay at the pitch [samples].
    std::int32_t DelaySamples() const { return delaySamples_; }
    // K, the wanted tone's amplitude at the output while the key is down.
    double ToneAmplitude() const { return level_; }

    // One section of the filter, normalised so that a0 = 1.
    struct Biquad {
        double B0, B1, B2, A1, A2;
    };

private:
    template <bool kWithNoise>
    void Hear(std::span<const AirSample> air, Noise::Draws* noise, std::span<std::int16_t> samples) const;

    std::int32_t frequencyHz_;
    double cutoffHz_;
    Biquad sections_[2];
    std::int32_t delaySamples_;
    double level_;
};

}  // namespace rivek
