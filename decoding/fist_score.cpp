// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoding/fist_score.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "checking/alignment.h"
#include "checking/trial_score.h"

namespace rivek {
namespace {

// These are good timing in units, the scale every deviation below is measured against.
constexpr double kDotUnits = 1;
constexpr double kDashUnits = 3;
constexpr double kElementGapUnits = 1;
constexpr double kLetterGapUnits = 3;
constexpr double kWordGapUnits = 7;
// A silence longer than this is a pause.
constexpr double kPauseUnits = 3 * kWordGapUnits;
// The characters on each side whose dots and gaps give a character's unit.
constexpr std::size_t kUnitWindow = 4;

// Keeps the count, sum and sum of squares of deviations, so the mean and root mean square come out
// without storing them; both are 0 when nothing was added.
struct Accumulator {
    std::int32_t Count = 0;
    double Sum = 0;
    double SumOfSquares = 0;
    void Add(double deviation) {
        ++Count;
        Sum += deviation;
        SumOfSquares += deviation * deviation;
    }
    double Rms() const { return Count == 0 ? 0 : std::sqrt(SumOfSquares / Count); }
    TimingSpread Spread() const { return {Count, Count == 0 ? 0 : Sum / Count, Rms()}; }
};

// Keyed and Elements come from what was read, Sent and Right only from a sent text.
struct PerCharacter {
    std::int32_t Keyed = 0;
    Accumulator Elements;
    std::int32_t Sent = 0;
    std::int32_t Right = 0;
};

bool IsSpace(std::string_view text) { return text == " "; }

}  // namespace

std::vector<double> CharacterUnitsMs(std::span<const DecodedCharacter> read) {
    // The mean of the dots and gaps inside the characters around each
    // (kUnitWindow on each side), which a heavy or light dash does not
    // lengthen or shorten; the decoder's own unit for a stretch of
    // characters with none (T M O ...).
    std::vector<std::size_t> keyed;
    // Only characters with a pattern and a positive unit are measured; the others keep unit 0.
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].Pattern != 0 && read[i].UnitMs > 0) keyed.push_back(i);
    }
    // These are prefix sums: entry c+1 holds the sums over keyed characters 0..c, so any window's
    // sum is one subtraction.
    std::vector<double> unitSums(keyed.size() + 1, 0), unitCounts(keyed.size() + 1, 0);
    for (std::size_t c = 0; c < keyed.size(); ++c) {
        const DecodedCharacter& character = read[keyed[c]];
        double sum = 0, count = 0;
        std::int32_t pattern = character.Pattern;
        for (std::size_t i = 0; i < character.ElementsMs.size(); ++i) {
            // ElementsMs alternates mark, gap, mark, and each even index takes the pattern's next
            // base-3 digit. Example: pattern 7 (.-) gives a dot at 0, a gap at 1 and a dash at 2,
            // so only indexes 0 and 1 are summed.
            const bool dash = i % 2 == 0 && pattern % 3 == 2;
            if (i % 2 == 0) pattern /= 3;
            if (!dash) {
                sum += character.ElementsMs[i];
                ++count;
            }
        }
        unitSums[c + 1] = unitSums[c] + sum;
        unitCounts[c + 1] = unitCounts[c] + count;
    }
    std::vector<double> units(read.size(), 0);
    for (std::size_t c = 0; c < keyed.size(); ++c) {
        // Example: c = 6 gives from 2 and to 11 (or the count of keyed characters if fewer), which
        // covers keyed characters 2 to 10.
        const std::size_t from = c >= kUnitWindow ? c - kUnitWindow : 0;
        const std::size_t to = std::min(keyed.size(), c + kUnitWindow + 1);
        const double count = unitCounts[to] - unitCounts[from];
        const double mean = count > 0 ? (unitSums[to] - unitSums[from]) / count : 0;
        // Elements of no length (a key that bounced) measure nothing.
        units[keyed[c]] = mean > 0 ? mean : read[keyed[c]].UnitMs;
    }
    return units;
}

FistScore ScoreFist(std::span<const DecodedCharacter> read) { return ScoreFist(read, {}); }

