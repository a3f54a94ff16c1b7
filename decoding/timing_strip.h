// SPDX-License-Identifier: GPL-3.0-or-later
// A character's timing strip: each element and each gap inside it as it
// was keyed, in units of the sender's own speed then (the unit the fist's
// score measures it in, decoding/fist_score.h's CharacterUnitsMs), beside
// good timing at that speed: a dot and a gap 1 unit, a dash 3. A learner
// sees at a glance which dash is short, which gap runs long.
//
// The strips of a trial come the worst first: the widest spread (the root
// mean square of the pieces' deviations, as the fist's score has it)
// first, each character as often as it was keyed.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "decoding/decoded_character.h"

namespace rivek {

struct StripPiece {
    bool KeyDown = true;    // a dot or a dash; false: a gap inside the character
    double Units = 0;       // as keyed
    double IdealUnits = 1;  // good timing: 1, or 3 for a dash
};

struct TimingStrip {
    std::string Character;  // code page 932, as read (a prosign's byte)
    double UnitMs = 0;      // the unit it is measured in
    std::vector<StripPiece> Pieces;
    double RmsUnits = 0;  // the spread of its pieces' deviations
    // The pieces' largest deviation, in units, and which piece has it.
    double WorstUnits = 0;
    std::size_t WorstPiece = 0;
};

// The strip of a character read (with a pattern), measured in `unitMs`.
TimingStrip StripOf(const DecodedCharacter& character, double unitMs);

// The strips of the characters read, the widest spread first (of equal
// ones, the earlier first), at most `count`. Word gaps and runs that read
// as nothing are passed over.
std::vector<TimingStrip> WorstStrips(std::span<const DecodedCharacter> read, std::size_t count);

}  // namespace rivek
