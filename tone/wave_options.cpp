// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/wave_options.h"

#include <algorithm>

#include "settings/setting_values.h"

namespace rivek {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;
// Seconds in a PARIS word [s * chars/min]: 50 units of 6/S seconds.
constexpr std::int64_t kParisWordSecondsTimesSpeed = 300;
constexpr std::int64_t kParisSpacingUnits = 19;

// a / b rounded to the nearest integer, ties to even, exactly: with
// q = a div b and r = a mod b the result is q + 1 if 2r > b, or if 2r = b
// and q is odd; otherwise q. (Floating point would need care at the ties
// 2.5 and 220.5 that the fields' ranges do reach.)
constexpr std::int64_t RoundQuotient(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    const std::int64_t r = a % b;
    return (2 * r > b || (2 * r == b && q % 2 == 1)) ? q + 1 : q;
}

constexpr UnitLength UnitLengthOf(std::int64_t frequencyHz, std::int64_t speedParis) {
    // A unit lasts 6/S seconds, i.e. 6F/S periods, rounded to whole periods;
    // P periods last 11025 P / F samples, rounded to whole samples.
    const std::int64_t periods = RoundQuotient(6 * frequencyHz, speedParis);
    const std::int64_t samples = RoundQuotient(kSampleRateHz * periods, frequencyHz);
    return {static_cast<std::int32_t>(periods), static_cast<std::int32_t>(samples)};
}

// The longest unit over the fields' ranges. Since P <= 6F/S + 1/2,
// U <= 11025 P / F + 1/2 <= 66150/S + 5512.5/F + 1/2: below 2190 for every
// S >= 31, so only S = 30 can exceed that, and the compiler scans it (2248
// samples, at F 103).
constexpr std::int64_t LongestUnit() {
    static_assert(66150 / 31 + 5512 / kMinFrequencyHz + 2 < 2248);
    std::int64_t longest = 0;
    for (std::int64_t f = kMinFrequencyHz; f <= kMaxFrequencyHz; ++f) {
        longest = std::max<std::int64_t>(longest, UnitLengthOf(f, kMinSpeedParis).SamplesPerUnit);
    }
    return longest;
}
static_assert(LongestUnit() == 2248);

// The longest edge, R at 10 ms: Round(11025 * 10 / 1000) = 110 [samples].
static_assert(RoundQuotient(kSampleRateHz * kMaxRiseTimeMs, kMillisecondsPerSecond) == 110);

}  // namespace

WaveOptions LimitedToRanges(WaveOptions options) {
    LimitToRanges(options, SettingRows(options));
    options.Band = LimitedToRanges(options.Band);
    options.Fist = LimitedToRanges(options.Fist);
    return options;
}

std::int32_t LimitFrequency(std::int32_t frequencyHz) {
    return std::clamp(frequencyHz, kMinFrequencyHz, kMaxFrequencyHz);
}

std::int32_t LimitSpeed(std::int32_t speedParis) { return std::clamp(speedParis, kMinSpeedParis, kMaxSpeedParis); }

UnitLength ComputeUnitLength(std::int32_t frequencyHz, std::int32_t speedParis) {
    return UnitLengthOf(LimitFrequency(frequencyHz), LimitSpeed(speedParis));
}

std::int32_t ComputeSpacingExtra(std::int32_t speedParis, std::int32_t effectiveSpeedParis) {
    const std::int64_t s = LimitSpeed(speedParis);
    if (effectiveSpeedParis == 0 || effectiveSpeedParis >= s) return 0;
    const std::int64_t e = LimitSpeed(effectiveSpeedParis);
    // A = 11025 (300/E - 300/S) / 19 = 11025 * 300 (S - E) / (19 E S)
    return static_cast<std::int32_t>(
        RoundQuotient(kSampleRateHz * kParisWordSecondsTimesSpeed * (s - e), kParisSpacingUnits * e * s));
}

std::int64_t SamplesOfMilliseconds(std::int64_t ms) {
    return RoundQuotient(kSampleRateHz * ms, kMillisecondsPerSecond);
}

std::int32_t ComputeEdgeSamples(std::int32_t riseTimeMs) {
    return static_cast<std::int32_t>(SamplesOfMilliseconds(std::clamp(riseTimeMs, 0, kMaxRiseTimeMs)));
}

WaveTiming ComputeWaveTiming(std::int32_t frequencyHz, std::int32_t speedParis, const WaveOptions& options) {
    return {ComputeUnitLength(frequencyHz, speedParis), ComputeSpacingExtra(speedParis, options.EffectiveSpeedParis),
            ComputeEdgeSamples(options.RiseTimeMs)};
}

}  // namespace rivek
