// SPDX-License-Identifier: GPL-3.0-or-later
// The receiver's automatic gain control (tone/receiver.h): it keeps the
// band's loudest moments (a static crash, another station stronger than
// the wanted one, a fading peak) below full scale by turning the whole
// sound down while they last and back up after them, as a receiver's AGC
// does, instead of bending the samples, which would sound products far
// outside the filter.
//
// It works on the detector's samples and the envelope |K w| beside them
// (w the filter's complex output, K the steady level), which bounds every
// sample: |y| <= |K w|. With
//   r(k) = min(1, C / |K w(k)|)          C = 0.9 of full scale, 29491
// the gain a sample may have at most, the gain g(k) is
// - held: h(m) = the least r over samples m - 0.1 s .. m + H - 1, so that
//   the gain starts down H samples before a loud moment and hangs for
//   0.1 s after it, as a receiver's hang AGC does for CW: two stations
//   beating in the filter do not make it pump at their difference;
// - released: then the shortfall 1 - g falls by e every 0.1 s (a
//   receiver's fast AGC), and is taken as none once below 10^-5;
// - smoothed by two running means of A samples each, so that the gain
//   falls along an S-shaped curve over H = 2A - 1 samples rather than at
//   once, and its changes stay within some 500 Hz of the tone.
// A = 22 (2 ms), H = 43 (3.9 ms). Each mean over the held and released
// gains of the H samples up to k is at most r(k), so
//   |g(k) y(k)| <= C
// everywhere: no sample passes 0.9 of full scale, whatever is on the air.
// Where r stays 1 the gain is exactly 1 and the samples are the
// detector's, rounded.
//
// The AGC sees the whole image at once (the samples of a band are made
// whole), so its look-ahead costs no delay.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace rivek {

class ReceiverAgc {
public:
    // [samples] A, each running mean's length, and H, the look-ahead.
    static constexpr std::int64_t kMeanSamples = 22;
    static constexpr std::int64_t kLookAheadSamples = 2 * kMeanSamples - 1;
    // C, the envelope the gain holds the sound to.
    static constexpr double kCeiling = 29491;

    // A sample whose envelope passes C: its index and |K w|^2.
    struct Loud {
        std::int64_t Index = 0;
        double EnvelopeSquared = 0;
    };

    // Writes each sample of `detected` (y, at the steady level) times its
    // gain, rounded, to `samples` (as long). `loud` lists, in order, every
    // sample whose envelope passes C; empty, the samples are the
    // detector's.
    static void Apply(std::span<const double> detected, std::span<const Loud> loud, std::span<std::int16_t> samples);
};

}  // namespace rivek
