// SPDX-License-Identifier: GPL-3.0-or-later
// A station keyed on the air beside the wanted signal (tone/band_steps.h):
// its tones as a carrier at an offset from the receiver's pitch, at a
// level and a phase of its own, each tone rising and falling along the
// raised cosine of tone shaping (tone/edge_shaping.h) inside its length.
// Other stations (tone/interference.h) are sounded by it, and so is any
// station that a drill puts on the air at a pitch of its own.
//
// A tone from air sample s, L samples long, adds for k = 0 .. L - 1
//   air[s + k] += A g(k) e^(i (phi + 2 pi f (s + k) / 11025))
// A the amplitude (1: as loud as the wanted signal), f the offset [Hz]
// (the carrier sounds at F + f), phi the carrier's phase at air sample 0
// [rad], g(k) the edges' gain (1 between them). The part of a tone that
// lies before the air's first sample or after its last is left out; the
// rest keeps the gains it has in the whole tone.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "tone/band_step.h"
#include "tone/edge_shaping.h"
#include "tone/keying_plan.h"

namespace rivek {

struct KeyedCarrier {
    double OffsetHz = 0;   // [Hz] f, from the receiver's pitch
    double Amplitude = 1;  // A, on the air's scale
    double Phase = 0;      // [rad] phi, at air sample 0
};

// Adds keyed carriers to an air, keeping the edges' gains of each tone
// length it has met, so that a station's many dots and dashes cost one
// shape each. Used by one thread at a time.
class CarrierKeyer {
public:
    // Edges of `edgeSamples` (R, 0..110) samples.
    explicit CarrierKeyer(std::int32_t edgeSamples) : edges_(edgeSamples) {}

    // Adds the tones of one station, their starts counted from air sample
    // 0 (below 0 or beyond the air: cut as above), each apart from the
    // others and in order.
    void Add(std::span<AirSample> air, std::span<const KeyDown> tones, const KeyedCarrier& carrier);

private:
    // The gain of every sample of a tone `length` samples long.
    const std::vector<double>& ShapeOf(std::int64_t length);

    ToneEdges edges_;
    std::vector<std::pair<std::int64_t, std::vector<double>>> shapes_;
};

}  // namespace rivek
