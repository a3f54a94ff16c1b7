// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/noise.h"

#include <algorithm>
#include <cmath>

#include "tone/band_conditions.h"

namespace rivek {
namespace {

// Four 16-bit uniform numbers, each 0..65535 of variance (65536^2 - 1) / 12,
// summed: standard deviation sqrt((65536^2 - 1) / 3).
const double kSumDeviation = std::sqrt((65536.0 * 65536.0 - 1.0) / 3.0);

// The sum less its mean, a whole number within 2^18, which a float holds
// exactly.
float SumOfFour(std::uint64_t bits) {
    const auto sum = static_cast<std::int32_t>((bits & 0xFFFF) + (bits >> 16 & 0xFFFF) + (bits >> 32 & 0xFFFF) +
                                               (bits >> 48));
    return static_cast<float>(sum - 2 * 65535);
}

}  // namespace

void Noise::Draws::AddNext(std::span<const AirSample> air, std::span<AirSample> to) {
    // Drawn a block at a time, then made into samples by a loop that the
    // compiler runs over several at once: only the draws stay one by one,
    // from a generator kept apart from the block, so that its state stays
    // in registers. A sample's parts are its real and imaginary floats in
    // that order.
    FastBits bits = bits_;
    constexpr std::size_t kBlock = 256;
    std::uint64_t draws[2 * kBlock];
    const float* const parts = reinterpret_cast<const float*>(air.data());
    float* const sums = reinterpret_cast<float*>(to.data());
    for (std::size_t from = 0; from < air.size(); from += kBlock) {
        const std::size_t count = 2 * std::min(kBlock, air.size() - from);
        for (std::size_t i = 0; i < count; ++i) draws[i] = bits();
        const float* const in = parts + 2 * from;
        float* const out = sums + 2 * from;
        for (std::size_t i = 0; i < count; ++i) out[i] = in[i] + SumOfFour(draws[i]) * scale_;
    }
    bits_ = bits;
}

Noise::Noise(double snrDb) {
    const double partDeviation = std::sqrt(VarianceFor(std::pow(10.0, -snrDb / 10.0)) / 2.0);
    scale_ = static_cast<float>(partDeviation / kSumDeviation);
}

double Noise::VarianceFor(double powerRelativeToTone) {
    return kSampleRateHz * powerRelativeToTone / kSnrReferenceHz;
}

}  // namespace rivek
