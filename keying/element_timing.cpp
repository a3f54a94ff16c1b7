// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/element_timing.h"

#include <algorithm>

#include "keying/sending_settings.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

// Round(numerator / denominator), ties to even, for numerator >= 0 and
// denominator > 0.
std::int64_t RoundedQuotient(std::int64_t numerator, std::int64_t denominator) {
    // Rounds from the floor quotient and twice the remainder, so no floating point is needed: 7/2
    // gives quotient 3 with twice 2, a tie on an odd quotient, so 4; 5/2 ties on an even 2 and
    // stays 2.
    const std::int64_t quotient = numerator / denominator;
    const std::int64_t twice = 2 * (numerator % denominator);
    if (twice > denominator || (twice == denominator && quotient % 2 != 0)) return quotient + 1;
    return quotient;
}

}  // namespace

ElementTiming ComputeElementTiming(std::int32_t sampleRateHz, std::int32_t speedParis, std::int32_t weightPercent) {
    ElementTiming timing;
    timing.SampleRateHz = std::clamp(sampleRateHz, 8000, 192000);
    const std::int64_t speed = LimitSpeed(speedParis);
    const std::int64_t weight = std::clamp(weightPercent, kMinWeightPercent, kMaxWeightPercent);
    // At 48000 Hz and speed 100, U = 288000 / 100 = 2880 samples; weight 50 then gives D = 2880,
    // dash 8640 and space 2880.
    timing.UnitSamples = RoundedQuotient(std::int64_t{timing.SampleRateHz} * 6, speed);
    timing.DotSamples = RoundedQuotient(2 * timing.UnitSamples * weight, 100);
    // Dash and space come from D itself, so a dot and its space add up to exactly 2U whatever
    // rounding D took.
    timing.DashSamples = 2 * timing.UnitSamples + timing.DotSamples;
    timing.SpaceSamples = 2 * timing.UnitSamples - timing.DotSamples;
    return timing;
}

std::int64_t SamplesOfMicroseconds(std::int64_t us, std::int32_t sampleRateHz) {
    // A negative time counts as 0 samples.
    return RoundedQuotient(std::max<std::int64_t>(us, 0) * sampleRateHz, 1'000'000);
}

std::int64_t MicrosecondsOfSamples(std::int64_t samples, std::int32_t sampleRateHz) {
    // Negative counts are rounded by their size and negated, since RoundedQuotient needs a
    // numerator of at least 0; the rate must be above 0.
    if (samples < 0) return -RoundedQuotient(-samples * 1'000'000, sampleRateHz);
    return RoundedQuotient(samples * 1'000'000, sampleRateHz);
}

}  // namespace rivek
