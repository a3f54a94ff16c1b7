// SPDX-License-Identifier: GPL-3.0-or-later
// The key's record of a trial: every element as keyed and as sounded, with
// its start and length on the monotonic clock [us], what a decoder of the
// learner's sending and a score of its timing read.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "keying/keyer.h"

namespace rivek {

// Where a clock of samples stands on the monotonic clock: sample Sample
// was heard at Us, and every other sample 1/r s per sample away.
struct SampleClock {
    std::int64_t Sample = 0;
    std::int64_t Us = 0;  // [us, monotonic]
    std::int32_t SampleRateHz = 0;

    std::int64_t UsOf(std::int64_t sample) const;

    friend bool operator==(const SampleClock&, const SampleClock&) = default;
};

struct KeyedElement {
    ElementKind Kind = ElementKind::Hand;
    // As keyed: the key's own moments (keying/keyer.h) [us, monotonic; us].
    std::int64_t KeyedStartUs = 0;
    std::int64_t KeyedLengthUs = 0;
    // As sounded, by the sound server's word: when the first sample of its
    // rise was heard, and how long it sounded, measured at half level (from
    // the middle of its rise to the middle of its fall: its key-down, or
    // less when a held key was silenced). Not heard: the tone was away (no
    // sound server), and these are 0.
    bool Heard = false;
    std::int64_t SoundedStartUs = 0;
    std::int64_t SoundedLengthUs = 0;

    friend bool operator==(const KeyedElement&, const KeyedElement&) = default;
};

// A keyer's element in the record; `heard` places its samples on the
// monotonic clock, none when it was not heard.
KeyedElement RecordOf(const KeyerElement& element, const std::optional<SampleClock>& heard);

// The record's key-downs and the gaps between them as keyed, in ms, in the
// order a decoder reads them: the gap before the first element (from
// `fromUs`, the trial's start; 0 when the first came earlier), its
// key-down, the gap after it, the next key-down, and so on, ending with the
// last key-down. Elements overlapping the one before count from its end.
std::vector<double> KeyedDurationsMs(std::span<const KeyedElement> elements, std::int64_t fromUs);

}  // namespace rivek
