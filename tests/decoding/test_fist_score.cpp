// SPDX-License-Identifier: GPL-3.0-or-later
// The fist's score of what the decoder read from fists of known timing.
#include "decoding/fist_score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "keyed_text.h"

namespace rivek {
namespace {

using testing::Hand;
using testing::KeyedDurations;

// Decodes the durations with the full Latin table at the given speed; 100 gives the 60 ms unit the
// tests below count in.
std::vector<DecodedCharacter> Keyed(const std::vector<double>& durations, double speed = 100) {
    return DecodeDurations(durations, FullDecodingTable(CodeScript::Latin), {speed});
}

// Worked counts for PARIS: dots 2+1+2+2+3 = 10 and dashes 2+1+1 = 4, gaps inside letters 3+1+2+1+2
// = 9 and 4 letter gaps; twice that is 20, 8, 18 and 8, with one word gap between the words.
TEST(FistScoreTest, MachineKeyingHasNoSpread) {
    const FistScore score = ScoreFist(Keyed(KeyedDurations("PARIS PARIS", 100)));
    EXPECT_NEAR(score.SpeedParis, 100, 0.2);
    EXPECT_NEAR(score.DashDotRatio, 3, 0.01);
    for (const TimingSpread* spread : {&score.Dots, &score.Dashes, &score.ElementGaps, &score.LetterGaps,
                                       &score.WordGaps}) {
        EXPECT_GT(spread->Count, 0);
        EXPECT_LT(spread->RmsUnits, 0.01);
    }
    EXPECT_EQ(score.Dots.Count, 20);
    EXPECT_EQ(score.Dashes.Count, 8);
    EXPECT_EQ(score.ElementGaps.Count, 18);
    EXPECT_EQ(score.LetterGaps.Count, 8);
    EXPECT_EQ(score.WordGaps.Count, 1);
    ASSERT_EQ(score.Characters.size(), 5u);
    for (const CharacterFist& character : score.Characters) {
        EXPECT_EQ(character.Keyed, 2) << character.Character;
    }
    // No sent text is given, so nothing is counted as sent or mis-sent.
    EXPECT_EQ(score.Sent, 0);
    EXPECT_TRUE(score.MisSent.empty());
}

// In these cases Hand takes a spread in percent of a unit, a dash weight in units and whether the
// fist is a bug; a dash of 3.5 units lies 0.5 units above the ideal 3.
TEST(FistScoreTest, ShowsHowAFistStrays) {
    struct Case {
        const char* name;
        FistSettings fist;
        double ratio;       // the dash/dot ratio
        double dashMean;    // the dashes' mean deviation [units]
        double spread;      // the dots' and gaps' RMS deviation [units]
    };
    const Case cases[] = {
        {"heavy dashes", Hand(0, 3.5), 3.5, 0.5, 0},
        {"light dashes", Hand(0, 2.5), 2.5, -0.5, 0},
        {"a spread of 20 % of a unit", Hand(20), 3, 0, 0.2},
        {"a bug: even dots and gaps after them", Hand(20, 3, true), 3, 0, 0},
    };
    std::string text;
    // Twelve pangrams key every letter and hundreds of elements, enough to average the hand's
    // random spread to within the tolerances below.
    for (int i = 0; i < 12; ++i) text += "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Passing the text makes the score count what was sent and what was right.
        const FistScore score = ScoreFist(Keyed(KeyedDurations(text, 100, c.fist)), text);
        EXPECT_EQ(score.Right, score.Sent);
        EXPECT_NEAR(score.DashDotRatio, c.ratio, 0.05);
        EXPECT_NEAR(score.Dashes.MeanUnits, c.dashMean, 0.05);
        EXPECT_NEAR(score.Dots.RmsUnits, c.spread, 0.03);
        EXPECT_NEAR(score.Dots.MeanUnits, 0, 0.03);
        // A bug keys dots and the gaps after them evenly, yet the letter gaps keep the hand's 20 %
        // spread.
        EXPECT_NEAR(score.LetterGaps.RmsUnits, c.fist.Bug ? 0.2 : c.spread, 0.03);
        EXPECT_NEAR(score.SpeedParis, 100, 2);
    }
}

// Worked counts: the three words sent hold 9 letters; S, T, T, E, N and T come back right, so 6
// are right.
TEST(FistScoreTest, NamesTheCharactersMisSentAndWhatTheyWereReadAs) {
    // Sent SIT TEA NAT; keyed with I as E E, A as N, and no A in NAT.
    const std::vector<DecodedCharacter> read = Keyed(KeyedDurations("SEET TEN NT", 100));
    ASSERT_EQ(TextOf(read), "SEET TEN NT");
    const FistScore score = ScoreFist(read, "SIT TEA NAT");
    EXPECT_EQ(score.Sent, 9);
    EXPECT_EQ(score.Right, 6);
    const std::vector<MisSentCharacter> expected = {{"A", "", 1}, {"A", "N", 1}, {"I", "EE", 1}};
    EXPECT_EQ(score.MisSent, expected);
    for (const CharacterFist& character : score.Characters) {
        if (character.Character == "A") {
            EXPECT_EQ(character.Sent, 2);
            EXPECT_EQ(character.Right, 0);
            EXPECT_EQ(character.Keyed, 0);
        }
        // SEET holds two E's and TEN one, so E is keyed three times.
        if (character.Character == "E") {
            EXPECT_EQ(character.Keyed, 3);
        }
    }
}

TEST(FistScoreTest, APauseIsNoWordGap) {
    // Two words with 5 s between them at 20 wpm: 83 units, no word gap.
    std::vector<double> durations = KeyedDurations("TEST ", 100);
    const std::vector<double> second = KeyedDurations("TEST", 100);
    // The last duration of "TEST " is the gap after it; 5000 ms at 60 ms a unit is about 83 units,
    // too long to count as a word gap.
    durations.back() = 5000;
    // The second keying's first duration is its lead-in gap, which the pause above takes the place
    // of.
    durations.insert(durations.end(), second.begin() + 1, second.end());
    const FistScore score = ScoreFist(Keyed(durations));
    EXPECT_EQ(score.WordGaps.Count, 0);
    // Each TEST has three letter gaps, 6 in all.
    EXPECT_EQ(score.LetterGaps.Count, 6);
}

TEST(FistScoreTest, NothingReadScoresNothing) {
    const FistScore score = ScoreFist({}, "ABC");
    EXPECT_EQ(score.SpeedParis, 0);
    EXPECT_EQ(score.DashDotRatio, 0);
    EXPECT_EQ(score.Dots.Count, 0);
    EXPECT_EQ(score.Sent, 3);
    EXPECT_EQ(score.Right, 0);
    // All three sent letters are mis-sent, each read as nothing.
    EXPECT_EQ(score.MisSent.size(), 3u);
}

TEST(FistScoreTest, ElementsOfNoLengthMeasureNothingRatherThanDividingByIt) {
    // A key that bounces, or times that ran together: S keyed as marks
    // and gaps of no length, read at the decoder's unit of 60 ms.
    DecodedCharacter s;
    s.Text = "S";
    // Patterns hold one base-3 digit per element, with 1 a dot: 1 + 3 + 9 is three dots.
    s.Pattern = 1 + 1 * 3 + 1 * 9;
    s.UnitMs = 60;
    // Three marks and the two gaps between them, all of no length.
    s.ElementsMs = {0, 0, 0, 0, 0};
    const std::vector<DecodedCharacter> read = {s, s};
    // With no element lengths to measure, each character's unit falls back to the decoder's 60 ms.
    EXPECT_EQ(CharacterUnitsMs(read), (std::vector<double>{60, 60}));
    const FistScore score = ScoreFist(read);
    // A 60 ms unit is the speed of 100.
    EXPECT_NEAR(score.SpeedParis, 100, 1e-9);
    // Each dot lies 0 units long against the ideal 1, a deviation of -1 and so an RMS of 1; the
    // gaps too are 1 unit short.
    EXPECT_NEAR(score.Dots.RmsUnits, 1, 1e-9);
    EXPECT_NEAR(score.ElementGaps.MeanUnits, -1, 1e-9);
}

}  // namespace
}  // namespace rivek
