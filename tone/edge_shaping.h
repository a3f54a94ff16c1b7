// SPDX-License-Identifier: GPL-3.0-or-later
// Tone shaping, a sample step: every tone rises and falls along a raised
// cosine, inside its own length, so element lengths and timing stay as
// they are. With R edge samples (tone/wave_options.h), in a tone of L
// samples each edge lasts e = min(R, L div 2) samples; the j-th sample
// counted from either end of the tone (j = 0 .. e - 1) becomes
//   lround(x * g(j)),   g(j) = (1 - cos(pi * (j + 1/2) / e)) / 2,
// where x is the sample beneath, in double, rounded half away from zero.
// g(j) + g(e - 1 - j) = 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "tone/sample_step.h"

namespace rivek {

inline constexpr std::size_t kMaxEdgeSamples = 110;  // R at 10 ms

// The gains g(j) of the edges of tones of any length, for whatever shapes
// a tone this way (this step; the signal on the air, tone/band_steps.h).
class ToneEdges {
public:
    // R of 0 (hard keying: no edge) to 110 samples.
    explicit ToneEdges(std::int32_t edgeSamples);
    // g(0) .. g(e - 1) for a tone of `toneLength` samples: e of them. Valid
    // until the next call.
    std::span<const double> For(std::int64_t toneLength);

private:
    using Gains = std::array<double, kMaxEdgeSamples>;
    std::int64_t edgeSamples_;
    Gains full_{};
    // Nearly every tone has the full edge; the gains of a shorter one (a
    // tone shorter than two edges) are computed for it alone.
    Gains shorter_{};
    std::int64_t shorterEdge_ = 0;
};

class EdgeShaping final : public SampleStep {
public:
    // R of 1 to 110 samples.
    explicit EdgeShaping(std::int32_t edgeSamples);
    std::string_view Identity() const override { return "tone shaping"; }
    void Apply(std::span<std::int16_t> samples, const SignalLayout& layout, SoundRandom& random) const override;

private:
    std::int32_t edgeSamples_;
};

}  // namespace rivek
