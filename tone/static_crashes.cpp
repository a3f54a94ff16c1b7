// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/static_crashes.h"

#include <algorithm>
#include <cmath>

#include "tone/fast_bits.h"
#include "tone/noise.h"

namespace rivek {
namespace {

constexpr double kCrashesPerSecondPerLevel = 0.25;
// The loudest crash of level L peaks at 4 L - 20 dB, the quietest 10 dB
// below that.
constexpr double kTopDbPerLevel = 4;
constexpr double kTopDbAtLevel0 = -20;
constexpr double kLevelRangeDb = 10;
// [s] the window a peak is measured over.
constexpr double kPeakWindowS = 0.005;
constexpr double kShortestCrashS = 0.005;
constexpr double kLongestCrashS = 1.0;
constexpr double kSecondsPerStroke = 0.040;
constexpr double kStrokeSpreadDb = 12;
constexpr double kShortestDecayS = 0.002;
constexpr double kLongestDecayS = 0.020;
// A stroke is followed until it has fallen by e^5, 43 dB.
constexpr double kDecaysFollowed = 5;

// Four 16-bit uniform numbers summed and centred (as the noise makes its
// samples); times kPartScale, of deviation 1.
const float kPartScale = static_cast<float>(1.0 / std::sqrt((65536.0 * 65536.0 - 1.0) / 3.0));
// The sum less its mean lies within 2^18: as a 32-bit number, which the
// processor turns into floats several at once, it is the same float.
float NoisePart(std::uint64_t bits) {
    const auto sum = static_cast<std::int32_t>((bits & 0xFFFF) + (bits >> 16 & 0xFFFF) + (bits >> 32 & 0xFFFF) +
                                               (bits >> 48));
    return static_cast<float>(sum - 2 * 65535);
}

// Adds one stroke from sample `start` (which may lie before the air),
// `levelDb` over its first 5 ms, its amplitude falling by e every
// `decaySamples` d. Its power falls by e every d / 2, so over the first
// T = 5 ms it is on average
//   P0 (d / 2T) (1 - e^(-2T / d))
// of its power P0 at the start, which is set so that this is the level.
void AddStroke(std::span<AirSample> air, double start, double levelDb, double decaySamples, FastBits& random) {
    const double window = kPeakWindowS * kSampleRateHz;
    const double share = decaySamples / (2.0 * window) * (1.0 - std::exp(-2.0 * window / decaySamples));
    const double partDeviation = std::sqrt(Noise::VarianceFor(std::pow(10.0, levelDb / 10.0) / share) / 2.0);
    const auto first = static_cast<std::int64_t>(std::ceil(start));
    const auto end = std::min(static_cast<std::int64_t>(air.size()),
                              first + static_cast<std::int64_t>(std::ceil(kDecaysFollowed * decaySamples)));
    const double fall = std::exp(-1.0 / decaySamples);
    double amplitude = partDeviation * std::exp(-(static_cast<double>(first) - start) / decaySamples);
    std::int64_t k = first;
    if (k < 0) {
        amplitude *= std::pow(fall, static_cast<double>(-k));
        k = 0;
    }
    // A block at a time: the draws and the amplitudes first, each one by
    // one as it must be, side by side; then the samples, by a loop that the
    // compiler runs over several at once. The generator is kept apart from
    // the blocks, so that its state stays in registers.
    FastBits bits = random;
    constexpr std::int64_t kBlock = 128;
    std::uint64_t draws[2 * kBlock];
    float scales[kBlock];
    for (; k < end; k += kBlock) {
        const std::int64_t n = std::min(kBlock, end - k);
        for (std::int64_t i = 0; i < n; ++i) {
            scales[i] = static_cast<float>(amplitude) * kPartScale;
            amplitude *= fall;
            draws[2 * i] = bits();
            draws[2 * i + 1] = bits();
        }
        AirSample* const out = air.data() + k;
        for (std::int64_t i = 0; i < n; ++i) {
            out[i] += AirSample(NoisePart(draws[2 * i]) * scales[i], NoisePart(draws[2 * i + 1]) * scales[i]);
        }
    }
    random = bits;
}

}  // namespace

StaticCrashes::StaticCrashes(std::int32_t level) {
    level_ = std::max(level, 1);
}

void StaticCrashes::Apply(std::span<AirSample> air, const SignalLayout&, SoundRandom& random) const {
    const double perSample = kCrashesPerSecondPerLevel * level_ / kSampleRateHz;  // crashes a sample
    const double topDb = kTopDbPerLevel * level_ + kTopDbAtLevel0;
    // The strokes' noise, sample by sample, from a generator of its own.
    FastBits noise(random);
    const auto samples = static_cast<double>(air.size());
    // The waits between crashes are exponential: -ln(1 - u) / rate.
    for (double at = -kSampleRateHz;;) {
        at += -std::log(1.0 - Uniform01(random)) / perSample;
        if (at >= samples) break;
        const double peakDb = topDb - kLevelRangeDb * Uniform01(random);
        const double seconds = kShortestCrashS * std::pow(kLongestCrashS / kShortestCrashS, Uniform01(random));
        const double length = seconds * kSampleRateHz;
        const auto strokes = 1 + static_cast<std::int64_t>(seconds / kSecondsPerStroke);
        for (std::int64_t i = 0; i < strokes; ++i) {
            const double start = i == 0 ? at : at + length * Uniform01(random);
            const double levelDb = i == 0 ? peakDb : peakDb - kStrokeSpreadDb * Uniform01(random);
            const double decay = UniformIn(random, kShortestDecayS, kLongestDecayS) * kSampleRateHz;
            AddStroke(air, start, levelDb, decay, noise);
        }
    }
}

}  // namespace rivek
