// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/noise.h"

#include <algorithm>
#include <cmath>

#include "tone/band_conditions.h"
#include "tone/fast_bits.h"

namespace rivek {
namespace {

// Four 16-bit uniform numbers, each 0..65535 of variance (65536^2 - 1) / 12,
// summed: mean 4 * 65535 / 2, standard deviation sqrt((65536^2 - 1) / 3).
constexpr double kSumMean = 2.0 * 65535.0;
const double kSumDeviation = std::sqrt((65536.0 * 65536.0 - 1.0) / 3.0);

double SumOfFour(std::uint64_t bits) {
    const std::uint64_t sum = (bits & 0xFFFF) + (bits >> 16 & 0xFFFF) + (bits >> 32 & 0xFFFF) + (bits >> 48);
    return static_cast<double>(sum) - kSumMean;
}


}  // namespace

Noise::Noise(double snrDb, std::int32_t bandwidthHz) {
    BandConditions limits;
    limits.snrDb = snrDb;
    limits.bandwidthHz = bandwidthHz;
    limits = LimitedToRanges(limits);
    partDeviation_ = std::sqrt(VarianceFor(std::pow(10.0, -limits.snrDb / 10.0), limits.bandwidthHz) / 2.0);
}

double Noise::VarianceFor(double powerRelativeToTone, std::int32_t bandwidthHz) {
    return kSampleRateHz * powerRelativeToTone / bandwidthHz;
}

void Noise::AddWhite(std::span<AirSample> air, double partDeviation, SoundRandom& random) {
    const auto scale = static_cast<float>(partDeviation / kSumDeviation);
    FastBits bits(random);
    for (AirSample& sample : air) {
        const auto re = static_cast<float>(SumOfFour(bits()));
        const auto im = static_cast<float>(SumOfFour(bits()));
        sample += AirSample(re * scale, im * scale);
    }
}

void Noise::Apply(std::span<AirSample> air, const SignalLayout&, SoundRandom& random) const {
    AddWhite(air, partDeviation_, random);
}

}  // namespace rivek
