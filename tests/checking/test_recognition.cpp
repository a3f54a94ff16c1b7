// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/recognition.h"

#include <gtest/gtest.h>

#include "morse/signs.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rivek {
namespace {

// A change of the answer field: the text a key press left, and when [ms].
// A negative time stands for the program setting the text.
struct Press {
    std::string text;
    // Milliseconds; the replay loop multiplies by 1000 before Change, so 350 reaches
    // AnswerKeyTimes as 350000 µs. Any negative value sends the text through Reset instead, and
    // the row "the program's text is not timed" expects those bytes to get no time.
    std::int64_t atMs;
};

// One row of the table below: the sent text and each byte's end sample, the field's changes to
// replay, and the recognitions expected. In an expected entry the first number is the index into
// the score's outcomes and the second is the milliseconds from the character's end to its press.
// The first row shows this: A ends at sample 100, which is 100 ms at 1000 Hz, and is placed at
// 350, giving {0, 250, ...}.
struct AttributionCase {
    const char* name;
    std::string sent;
    // A value of -1 marks a byte that sounds nothing, as the '?' row uses. A double-byte character
    // lists both bytes and the later one counts, so in the kanji row an end of 200 against a press
    // at 260 gives 60.
    std::vector<std::int64_t> endSamples;  // per byte of `sent`
    std::vector<Press> presses;
    std::vector<CharacterRecognition> expected;
    std::int32_t sampleRateHz = 1000;  // one sample a millisecond unless a row says otherwise
    // With a row's own rate and start, end sample 11025 at 11025 Hz is 1000 ms after a start of
    // 1000 ms. A's press at 2100 then gives 100, and B's sample 22050 against a press at 3000
    // gives 0.
    std::int64_t playStartMs = 0;
    // The answer read through the prosigns' names, as with the extended
    // signs on.
    bool prosigns = false;
};

const std::string kKanji = "\x8A\xBF";  // a kanji, code page 932

TEST(RecognitionTest, AttributesEachRightCharacterToTheLastPressThatPlacedIt) {
    // In the Backspace row, B's time comes from the press at 400 that typed it again, not from the
    // X at 250 that was taken back: 400 − 200 = 200. In the extra-character row the typed Q is
    // outcome 1, so B becomes outcome 2 with 230 − 200 = 30.
    const AttributionCase cases[] = {
        {"one press each, copied behind", "ABC", {100, 200, 300},
         {{"A", 350}, {"AB", 420}, {"ABC", 500}},
         {{0, 250, 2}, {1, 220, 1}, {2, 200, 0}}},
        {"Backspace: the press that typed it again counts", "ABC", {100, 200, 300},
         {{"A", 150}, {"AX", 250}, {"A", 300}, {"AB", 400}, {"ABC", 450}},
         {{0, 50, 0}, {1, 200, 1}, {2, 150, 0}}},
        {"the character taken back and typed again", "AB", {100, 200},
         {{"A", 150}, {"", 170}, {"A", 260}, {"AB", 300}},
         {{0, 160, 1}, {1, 100, 0}}},
        {"a missing character is not timed", "ABC", {100, 200, 300},
         {{"A", 150}, {"AC", 350}},
         {{0, 50, 0}, {2, 50, 0}}},
        {"an extra character shifts the outcomes", "AB", {100, 200},
         {{"A", 150}, {"AQ", 160}, {"AQB", 230}},
         {{0, 50, 0}, {2, 30, 0}}},
        {"a wrong character is not timed", "AB", {100, 200},
         {{"A", 150}, {"AR", 230}},
         {{0, 50, 0}}},
        {"typed before its end: negative", "AB", {100, 200},
         {{"A", 80}, {"AB", 210}},
         {{0, -20, 0}, {1, 10, 0}}},
        {"a character inserted in the middle later", "ABC", {100, 200, 300},
         {{"A", 150}, {"AC", 350}, {"ABC", 400}},
         {{0, 50, 0}, {1, 200, 1}, {2, 50, 0}}},
        {"the program's text is not timed", "AB", {100, 200},
         {{"A", -1}, {"AB", 260}},
         {{1, 60, 0}}},
        {"a double-byte answer is one press, its end the later byte's", "A" + kKanji, {100, 180, 200},
         {{"A", 150}, {"A" + kKanji, 260}},
         {{0, 50, 0}, {1, 60, 0}}},
        {"a digit on its kana key counts", "12", {100, 200},
         {{"\xC7", 120}, {"\xC7\xCC", 240}},
         {{0, 20, 0}, {1, 40, 0}}},
        {"lower case counts", "AB", {100, 200},
         {{"a", 120}, {"ab", 240}},
         {{0, 20, 0}, {1, 40, 0}}},
        {"a character that sounds nothing is not timed", "A?B", {100, -1, 200},
         {{"A", 120}, {"A?", 130}, {"A?B", 240}},
         {{0, 20, 0}, {2, 40, 0}}},
        {"the sound's start and the image's rate", "AB", {11025, 22050},
         {{"A", 2100}, {"AB", 3000}},
         {{0, 100, 0}, {1, 0, 0}}, 11025, 1000},
        {"a replaced selection takes the new press", "AB", {100, 200},
         {{"AB", 150}, {"XY", 220}, {"AB", 300}},
         {{0, 200, 1}, {1, 100, 0}}},
        {"a prosign typed by its name: the key that closed it, after a Backspace inside", "A\x01K", {100, 200, 300},
         {{"A", 150}, {"A<", 210}, {"A<A", 230}, {"A<AX", 240}, {"A<A", 245}, {"A<Ar", 250}, {"A<Ar>", 330},
          {"A<Ar>K", 360}},
         {{0, 50, 0}, {1, 130, 1}, {2, 60, 0}}, 1000, 0, true},
    };
    for (const AttributionCase& c : cases) {
        SCOPED_TRACE(c.name);
        AnswerKeyTimes keys;
        keys.Reset("");
        // Presses are replayed in table order, so each Change compares against the text left by
        // the press before it.
        for (const Press& press : c.presses) {
            if (press.atMs < 0) {
                keys.Reset(press.text);
            } else {
                keys.Change(press.text, press.atMs * 1000);
            }
        }
        std::string answer = keys.Text();
        std::vector<std::int64_t> placed(keys.PlacedUs().begin(), keys.PlacedUs().end());
        // With prosigns on, ReadProsigns fills `from` with the source of each byte it reads.
        // ReadPlacedTimes must come after it with the same `from`, so there is still one time per
        // byte of the read answer. In the prosign row, the name closed by '>' at 330 against an
        // end of 200 gives 130, and the Backspace inside the name does not count.
        if (c.prosigns) {
            std::vector<SourceBytes> from;
            answer = ReadProsigns(keys.Text(), from);
            placed = ReadPlacedTimes(keys.PlacedUs(), from);
        }
        // The score is built from the same answer whose times go into the input, and the input
        // only points at it, so `score` must live until RecognitionTimes returns.
        const TrialScore score = Score(c.sent, answer);
        RecognitionInput input;
        input.Score = &score;
        input.Sent = c.sent;
        input.AnswerPlacedUs = placed;
        input.CharacterEndSamples = c.endSamples;
        input.SampleRateHz = c.sampleRateHz;
        // The start is in microseconds like the placed times, while end samples stay in samples
        // and are turned into time through the rate.
        input.PlayStartUs = c.playStartMs * 1000;
        EXPECT_EQ(RecognitionTimes(input), c.expected);
    }
}

TEST(RecognitionTest, SpacesBeforeTheAnswerAreNoCharacterOfIt) {
    AnswerKeyTimes keys;
    // The two spaces and the A are placed at 150000 µs. The spaces get no time of their own, and
    // the A's single time is 150 − 100 = 50 ms against its end at sample 100.
    keys.Change("  A", 150'000);
    const TrialScore score = Score("A", keys.Text());
    const std::vector<std::int64_t> ends{100};
    // Aggregate order, as the loop above fills it: score, sent text, placed times, end samples,
    // rate in Hz, start in µs.
    RecognitionInput input{&score, "A", keys.PlacedUs(), ends, 1000, 0};
    const std::vector<CharacterRecognition> times = RecognitionTimes(input);
    ASSERT_EQ(times.size(), 1u);
    EXPECT_EQ(score.Outcomes[static_cast<std::size_t>(times[0].Outcome)].Sent, "A");
    EXPECT_EQ(times[0].RecognitionMs, 50);
}

TEST(RecognitionTest, InputsThatDoNotFitTogetherTimeNothing) {
    AnswerKeyTimes keys;
    keys.Change("AB", 300'000);
    const TrialScore score = Score("AB", keys.Text());
    const std::vector<std::int64_t> ends{100, 200};
    const std::vector<std::int64_t> shortEnds{100};
    const std::vector<std::int64_t> shortPlaced{300'000};
    struct Row {
        const char* name;
        RecognitionInput input;
    };
    // Each row breaks one agreement among the inputs and must yield an empty list rather than
    // times. The breaks are a null score, a zero rate, one end sample for two sent bytes, one
    // placed time for a two-byte answer, and a sent text that is not the one scored.
    const Row rows[] = {
        {"no score", {nullptr, "AB", keys.PlacedUs(), ends, 1000, 0}},
        {"no sample rate", {&score, "AB", keys.PlacedUs(), ends, 0, 0}},
        {"ends of another text", {&score, "AB", keys.PlacedUs(), shortEnds, 1000, 0}},
        {"times of another answer", {&score, "AB", shortPlaced, ends, 1000, 0}},
        {"another sent text", {&score, "ABC", keys.PlacedUs(), ends, 1000, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_TRUE(RecognitionTimes(row.input).empty());
    }
}

TEST(AnswerKeyTimesTest, KeepsTheTimesOfUntouchedBytes) {
    AnswerKeyTimes keys;
    // Trace: Reset leaves X at kNotPressed, and the press at 10 places A. The repeat at 20 changes
    // nothing, and B comes at 30. Replacing B by the kanji at 40 gives both kanji bytes 40, while
    // A keeps 10.
    keys.Reset("X");
    keys.Change("XA", 10);
    keys.Change("XA", 20);  // no change: nothing moves
    keys.Change("XBA", 30);
    keys.Change("X" + kKanji + "A", 40);  // B replaced by a double-byte character
    EXPECT_EQ(keys.Text(), "X" + kKanji + "A");
    const std::vector<std::int64_t> expected{AnswerKeyTimes::kNotPressed, 40, 40, 10};
    EXPECT_EQ(std::vector<std::int64_t>(keys.PlacedUs().begin(), keys.PlacedUs().end()), expected);
    // A kanji replaced by one that shares a byte with it is placed whole.
    for (const std::string& replacement : {std::string("\x8A\xC0"), std::string("\x8B\xBF")}) {
        // Each replacement differs from kKanji in one byte only, yet both bytes must take the new
        // time, so a byte that matches on its own is not kept.
        keys.Reset(kKanji);
        keys.Change(replacement, 50);
        const std::vector<std::int64_t> both{50, 50};
        EXPECT_EQ(std::vector<std::int64_t>(keys.PlacedUs().begin(), keys.PlacedUs().end()), both);
    }
}

}  // namespace
}  // namespace rivek
