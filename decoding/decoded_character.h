// SPDX-License-Identifier: GPL-3.0-or-later
// A character as the decoder reads it: what it reads as, and the elements
// it was keyed with, for the fist's score and its timing strip.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rivek {

// What comes before a character: nothing (it is the first), the gap
// between two characters of a word, or a word gap.
enum class GapBefore : std::uint8_t { None, Letter, Word };

struct DecodedCharacter {
    // Code page 932: one byte (a prosign's byte for a prosign, shown as
    // "<AR>" by ShowProsigns), " " for a word gap, or empty for a run of
    // elements that reads as nothing in the table.
    std::string Text;
    // Its pattern (morse/code_table.h); 0 for a word gap.
    std::int32_t Pattern = 0;

    // [ms] The first key-down and the last key-up; for a word gap, the
    // key-up before it and the moment it was told.
    double StartMs = 0;
    double EndMs = 0;
    // [ms] When the decoder gave it out: the key-down or the silence that
    // showed it had ended.
    double ReadAtMs = 0;

    // The gap before it and its length [ms] (0 with None).
    GapBefore Before = GapBefore::None;
    double GapBeforeMs = 0;

    // [ms] The unit it was read at, the sender's at that moment.
    double UnitMs = 0;
    // [ms] Its elements as keyed: a key-down, the gap after it, the next
    // key-down, ... the last key-down. Empty for a word gap.
    std::vector<double> ElementsMs;

    bool IsWordGap() const { return Pattern == 0 && Text == " "; }
};

// The text of the characters in order, word gaps as spaces: code page 932,
// prosigns as their bytes.
std::string TextOf(std::span<const DecodedCharacter> characters);

}  // namespace rivek
