// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/sample_steps.h"

#include "tone/edge_shaping.h"

namespace rivek {
namespace {

// The trial's seed and a step's place mixed into one number (SplitMix64's
// finaliser over the seed advanced by the golden ratio once per place), so
// that neighbouring seeds and places give unrelated generators.
std::uint64_t StepSeed(std::uint64_t seed, std::size_t place) {
    std::uint64_t z = seed + 0x9E3779B97F4A7C15u * (static_cast<std::uint64_t>(place) + 1);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
}

}  // namespace

std::vector<std::unique_ptr<const SampleStep>> SampleSteps(const WaveOptions& options) {
    std::vector<std::unique_ptr<const SampleStep>> steps;
    if (const std::int32_t edge = ComputeEdgeSamples(options.riseTimeMs); edge > 0) {
        steps.push_back(std::make_unique<EdgeShaping>(edge));
    }
    return steps;
}

void ApplySteps(std::span<const std::unique_ptr<const SampleStep>> steps, std::span<std::int16_t> samples,
                const SignalLayout& layout, std::uint64_t seed) {
    for (std::size_t i = 0; i < steps.size(); ++i) {
        SoundRandom random(StepSeed(seed, i));
        steps[i]->Apply(samples, layout, random);
    }
}

}  // namespace rivek
