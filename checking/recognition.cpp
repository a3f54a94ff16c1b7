// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/recognition.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

#include "checking/byte_places.h"

namespace rivek {
namespace {

// The first byte of the character that holds byte p of a text whose places
// are `places`.
std::size_t CharacterStart(const std::vector<BytePlace>& places, std::size_t p) {
    return p > 0 && places[p] == BytePlace::Second ? p - 1 : p;
}

}  // namespace

void AnswerKeyTimes::Reset(std::string_view text) {
    text_.assign(text);
    placedUs_.assign(text.size(), kNotPressed);
}

void AnswerKeyTimes::Change(std::string_view text, std::int64_t whenUs) {
    if (text == text_) return;
    // The bytes in common before and after the change, cut back to whole
    // characters of the new text so that a double-byte character is placed
    // by one press.
    const std::size_t most = std::min(text.size(), text_.size());
    std::size_t before = 0;
    while (before < most && text[before] == text_[before]) ++before;
    std::size_t after = 0;
    while (after < most - before && text[text.size() - 1 - after] == text_[text_.size() - 1 - after]) ++after;
    const std::vector<BytePlace> places = BytePlaces(text);
    if (before < text.size()) before = CharacterStart(places, before);
    while (after > 0 && places[text.size() - after] == BytePlace::Second) --after;

    std::vector<std::int64_t> placed(text.size(), whenUs);
    std::copy_n(placedUs_.begin(), before, placed.begin());
    std::copy_n(placedUs_.end() - static_cast<std::ptrdiff_t>(after), after,
                placed.end() - static_cast<std::ptrdiff_t>(after));
    text_.assign(text);
    placedUs_ = std::move(placed);
}

std::vector<std::int64_t> ReadPlacedTimes(std::span<const std::int64_t> placedUs,
                                          std::span<const std::pair<std::size_t, std::size_t>> from) {
    std::vector<std::int64_t> read;
    read.reserve(from.size());
    for (const auto& [first, last] : from) {
        std::int64_t latest = AnswerKeyTimes::kNotPressed;
        bool pressed = first <= last && last < placedUs.size();
        for (std::size_t i = first; pressed && i <= last; ++i) {
            pressed = placedUs[i] != AnswerKeyTimes::kNotPressed;
            latest = std::max(latest, placedUs[i]);
        }
        read.push_back(pressed ? latest : AnswerKeyTimes::kNotPressed);
    }
    return read;
}

std::vector<CharacterRecognition> RecognitionTimes(const RecognitionInput& input) {
    std::vector<CharacterRecognition> times;
    if (input.Score == nullptr || input.SampleRateHz <= 0) return times;
    const TrialScore& score = *input.Score;
    const std::string_view sent = input.Sent;
    if (score.Alignment.SentDisplay.size() != sent.size() + 1 ||
        score.Alignment.TypedDisplay.size() != input.AnswerPlacedUs.size() + 1 ||
        input.CharacterEndSamples.size() != sent.size() || score.TypedBytes.size() != score.Outcomes.size()) {
        return times;
    }

    // The sent characters in order, and when each one's sound ended.
    const std::vector<BytePlace> places = BytePlaces(sent);
    std::vector<std::optional<std::int64_t>> endsUs;
    for (std::size_t p = 0; p < sent.size(); ++p) {
        if (places[p] == BytePlace::Second) continue;
        const std::size_t length = places[p] == BytePlace::Lead ? 2 : 1;
        std::optional<std::int64_t> endSample;
        for (std::size_t b = p; b < p + length; ++b) {
            const std::int64_t end = input.CharacterEndSamples[b];
            if (end >= 0) endSample = std::max(endSample.value_or(end), end);
        }
        // End [us] = start + sample × 10^6 / rate; a whole image is at
        // most a few hours, so the product stays far inside 64 bits.
        if (endSample) {
            endsUs.emplace_back(input.PlayStartUs + *endSample * 1'000'000 / input.SampleRateHz);
        } else {
            endsUs.emplace_back();
        }
    }

    // Outcomes other than Extra are the sent characters in order, after the
    // check's leading space when the score kept it.
    std::size_t sentOutcomes = 0;
    for (const CharOutcome& outcome : score.Outcomes) sentOutcomes += outcome.Result != CharResult::Extra ? 1 : 0;
    if (sentOutcomes != endsUs.size() && sentOutcomes != endsUs.size() + 1) return times;
    const bool leadingSpace = sentOutcomes == endsUs.size() + 1;

    std::size_t k = 0;  // the outcome's place among the sent ones
    for (std::size_t at = 0; at < score.Outcomes.size(); ++at) {
        const CharOutcome& outcome = score.Outcomes[at];
        if (outcome.Result == CharResult::Extra) continue;
        const std::size_t place = k++;
        if (leadingSpace && place == 0) continue;
        const std::size_t character = leadingSpace ? place - 1 : place;
        if (outcome.Result != CharResult::Right || !endsUs[character]) continue;

        // The press that put the last of its answering bytes in place.
        const std::vector<std::int32_t>& bytes = score.TypedBytes[at];
        if (bytes.empty()) continue;
        std::int64_t keyUs = AnswerKeyTimes::kNotPressed;
        bool pressed = true;
        for (const std::int32_t b : bytes) {
            const std::int64_t when = input.AnswerPlacedUs[static_cast<std::size_t>(b)];
            pressed = pressed && when != AnswerKeyTimes::kNotPressed;
            keyUs = std::max(keyUs, when);
        }
        if (!pressed) continue;

        std::int32_t behind = 0;
        for (std::size_t later = character + 1; later < endsUs.size(); ++later) {
            if (endsUs[later] && *endsUs[later] <= keyUs) ++behind;
        }
        const double ms = static_cast<double>(keyUs - *endsUs[character]) / 1000.0;
        const double limited = std::clamp(ms, double{INT32_MIN}, double{INT32_MAX});
        times.push_back({static_cast<std::int32_t>(at), static_cast<std::int32_t>(std::lround(limited)), behind});
    }
    return times;
}

}  // namespace rivek
