// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/key_record.h"

#include <algorithm>

#include "keying/element_timing.h"

namespace rivek {

std::int64_t SampleClock::UsOf(std::int64_t sample) const {
    return Us + MicrosecondsOfSamples(sample - Sample, SampleRateHz);
}

KeyedElement RecordOf(const KeyerElement& element, const std::optional<SampleClock>& heard) {
    KeyedElement record;
    record.Kind = element.Kind;
    record.KeyedStartUs = element.KeyedStartUs;
    record.KeyedLengthUs = element.KeyedLengthUs;
    if (heard && heard->SampleRateHz > 0) {
        // The tone is at half level R/2 - 1/2 samples after each edge of
        // the key (keying/sidetone.h), the same at both ends, so its length
        // at half level is the samples it was keyed for.
        record.Heard = true;
        record.SoundedStartUs = heard->UsOf(element.StartSample);
        record.SoundedLengthUs = MicrosecondsOfSamples(element.SoundedSamples, heard->SampleRateHz);
    }
    return record;
}

std::vector<double> KeyedDurationsMs(std::span<const KeyedElement> elements, std::int64_t fromUs) {
    std::vector<double> durations;
    durations.reserve(elements.size() * 2);
    std::int64_t lastEndUs = fromUs;
    for (const KeyedElement& element : elements) {
        const std::int64_t startUs = std::max(element.KeyedStartUs, lastEndUs);
        const std::int64_t endUs = std::max(element.KeyedStartUs + element.KeyedLengthUs, startUs);
        durations.push_back(static_cast<double>(startUs - lastEndUs) / 1000.0);
        durations.push_back(static_cast<double>(endUs - startUs) / 1000.0);
        lastEndUs = endUs;
    }
    return durations;
}

}  // namespace rivek