FistScore ScoreFist(std::span<const DecodedCharacter> read, std::string_view sent) {
    FistScore score;
    Accumulator dots, dashes, elementGaps, letterGaps, wordGaps;
    double dotUnits = 0, dashUnits = 0;
    double unitsWeighed = 0, elementsWeighed = 0;
    std::map<std::string, PerCharacter> characters;

    const std::vector<double> unitsMs = CharacterUnitsMs(read);
    for (std::size_t c = 0; c < read.size(); ++c) {
        const DecodedCharacter& character = read[c];
        // This is the same skip as in CharacterUnitsMs, so unit is positive here and the divisions
        // below are defined.
        if (character.Pattern == 0 || character.UnitMs <= 0) continue;
        const double unit = unitsMs[c];
        // The map is keyed by the text read, so every reading of one character adds to the same
        // totals.
        PerCharacter& own = characters[character.Text];
        ++own.Keyed;
        std::int32_t pattern = character.Pattern;
        for (std::size_t i = 0; i < character.ElementsMs.size(); ++i) {
            const double units = character.ElementsMs[i] / unit;
            double deviation;
            if (i % 2 == 0) {
                const bool dash = pattern % 3 == 2;
                pattern /= 3;
                deviation = units - (dash ? kDashUnits : kDotUnits);
                (dash ? dashes : dots).Add(deviation);
                (dash ? dashUnits : dotUnits) += units;
            } else {
                deviation = units - kElementGapUnits;
                elementGaps.Add(deviation);
            }
            own.Elements.Add(deviation);
        }
        const auto elements = static_cast<double>(character.ElementsMs.size());
        unitsWeighed += unit * elements;
        elementsWeighed += elements;
        const double gap = character.GapBeforeMs / unit;
        // Gaps before letters and words are measured against 3 and 7 units; a word gap over
        // kPauseUnits (21 units) is left out.
        if (character.Before == GapBefore::Letter) letterGaps.Add(gap - kLetterGapUnits);
        if (character.Before == GapBefore::Word && gap <= kPauseUnits) wordGaps.Add(gap - kWordGapUnits);
    }

    // Example: a weighed mean unit of 60 ms gives 100.
    if (elementsWeighed > 0) score.SpeedParis = 6000 / (unitsWeighed / elementsWeighed);
    if (dots.Count > 0 && dashes.Count > 0) {
        // This is mean dash units over mean dot units; for example, dashes of 3.3 and dots of 1.1
        // give 3.
        score.DashDotRatio = (dashUnits / dashes.Count) / (dotUnits / dots.Count);
    }
    score.Dots = dots.Spread();
    score.Dashes = dashes.Spread();
    score.ElementGaps = elementGaps.Spread();
    score.LetterGaps = letterGaps.Spread();
    score.WordGaps = wordGaps.Spread();

    const std::string text = TextOf(read);
    // An empty sent text, or one the alignment cannot take, skips the comparison entirely.
    if (!sent.empty() && AlignmentFits(sent.size(), text.size())) {
        const TrialScore trial = Score(sent, text);
        // Each sent character with what was read for it. Extra characters
        // read between two sent ones belong to the next when that was not
        // read right, else to the one before (I keyed as E E: the one E
        // pairs with the I, the other is extra).
        struct Reading {
            const CharOutcome* Outcome;
            std::string ReadAs;
        };
        std::vector<Reading> readings;
        std::string extra;
        // Hands the pending extras to the last reading, or drops them when there is none yet.
        auto giveExtraToLast = [&] {
            if (!readings.empty()) readings.back().ReadAs += extra;
            extra.clear();
        };
        for (const CharOutcome& outcome : trial.Outcomes) {
            if (outcome.Result == CharResult::Extra) {
                // Extra spaces are dropped; other extras wait to be attached to a neighbouring
                // sent character.
                if (!IsSpace(outcome.Typed)) extra += outcome.Typed;
                continue;
            }
            // A sent space is not counted; extras pending before it go to the character before the
            // space.
            if (IsSpace(outcome.Sent)) {
                giveExtraToLast();
                continue;
            }
            Reading reading{&outcome, outcome.Result == CharResult::Missing ? "" : outcome.Typed};
            // Pending extras lead this character's reading when it was not read right or nothing
            // precedes it; otherwise the next call hands them to the previous character.
            if (!extra.empty() && (outcome.Result != CharResult::Right || readings.empty())) {
                reading.ReadAs = extra + reading.ReadAs;
                extra.clear();
            }
            giveExtraToLast();
            readings.push_back(std::move(reading));
        }
        // Extras after the last sent character join it.
        giveExtraToLast();
        std::map<std::pair<std::string, std::string>, std::int32_t> misSent;
        for (const Reading& reading : readings) {
            const CharOutcome& outcome = *reading.Outcome;
            ++score.Sent;
            ++characters[outcome.Sent].Sent;
            // A character counts as right only when nothing extra was attached to it.
            if (outcome.Result == CharResult::Right && reading.ReadAs == outcome.Typed) {
                ++score.Right;
                ++characters[outcome.Sent].Right;
            } else {
                ++misSent[{outcome.Sent, reading.ReadAs}];
            }
        }
        for (const auto& [pair, count] : misSent) score.MisSent.push_back({pair.first, pair.second, count});
        // The sort is stable, so equal counts keep the map's order: by sent text, then by reading.
        std::stable_sort(score.MisSent.begin(), score.MisSent.end(),
                         [](const MisSentCharacter& a, const MisSentCharacter& b) { return a.Count > b.Count; });
    }

    for (const auto& [character, own] : characters) {
        // Sent characters that were never read are here too, with Keyed 0, since operator[] above
        // added them.
        score.Characters.push_back({character, own.Keyed, own.Elements.Rms(), own.Sent, own.Right});
    }
    // Widest spread comes first; ties keep the text order of the map.
    std::stable_sort(score.Characters.begin(), score.Characters.end(),
                     [](const CharacterFist& a, const CharacterFist& b) { return a.RmsUnits > b.RmsUnits; });
    return score;
}

}  // namespace rivek
