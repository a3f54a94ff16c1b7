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

#include <cstdint>
#include <span>

#include "tone/sample_steps.h"

namespace rivek {

class EdgeShaping final : public SampleStep {
public:
    // R of 1 to 110 samples.
    explicit EdgeShaping(std::int32_t edgeSamples);
    void Apply(std::span<std::int16_t> samples, const SignalLayout& layout, SoundRandom& random) const override;

private:
    std::int32_t edgeSamples_;
};

}  // namespace rivek
