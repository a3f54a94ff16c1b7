// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/sample_steps.h"

#include "tone/edge_shaping.h"

namespace rivek {

std::vector<std::unique_ptr<const SampleStep>> SampleSteps(const WaveOptions& options) {
    std::vector<std::unique_ptr<const SampleStep>> steps;
    // Edge shaping is added only when the rise time gives a positive count of samples, so a zero
    // count adds no step and leaves the keyed samples as they are.
    if (const std::int32_t edge = ComputeEdgeSamples(options.RiseTimeMs); edge > 0) {
        steps.push_back(std::make_unique<EdgeShaping>(edge));
    }
    return steps;
}

void ApplySteps(std::span<const std::unique_ptr<const SampleStep>> steps, std::span<std::int16_t> samples,
                const SignalLayout& layout, std::uint64_t seed) {
    for (const std::unique_ptr<const SampleStep>& step : steps) {
        // The generator is made anew inside the loop rather than once before it, because a shared
        // one would let each step's draws shift with whatever the steps before it had consumed.
        SoundRandom random = StepRandom(seed, step->Identity());
        step->Apply(samples, layout, random);
    }
}

}  // namespace rivek
