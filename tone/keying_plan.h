// SPDX-License-Identifier: GPL-3.0-or-later
// The first stage of a tone image: a timing list in units becomes a keying
// plan in samples, saying where the key is down. The unit's length,
// Farnsworth spacing (tone/wave_options.h) and the fist (tone/fist.h) are
// applied here, and only here; what comes after reads the tones' places
// from the plan and assumes nothing about their lengths.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "morse/timing.h"
#include "tone/wave_options.h"

namespace rivek {

// One tone: the key is down from sample `start` for `length` samples.
// Samples are counted from the first sample of the image's data.
struct KeyDown {
    std::int64_t Start = 0;
    std::int64_t Length = 0;

    friend bool operator==(const KeyDown&, const KeyDown&) = default;
};

struct KeyingPlan {
    // The tones in order, apart from one another; everything between them,
    // before the first and after the last is silence.
    std::vector<KeyDown> Tones;
    // N, the samples of the whole image: the lead-in, every entry of the
    // list, the gap after the last character.
    std::int64_t TotalSamples = 0;
    // For each byte of the encoded text (TimingList::CharacterEnds), the
    // sample at which its last tone has ended (one past the tone), or
    // TimingList::kSoundsNothing for a byte that sounds nothing. Empty for
    // a plan made from a bare list of lengths.
    std::vector<std::int64_t> CharacterEnds;
    // The unit the plan was laid out with, for whatever goes by units.
    std::int32_t SamplesPerUnit = 0;
};

// The plan of a timing list at a frequency and speed, with the options'
// spacing. Entry i of the list (a gap at an even index, a tone at an odd
// one) lasts entry × U samples, or entry × (U + A) for a gap of more than
// one unit; with the fist of options.Fist on, as tone/fist.h lays it out,
// drawing from the generator named "fist" of the trial's `seed`
// (tone/sound_random.h). Without the fist the seed changes nothing.
// Throws std::invalid_argument for a negative length in the list, and
// std::length_error when N would exceed kMaxWaveSamples.
KeyingPlan PlanKeying(std::span<const std::int16_t> durations, std::int32_t frequencyHz, std::int32_t speedParis,
                      const WaveOptions& options, std::uint64_t seed = 0);

// The same for a whole list, with the character ends it records.
KeyingPlan PlanKeying(const TimingList& list, std::int32_t frequencyHz, std::int32_t speedParis,
                      const WaveOptions& options, std::uint64_t seed = 0);

// The plan of a whole list at a timing of the caller's (another station at
// a speed of its own, whose unit need not be whole periods of any tone),
// machine keyed: no fist.
KeyingPlan PlanKeying(const TimingList& list, const WaveTiming& timing);

// N alone, as the plan would have it, without making the plan. The same
// errors.
std::int64_t PlannedSamples(std::span<const std::int16_t> durations, const WaveTiming& timing);

// The plan's key-downs and the gaps around them [ms, at 11025 samples a
// second], in the shape rivek-tool timing prints and a decoder reads: the
// gap before the first tone, each tone and the gap after it, the last gap
// running to the plan's end.
std::vector<double> PlanDurationsMs(const KeyingPlan& plan);

}  // namespace rivek
