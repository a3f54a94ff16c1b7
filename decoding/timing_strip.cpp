// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoding/timing_strip.h"

#include <algorithm>
#include <cmath>

#include "decoding/fist_score.h"

namespace rivek {

TimingStrip StripOf(const DecodedCharacter& character, double unitMs) {
    TimingStrip strip;
    strip.Character = character.Text;
    strip.UnitMs = unitMs;
    // A unit of zero or less leaves the strip without pieces, so nothing is divided by it.
    if (unitMs <= 0) return strip;
    std::int32_t pattern = character.Pattern;
    double squares = 0;
    for (std::size_t i = 0; i < character.ElementsMs.size(); ++i) {
        StripPiece piece;
        // Elements alternate mark, gap, mark, so the even indices are the key-down pieces.
        piece.KeyDown = i % 2 == 0;
        piece.Units = character.ElementsMs[i] / unitMs;
        if (piece.KeyDown) {
            // Each mark takes the pattern's lowest base-3 digit: 2 is a dash of 3 units, any other
            // digit a dot of 1. Pattern 5 gives a dash (5 % 3 = 2), then a dot (1 % 3 = 1).
            piece.IdealUnits = pattern % 3 == 2 ? 3 : 1;
            pattern /= 3;
        }
        const double deviation = piece.Units - piece.IdealUnits;
        squares += deviation * deviation;
        // Strictly greater, so the earliest of equally large deviations is kept.
        if (std::abs(deviation) > std::abs(strip.WorstUnits)) {
            strip.WorstUnits = deviation;
            strip.WorstPiece = i;
        }
        strip.Pieces.push_back(piece);
    }
    // The spread counts the gaps inside the character as well as the marks.
    if (!strip.Pieces.empty()) strip.RmsUnits = std::sqrt(squares / static_cast<double>(strip.Pieces.size()));
    return strip;
}

std::vector<TimingStrip> WorstStrips(std::span<const DecodedCharacter> read, std::size_t count) {
    const std::vector<double> unitsMs = CharacterUnitsMs(read);
    std::vector<TimingStrip> strips;
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].Pattern == 0 || read[i].ElementsMs.empty() || unitsMs[i] <= 0) continue;
        strips.push_back(StripOf(read[i], unitsMs[i]));
    }
    // The stable sort keeps the earlier of equal spreads first, and the resize below keeps the
    // widest `count`.
    std::stable_sort(strips.begin(), strips.end(),
                     [](const TimingStrip& a, const TimingStrip& b) { return a.RmsUnits > b.RmsUnits; });
    if (strips.size() > count) strips.resize(count);
    return strips;
}

}  // namespace rivek
