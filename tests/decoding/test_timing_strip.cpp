// SPDX-License-Identifier: GPL-3.0-or-later
// Timing strips of characters read from keyings of known timing: each
// piece in units beside good timing, the worst piece named, the least even
// characters first.
#include "decoding/timing_strip.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "keyed_text.h"

namespace rivek {
namespace {

using testing::KeyedDurations;

std::vector<DecodedCharacter> Read(const std::vector<double>& durations) {
    return DecodeDurations(durations, FullDecodingTable(CodeScript::Latin), {100});
}

TEST(TimingStripTest, MachineKeyingMatchesGoodTiming) {
    const std::vector<TimingStrip> strips = WorstStrips(Read(KeyedDurations("KA", 100)), 10);
    ASSERT_EQ(strips.size(), 2u);
    const TimingStrip* k = strips[0].Character == "K" ? &strips[0] : &strips[1];
    ASSERT_EQ(k->Pieces.size(), 5u);  // dash gap dot gap dash
    const double ideal[] = {3, 1, 1, 1, 3};
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(k->Pieces[i].KeyDown, i % 2 == 0) << i;
        EXPECT_EQ(k->Pieces[i].IdealUnits, ideal[i]) << i;
        EXPECT_NEAR(k->Pieces[i].Units, ideal[i], 0.01) << i;
    }
    EXPECT_NEAR(k->UnitMs, 60, 0.1);
    EXPECT_LT(k->RmsUnits, 0.01);
}

TEST(TimingStripTest, TheWorstCharacterComesFirstWithItsWorstPiece) {
    // "TEST NOW" at 60 ms a unit; the dash of N's and the gap inside W's
    // keyed off good timing.
    std::vector<double> durations = KeyedDurations("TEST NOW", 100);
    // The lead-in gap, then each key-down and the gap after it: T E S S S
    // T, N's dash is the seventh key-down, W's first the twelfth.
    const std::size_t nDash = 1 + 2 * 6;
    durations[nDash] = 144;  // 2.4 units
    const std::size_t wFirstGap = 1 + 2 * 11 + 1;
    durations[wFirstGap] = 90;  // 1.5 units
    const std::vector<DecodedCharacter> read = Read(durations);
    ASSERT_EQ(TextOf(read), "TEST NOW");
    const std::vector<TimingStrip> strips = WorstStrips(read, 2);
    ASSERT_EQ(strips.size(), 2u);
    EXPECT_EQ(strips[0].Character, "N");
    EXPECT_EQ(strips[0].WorstPiece, 0u);
    EXPECT_NEAR(strips[0].WorstUnits, -0.6, 0.15);
    EXPECT_EQ(strips[1].Character, "W");
    EXPECT_EQ(strips[1].WorstPiece, 1u);
    EXPECT_NEAR(strips[1].WorstUnits, 0.5, 0.15);
    EXPECT_TRUE(WorstStrips({}, 3).empty());
}

}  // namespace
}  // namespace rivek
