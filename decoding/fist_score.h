// SPDX-License-Identifier: GPL-3.0-or-later
// The fist's score: how a sender's timing differs from good timing, for a
// trial and for each character, read off what the decoder read.
//
// Good timing at the sender's own speed: a dot and the gap inside a
// character 1 unit, a dash and the letter gap 3, the word gap 7. Each
// element is measured in the unit of the characters around it: the mean
// length of the dots and the gaps inside characters, from four characters
// before to four after (which a heavy or light dash leaves alone, and a
// drift of speed moves along), or, where none of those has any, the unit
// the decoder read at. Its deviation is
//   d = x / u - ideal                      [units]
// The spread of a kind is its root mean square, sqrt(mean(d^2)), as
// libcw's receive statistics give it, beside the mean, which shows a
// habit (dashes too long, letter gaps too short). A silence of more than
// three word gaps is a pause, not a word gap, and is not counted.
//
// Given the text that should have been sent, the characters read are lined
// up with it by the least-penalty alignment of the answer check
// (checking/alignment.h): a sent character read as another, as more than
// one (a character read right or wrong followed by extra ones: I keyed as
// E E), or not read at all was mis-sent.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "decoding/decoded_character.h"

namespace rivek {

struct TimingSpread {
    std::int32_t Count = 0;
    double MeanUnits = 0;  // the mean deviation: above 0 longer than good timing
    double RmsUnits = 0;   // the root mean square deviation

    friend bool operator==(const TimingSpread&, const TimingSpread&) = default;
};

// A character as the trial keyed it.
struct CharacterFist {
    std::string Character;   // code page 932, as read (a prosign's byte)
    std::int32_t Keyed = 0;  // how often it was read
    // The spread of all its elements (key-downs and the gaps inside it),
    // every time it was read.
    double RmsUnits = 0;
    // With a sent text: how often it was sent, and read right.
    std::int32_t Sent = 0;
    std::int32_t Right = 0;

    friend bool operator==(const CharacterFist&, const CharacterFist&) = default;
};

// A sent character read as something else.
struct MisSentCharacter {
    std::string Sent;    // code page 932
    std::string ReadAs;  // what was read for it, empty when nothing was
    std::int32_t Count = 0;

    friend bool operator==(const MisSentCharacter&, const MisSentCharacter&) = default;
};

struct FistScore {
    // [characters per minute, PARIS] 6000 over the mean unit the
    // characters were measured in, each weighed by its elements.
    double SpeedParis = 0;
    // The dash's mean length over the dot's, each in its character's unit
    // (3 is good timing; 0 when the trial had no dot or no dash).
    double DashDotRatio = 0;
    TimingSpread Dots;
    TimingSpread Dashes;
    TimingSpread ElementGaps;  // the gaps inside characters
    TimingSpread LetterGaps;
    TimingSpread WordGaps;

    // Every character read (and, with a sent text, every one sent), the
    // widest spread first.
    std::vector<CharacterFist> Characters;

    // With a sent text: its characters (word gaps left out), those read
    // right, and the mis-sent ones, the most frequent first.
    std::int32_t Sent = 0;
    std::int32_t Right = 0;
    std::vector<MisSentCharacter> MisSent;
};

// The unit each character read is measured in [ms], one for each of
// `read`: the mean of the dots and gaps inside the characters from four
// before to four after, or the decoder's unit where none of those has any;
// 0 for a word gap or a run read as nothing in the table.
std::vector<double> CharacterUnitsMs(std::span<const DecodedCharacter> read);

// The score of what was read.
FistScore ScoreFist(std::span<const DecodedCharacter> read);

// The same, and what was mis-sent of `sent` (code page 932, prosigns as
// their bytes). The alignment's limits hold (checking/alignment.h's
// AlignmentFits on `sent` and the text read); beyond them nothing is
// lined up and Sent stays 0.
FistScore ScoreFist(std::span<const DecodedCharacter> read, std::string_view sent);

}  // namespace rivek
