// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/keying_plan.h"

#include <optional>
#include <stdexcept>

#include "tone/fist.h"

namespace rivek {
namespace {

// Whether entry i of a list, `length` units long, is spacing: a gap of
// more than one unit (the lead-in, the gap after a character, a word gap).
constexpr bool IsSpacing(std::size_t i, std::int64_t length) { return i % 2 == 0 && length > 1; }

KeyingPlan Plan(std::span<const std::int16_t> durations, const WaveTiming& timing, std::optional<Fist> fist) {
    KeyingPlan plan;
    plan.TotalSamples = PlannedSamples(durations, timing);
    plan.SamplesPerUnit = timing.Unit.SamplesPerUnit;
    plan.Tones.reserve(durations.size() / 2);
    const std::int64_t plainPerUnit = timing.Unit.SamplesPerUnit;
    const std::int64_t spacingPerUnit = plainPerUnit + timing.SpacingExtraSamples;
    std::int64_t at = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        const std::int16_t length = durations[i];
        std::int64_t samples = length * (IsSpacing(i, length) ? spacingPerUnit : plainPerUnit);
        if (fist) samples = fist->Lay(i, length, samples);
        if (i % 2 == 1) plan.Tones.push_back({at, samples});
        // Machine keying was checked whole above; a fist may lengthen each
        // entry by less than its own length plus a unit, so `at` stays far
        // from overflowing and is checked as it goes.
        at += samples;
        if (at > kMaxWaveSamples) throw std::length_error("BuildWave: the timing list is too long for one WAV image");
    }
    plan.TotalSamples = at;
    return plan;
}

// A plan's character ends, from the gaps the list records.
void RecordCharacterEnds(const TimingList& list, KeyingPlan& plan) {
    // A character's end is the gap after its last tone, entry g of the
    // list: the end of tone (g - 1) / 2 of the plan.
    const std::span<const std::int32_t> ends = list.CharacterEnds();
    plan.CharacterEnds.reserve(ends.size());
    for (const std::int32_t gap : ends) {
        if (gap == TimingList::kSoundsNothing) {
            plan.CharacterEnds.push_back(TimingList::kSoundsNothing);
        } else {
            const KeyDown& tone = plan.Tones[static_cast<std::size_t>((gap - 1) / 2)];
            plan.CharacterEnds.push_back(tone.Start + tone.Length);
        }
    }
}

}  // namespace

std::int64_t PlannedSamples(std::span<const std::int16_t> durations, const WaveTiming& timing) {
    // N = U * (units outside spacing) + (U + A) * (units of spacing),
    // checked against the header's limit.
    std::int64_t plainUnits = 0;
    std::int64_t spacingUnits = 0;
    for (std::size_t i = 0; i < durations.size(); ++i) {
        const std::int16_t length = durations[i];
        if (length < 0) throw std::invalid_argument("BuildWave: a negative length in the timing list");
        (IsSpacing(i, length) ? spacingUnits : plainUnits) += length;
    }
    // A span in memory has fewer than 2^47 entries of at most 2^15 units, so
    // the sums cannot overflow; the products are checked before they are
    // formed, and each is at most kMaxWaveSamples, so their sum fits too.
    const std::int64_t plainPerUnit = timing.Unit.SamplesPerUnit;
    const std::int64_t spacingPerUnit = plainPerUnit + timing.SpacingExtraSamples;
    if (plainUnits > kMaxWaveSamples / plainPerUnit || spacingUnits > kMaxWaveSamples / spacingPerUnit ||
        plainUnits * plainPerUnit > kMaxWaveSamples - spacingUnits * spacingPerUnit) {
        throw std::length_error("BuildWave: the timing list is too long for one WAV image");
    }
    return plainUnits * plainPerUnit + spacingUnits * spacingPerUnit;
}

KeyingPlan PlanKeying(std::span<const std::int16_t> durations, std::int32_t frequencyHz, std::int32_t speedParis,
                      const WaveOptions& options, std::uint64_t seed) {
    const WaveTiming timing = ComputeWaveTiming(frequencyHz, speedParis, options);
    // The hand's conditions enter here, and come into their ranges once.
    const FistSettings hand = LimitedToRanges(options.Fist);
    std::optional<Fist> fist;
    if (FistOn(hand)) fist.emplace(hand, timing.Unit.SamplesPerUnit, StepRandom(seed, "fist"));
    return Plan(durations, timing, fist);
}

KeyingPlan PlanKeying(const TimingList& list, std::int32_t frequencyHz, std::int32_t speedParis,
                      const WaveOptions& options, std::uint64_t seed) {
    KeyingPlan plan = PlanKeying(list.Durations(), frequencyHz, speedParis, options, seed);
    RecordCharacterEnds(list, plan);
    return plan;
}

KeyingPlan PlanKeying(const TimingList& list, const WaveTiming& timing) {
    KeyingPlan plan = Plan(list.Durations(), timing, std::nullopt);
    RecordCharacterEnds(list, plan);
    return plan;
}

std::vector<double> PlanDurationsMs(const KeyingPlan& plan) {
    constexpr double kMsPerSample = 1000.0 / kSampleRateHz;
    std::vector<double> durations;
    durations.reserve(2 * plan.Tones.size() + 1);
    std::int64_t at = 0;
    for (const KeyDown& tone : plan.Tones) {
        durations.push_back(static_cast<double>(tone.Start - at) * kMsPerSample);
        durations.push_back(static_cast<double>(tone.Length) * kMsPerSample);
        at = tone.Start + tone.Length;
    }
    durations.push_back(static_cast<double>(plan.TotalSamples - at) * kMsPerSample);
    return durations;
}

}  // namespace rivek
