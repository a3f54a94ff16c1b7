// SPDX-License-Identifier: GPL-3.0-or-later
// Recognition time: how long after a character's sound ended the key that
// answers it was pressed, for each sent character typed right, read off the
// alignment that scores the trial.
//
// Times are on one monotonic clock, in microseconds [us]; which clock is
// the caller's (the window takes the system's monotonic clock, which key
// events and the sound service both report on). Character ends are samples
// from the image's first sample.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "checking/trial_score.h"

namespace rivek {

// When each byte of the answer field was put in place. Fed with the field's
// whole text after every key press that changed it, it compares the new text
// with the old: the bytes before and after the change keep their times, the
// bytes the press put in get its time. So a character typed, taken back
// with Backspace and typed again has the time of the last press; a
// character that a press did not touch keeps the time of the press that
// typed it. Texts are code page 932; a double-byte character is placed
// whole.
class AnswerKeyTimes {
public:
    static constexpr std::int64_t kNotPressed = INT64_MIN;

    // The program set the field's text: its bytes were placed by no key.
    void Reset(std::string_view text);
    // A key press at `whenUs` left the field holding `text`. A text equal
    // to the last one changes nothing.
    void Change(std::string_view text, std::int64_t whenUs);

    // The text as last given, and for each of its bytes the time of the
    // press that placed it, or kNotPressed.
    const std::string& Text() const { return text_; }
    std::span<const std::int64_t> PlacedUs() const { return placedUs_; }

private:
    std::string text_;
    std::vector<std::int64_t> placedUs_;
};

// The recognition of one sent character that was typed right.
struct CharacterRecognition {
    // Its index in TrialScore::Outcomes.
    std::int32_t Outcome = 0;
    // The answering key press less the moment its last tone ended [ms],
    // rounded to the nearest millisecond. Negative for a key pressed before
    // the character had ended (a guess that came true).
    std::int32_t RecognitionMs = 0;
    // Copy-behind depth: how many sent characters after this one had ended
    // by that key press; 0 when it was typed before the next one ended.
    std::int32_t CopyBehind = 0;

    friend bool operator==(const CharacterRecognition&, const CharacterRecognition&) = default;
};

// The placed times of a text read from the answer field's text (an answer
// whose prosign names became their characters): each byte of the read text
// takes the latest time of the field's bytes it was read from (`from`, the
// first and the last, as ReadProsigns gives them), so that a prosign is
// placed by the key that finished its name; kNotPressed when any of them
// was placed by no key, or lies beyond `placedUs`.
std::vector<std::int64_t> ReadPlacedTimes(std::span<const std::int64_t> placedUs,
                                          std::span<const std::pair<std::size_t, std::size_t>> from);

struct RecognitionInput {
    // The trial's score, of `sent` against the answer whose bytes
    // `answerPlacedUs` times (AnswerKeyTimes::PlacedUs of the scored text).
    const TrialScore* Score = nullptr;
    std::string_view Sent;
    std::span<const std::int64_t> AnswerPlacedUs;
    // For each byte of `sent`, the sample at which its last tone ended
    // (KeyingPlan::CharacterEnds), or a negative value for a byte that
    // sounds nothing.
    std::span<const std::int64_t> CharacterEndSamples;
    std::int32_t SampleRateHz = 0;
    // When the image's first sample was heard.
    std::int64_t PlayStartUs = 0;
};

// The recognition of every sent character typed right whose answering
// bytes all came from key presses and whose sound has a known end, in the
// order of the outcomes. Nothing when the input does not fit together (a
// character-end list or a placed-time list of another length than its
// text, no sample rate): a trial is then simply not timed.
std::vector<CharacterRecognition> RecognitionTimes(const RecognitionInput& input);

}  // namespace rivek
