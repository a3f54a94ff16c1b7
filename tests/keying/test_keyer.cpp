// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keyer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "keyer_run.h"

namespace rivek {
namespace {

using testing::MakeKeyer;
using testing::Move;
using testing::Press;
using testing::Release;
using testing::RunMoves;
using testing::SampleOfMs;
using testing::Written;

// Short names for the three inputs; in Straight mode each of them keys by hand, as the cases below
// show.
constexpr KeyInput kDit = KeyInput::Dit;
constexpr KeyInput kDah = KeyInput::Dah;
constexpr KeyInput kStraight = KeyInput::Straight;

// One table row: moves run through a fresh keyer in `mode`, and the element text expected, where
// an empty string means no element at all.
struct KeyerCase {
    const char* name;
    KeyerMode mode;
    std::vector<Move> moves;
    const char* elements;  // as Written() writes them; a unit is 100 ms
};

// The same moves twice, in modes A and B, where they differ.
struct SqueezeCase {
    const char* name;
    std::vector<Move> moves;
    // Expected text for IambicA; modeB holds the text that IambicB must make from the very same
    // moves.
    const char* modeA;
    const char* modeB;
};

// Runs to 3000 ms, past the end of every row's moves, and then also needs the keyer idle, so an
// element still sounding or a paddle memory left over fails the row.
void ExpectElements(KeyerMode mode, const std::vector<Move>& moves, const std::string& expected) {
    Keyer keyer = MakeKeyer(mode);
    EXPECT_EQ(Written(RunMoves(keyer, moves, 3000)), expected);
    EXPECT_TRUE(keyer.Idle());
}

TEST(KeyerTest, StraightKeySendsWhatTheHandKeys) {
    // A press and release at one moment still makes a 5 ms element. In the iambic rows the
    // straight key waits its turn: a dit keyed at 0 runs to 100 with its space to 200, so a
    // straight press at 50 sounds from 200 until its release at 400. Likewise a dah held under the
    // straight key starts at 250, one space after the straight key comes up at 150.
    const KeyerCase cases[] = {
        {"pressed and released at one moment: as long as a bounce", KeyerMode::Straight,
         {Press(0, kStraight), Release(0, kStraight)}, "0h5"},
        {"press and release", KeyerMode::Straight, {Press(0, kStraight), Release(250, kStraight)}, "0h250"},
        {"two elements",
         KeyerMode::Straight,
         {Press(0, kStraight), Release(100, kStraight), Press(300, kStraight), Release(600, kStraight)},
         "0h100 300h300"},
        {"a paddle is a straight key too", KeyerMode::Straight, {Press(50, kDah), Release(170, kDah)}, "50h120"},
        {"both paddles are one element from the first press to the last release",
         KeyerMode::Straight,
         {Press(0, kDit), Press(50, kDah), Release(200, kDit), Release(300, kDah)},
         "0h300"},
        {"both paddles taking turns",
         KeyerMode::Straight,
         {Press(0, kDit), Press(50, kDah), Release(60, kDah), Press(120, kDah), Release(200, kDit),
          Release(300, kDah)},
         "0h300"},
        {"auto-repeat's presses change nothing",
         KeyerMode::Straight,
         {Press(0, kStraight), Press(30, kStraight), Press(60, kStraight), Release(200, kStraight)},
         "0h200"},
        {"a release of a key that is up changes nothing",
         KeyerMode::Straight,
         {Release(0, kStraight), Press(100, kStraight), Release(200, kStraight), Release(250, kStraight)},
         "100h100"},
        {"the straight key in an iambic mode, while the keyer is idle",
         KeyerMode::IambicB,
         {Press(0, kStraight), Release(150, kStraight)},
         "0h150"},
        {"a paddle pressed while the straight key is down is not remembered",
         KeyerMode::IambicB,
         {Press(0, kStraight), Press(100, kDit), Release(120, kDit), Release(150, kStraight)},
         "0h150"},
        {"the straight key waits for the keyer's element and space",
         KeyerMode::IambicA,
         {Press(0, kDit), Release(30, kDit), Press(50, kStraight), Release(400, kStraight)},
         "0.100 200h200"},
        {"a paddle held under the straight key starts when it comes up",
         KeyerMode::IambicA,
         {Press(0, kStraight), Press(100, kDah), Release(150, kStraight), Release(300, kDah)},
         "0h150 250-300"},
    };
    // Each row gets a fresh keyer through ExpectElements, so no state passes from row to row.
    for (const KeyerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectElements(c.mode, c.moves, c.elements);
    }
}

// A held paddle is read at the end of each space: with a dit from 0 to 100 and its space to 200, a
// release at 199 ends the run but one at 200 sends another dit. A second press of the same paddle
// is remembered only once its own mark is over.
TEST(KeyerTest, IambicPaddlesRepeatAlternateAndRemember) {
    // Both modes alike: dot 100, dash 300, space 100 ms.
    const KeyerCase cases[] = {
        {"a dit held repeats", KeyerMode::IambicA, {Press(0, kDit), Release(450, kDit)},
         "0.100 200.100 400.100"},
        {"a dah held repeats", KeyerMode::IambicA, {Press(0, kDah), Release(500, kDah)}, "0-300 400-300"},
        {"a tap shorter than a dot sends it whole", KeyerMode::IambicA, {Press(0, kDit), Release(30, kDit)},
         "0.100"},
        {"released just before the end of the space stops", KeyerMode::IambicA,
         {Press(0, kDit), Release(199, kDit)}, "0.100"},
        {"released at the end of the space, another", KeyerMode::IambicA, {Press(0, kDit), Release(200, kDit)},
         "0.100 200.100"},
        {"dot memory: a dit tapped during a dah follows it",
         KeyerMode::IambicA,
         {Press(0, kDah), Press(100, kDit), Release(150, kDit), Release(250, kDah)},
         "0-300 400.100"},
        {"dash memory: a dah tapped during a dit follows it",
         KeyerMode::IambicA,
         {Press(0, kDit), Press(50, kDah), Release(90, kDah), Release(150, kDit)},
         "0.100 200-300"},
        {"a dah tapped during the dit's space follows it",
         KeyerMode::IambicA,
         {Press(0, kDit), Release(50, kDit), Press(130, kDah), Release(160, kDah)},
         "0.100 200-300"},
        {"the same paddle pressed again during the space is remembered",
         KeyerMode::IambicA,
         {Press(0, kDit), Release(50, kDit), Press(150, kDit), Release(170, kDit)},
         "0.100 200.100"},
        {"the same paddle pressed again during its own mark is not",
         KeyerMode::IambicA,
         {Press(0, kDit), Release(20, kDit), Press(60, kDit), Release(80, kDit)},
         "0.100"},
        {"pressed at the same moment, the first taken comes first",
         KeyerMode::IambicA,
         {Press(0, kDah), Press(0, kDit), Release(150, kDah), Release(150, kDit)},
         "0-300 400.100"},
        {"the new paddle follows at once after a pause",
         KeyerMode::IambicB,
         {Press(0, kDit), Release(50, kDit), Press(700, kDah), Release(800, kDah)},
         "0.100 700-300"},
        {"a dah pressed after the space starts at once",
         KeyerMode::IambicB,
         {Press(0, kDit), Release(30, kDit), Press(300, kDah), Release(330, kDah)},
         "0.100 300-300"},
    };
    for (const KeyerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectElements(c.mode, c.moves, c.elements);
        // Each row runs again in the other iambic mode and must give the same text there, so the
        // table holds only moves on which A and B agree.
        ExpectElements(c.mode == KeyerMode::IambicA ? KeyerMode::IambicB : KeyerMode::IambicA, c.moves,
                       c.elements);
    }
}

// In B, a squeeze ended during an element, whether mark or space, adds one element opposite to the
// last; in A the keyer stops. Where that added element is one that A sends anyway, the modes
// agree. In the Curtis row, for example, the squeeze ends at 150 in the dit's space and the held
// dah follows in both. A release at 599, the last sample of the space from 500 to 600, still
// counts for B.
TEST(KeyerTest, SqueezeReleasedDuringAnElementAddsOneOppositeElementInModeBOnly) {
    const SqueezeCase cases[] = {
        {"squeezed dit first, released during a dah",
         {Press(0, kDit), Press(20, kDah), Release(950, kDit), Release(950, kDah)},
         "0.100 200-300 600.100 800-300",
         "0.100 200-300 600.100 800-300 1200.100"},
        {"squeezed dah first, released during a dit's mark",
         {Press(0, kDah), Press(20, kDit), Release(450, kDah), Release(450, kDit)},
         "0-300 400.100",
         "0-300 400.100 600-300"},
        {"released during the dit's space",
         {Press(0, kDah), Press(20, kDit), Release(550, kDah), Release(550, kDit)},
         "0-300 400.100",
         "0-300 400.100 600-300"},
        {"the first paddle released first, the other held on",
         {Press(0, kDit), Press(20, kDah), Release(250, kDit), Release(650, kDah)},
         "0.100 200-300 600-300",
         "0.100 200-300 600.100 800-300"},
        {"a squeeze made and released inside one dit",
         {Press(0, kDit), Press(20, kDah), Release(60, kDah), Release(80, kDit)},
         "0.100 200-300",
         "0.100 200-300"},
        {"released at the very end of the space: nothing more in A",
         {Press(0, kDah), Press(20, kDit), Release(599, kDah), Release(599, kDit)},
         "0-300 400.100",
         "0-300 400.100 600-300"},
        {"an A for the Curtis squeeze: dit first, released during the dah",
         {Press(0, kDit), Press(50, kDah), Release(150, kDit), Release(350, kDah)},
         "0.100 200-300",
         "0.100 200-300"},
        {"a C squeezed dah first and released during the last dit",
         {Press(0, kDah), Press(20, kDit), Release(1050, kDah), Release(1050, kDit)},
         "0-300 400.100 600-300 1000.100",
         "0-300 400.100 600-300 1000.100 1200-300"},
    };
    // Each row runs twice, each time in a fresh keyer.
    for (const SqueezeCase& c : cases) {
        SCOPED_TRACE(c.name);
        {
            // The nested traces name both the row and the mode in any failure.
            SCOPED_TRACE("mode A");
            ExpectElements(KeyerMode::IambicA, c.moves, c.modeA);
        }
        {
            SCOPED_TRACE("mode B");
            ExpectElements(KeyerMode::IambicB, c.moves, c.modeB);
        }
    }
}

// The dit paddle sends dots with a 100 ms space, while the dah paddle keys by hand. After a hand
// dash released at 310, a dot pressed at 350 waits the space to 410, but another dash starts where
// it is pressed. A dah pressed during a dot's space starts at 200 and sounds until its release at
// 500, 300 ms.
TEST(KeyerTest, BugMakesDotsAndTheHandMakesDashes) {
    const KeyerCase cases[] = {
        {"the dit paddle held makes dots", KeyerMode::Bug, {Press(0, kDit), Release(450, kDit)},
         "0.100 200.100 400.100"},
        {"a tap makes one whole dot", KeyerMode::Bug, {Press(0, kDit), Release(10, kDit)}, "0.100"},
        {"the dah paddle keys by hand", KeyerMode::Bug, {Press(0, kDah), Release(370, kDah)}, "0h370"},
        {"a dah pressed during a dot's space waits for its end",
         KeyerMode::Bug,
         {Press(0, kDit), Release(50, kDit), Press(120, kDah), Release(500, kDah)},
         "0.100 200h300"},
        {"no dot memory: a dit tapped under the hand is lost",
         KeyerMode::Bug,
         {Press(0, kDah), Press(100, kDit), Release(150, kDit), Release(300, kDah)},
         "0h300"},
        {"no dot memory: a dit tapped during a dot's space is lost",
         KeyerMode::Bug,
         {Press(0, kDit), Release(50, kDit), Press(120, kDit), Release(150, kDit)},
         "0.100"},
        {"an N: a dash then a dot",
         KeyerMode::Bug,
         {Press(0, kDah), Release(310, kDah), Press(450, kDit), Release(480, kDit)},
         "0h310 450.100"},
        {"a dot pressed right after the hand's dash waits a space",
         KeyerMode::Bug,
         {Press(0, kDah), Release(310, kDah), Press(350, kDit), Release(420, kDit)},
         "0h310 410.100"},
        {"a dash right after a dash does not wait",
         KeyerMode::Bug,
         {Press(0, kDah), Release(310, kDah), Press(350, kDah), Release(650, kDah)},
         "0h310 350h300"},
    };
    for (const KeyerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectElements(c.mode, c.moves, c.elements);
    }
}

// With both paddles held, the one pressed last repeats, and when it comes up the other takes over.
// A dit held from 0 sends 0 to 100, and the dah pressed at 150 sends from 200 and again at 600. It
// is released at 750 during that second dah, so after its space the element at 1000 is a dit
// again.
TEST(KeyerTest, UltimaticGivesTheLastPaddlePressed) {
    const KeyerCase cases[] = {
        {"a dit held repeats", KeyerMode::Ultimatic, {Press(0, kDit), Release(450, kDit)},
         "0.100 200.100 400.100"},
        {"dit held, dah pressed: dahs while both are held, then dits",
         KeyerMode::Ultimatic,
         {Press(0, kDit), Press(150, kDah), Release(750, kDah), Release(1050, kDit)},
         "0.100 200-300 600-300 1000.100"},
        {"dah held, dit pressed: dits while both are held, then dahs",
         KeyerMode::Ultimatic,
         {Press(0, kDah), Press(100, kDit), Release(650, kDit), Release(900, kDah)},
         "0-300 400.100 600.100 800-300"},
        {"a dah tapped while the dit is held is sent once",
         KeyerMode::Ultimatic,
         {Press(0, kDit), Press(50, kDah), Release(80, kDah), Release(650, kDit)},
         "0.100 200-300 600.100"},
        {"no extra element when both come up", KeyerMode::Ultimatic,
         {Press(0, kDit), Press(20, kDah), Release(450, kDah), Release(450, kDit)}, "0.100 200-300"},
    };
    // Since ExpectElements also needs the keyer idle, the last row shows nothing left pending
    // after both paddles come up at 450, during the dah from 200 to 500.
    for (const KeyerCase& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectElements(c.mode, c.moves, c.elements);
    }
}

TEST(KeyerTest, BouncingKeysMakeAtMostOnePressAndOneRelease) {
    // Changes within a millisecond from 100 ms on, the first a press or a
    // release: twenty end where the key was, one more the other way.
    const auto burst = [](KeyInput input, bool firstDown, int changes = 20) {
        std::vector<Move> moves;
        // Changes 0.045 ms apart, so twenty span 19 × 0.045 = 0.855 ms; even k sets the key to
        // `firstDown`, odd k to the opposite.
        for (int k = 0; k < changes; ++k) moves.push_back({100 + k * 0.045, input, (k % 2 == 0) == firstDown});
        return moves;
    };
    // Appends `more` to a copy of `moves`, so bursts and plain moves chain in one expression.
    const auto then = [](std::vector<Move> moves, const std::vector<Move>& more) {
        moves.insert(moves.end(), more.begin(), more.end());
        return moves;
    };
    // A burst that ends up makes a single 5 ms element at 100. For a key held from 0 that bounces
    // up and then down again, its element ends at 100 and a new one begins at 105, running to the
    // release at 400 for 295 ms.
    const KeyerCase cases[] = {
        {"a straight key that ends up: one element as long as the bounce", KeyerMode::Straight,
         burst(kStraight, true), "100h5"},
        {"a straight key held down that ends down: one release and one press",
         KeyerMode::Straight,
         then(then({Press(0, kStraight)}, burst(kStraight, false)), {Release(400, kStraight)}),
         "0h100 105h295"},
        {"a straight key that ends down", KeyerMode::Straight,
         then(burst(kStraight, true, 21), {Release(300, kStraight)}), "100h200"},
        {"a paddle that ends up: one whole dit", KeyerMode::IambicB, burst(kDit, true), "100.100"},
        {"a paddle that bounces as it comes up", KeyerMode::IambicB,
         then({Press(0, kDit)}, burst(kDit, false, 21)), "0.100"},
        {"both paddles bouncing together", KeyerMode::IambicA, then(burst(kDit, true), burst(kDah, true)),
         "100.100 300-300"},
    };
    // These rows call RunMoves directly, so unlike ExpectElements they do not check that the keyer
    // ends idle.
    for (const KeyerCase& c : cases) {
        SCOPED_TRACE(c.name);
        Keyer keyer = MakeKeyer(c.mode);
        EXPECT_EQ(Written(RunMoves(keyer, c.moves, 3000)), c.elements);
    }
}

TEST(KeyerTest, AStraightKeyHeldPastTheLimitFallsSilentUntilTheNextPress) {
    Keyer keyer = MakeKeyer(KeyerMode::Straight);
    // Pressed at sample 0 with stamp 0, and driven with RunTo directly rather than through
    // RunMoves.
    keyer.Take({kStraight, true, 0});
    // One sample short of the limit, the tone is still down and no note is set.
    keyer.RunTo(SampleOfMs(kHeldLimitMs) - 1);
    EXPECT_TRUE(keyer.ToneDown());
    EXPECT_EQ(keyer.Note(), KeyerNote::None);
    keyer.RunTo(SampleOfMs(kHeldLimitMs));
    EXPECT_FALSE(keyer.ToneDown());
    EXPECT_EQ(keyer.Note(), KeyerNote::HeldKeySilenced);
    // With no event due, a block loop bounded by NextEventAt runs straight on to the release.
    EXPECT_EQ(keyer.NextEventAt(), Keyer::kNever) << "nothing is due while the key is held";
    keyer.RunTo(SampleOfMs(6000));
    // Released at 6000 ms: the element's length covers all 6000 ms the key was down, though its
    // tone stopped at the limit.
    keyer.Take({kStraight, false, 6'000'000});
    EXPECT_EQ(keyer.Note(), KeyerNote::HeldKeySilenced) << "the note stays until the next press";
    keyer.RunTo(SampleOfMs(7000));
    // A new press sounds again and clears the note.
    keyer.Take({kStraight, true, 7'000'000});
    EXPECT_TRUE(keyer.ToneDown());
    EXPECT_EQ(keyer.Note(), KeyerNote::None);
    keyer.RunTo(SampleOfMs(7100));
    keyer.Take({kStraight, false, 7'100'000});
    const std::vector<KeyerElement> elements = keyer.TakeElements();
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(Written(elements), "0h6000 7000h100");
    EXPECT_EQ(elements[0].SoundedSamples, SampleOfMs(kHeldLimitMs));
    EXPECT_EQ(elements[0].KeyedLengthUs, 6'000'000);
    // The second element, far under the limit, sounded for its whole length.
    EXPECT_EQ(elements[1].SoundedSamples, elements[1].LengthSamples);
}

TEST(KeyerTest, AnotherHandKeyPressedUnderASilencedOneSoundsAgain) {
    Keyer keyer = MakeKeyer(KeyerMode::Straight);
    // In Straight mode both paddles key by hand. The dah pressed at 5500 under the dit held since
    // 0 ends the first element there and starts a sounding one, which lasts until the dit also
    // comes up at 5700; the note is cleared.
    const std::vector<KeyerElement> elements =
        RunMoves(keyer, {Press(0, kDit), Press(5500, kDah), Release(5600, kDah), Release(5700, kDit)}, 6000);
    EXPECT_EQ(Written(elements), "0h5500 5500h200");
    EXPECT_EQ(keyer.Note(), KeyerNote::None);
}

TEST(KeyerTest, ReleaseAllEndsTheKeysAndStopCutsTheElement) {
    struct Case {
        const char* name;
        KeyerMode mode;
        std::vector<Move> moves;
        bool stop;  // Stop() at 100 ms, else ReleaseAll()
        const char* elements;
    };
    // With the dah running and the dit pressed at 50, ReleaseAll lets the dah end whole at 300 and
    // drops the dit that would follow, while Stop cuts the dah at 100. For a straight key both
    // give one 100 ms element.
    const Case cases[] = {
        {"a straight key released", KeyerMode::Straight, {Press(0, kStraight)}, false, "0h100"},
        {"a dah ends whole, its memory forgotten", KeyerMode::IambicB, {Press(0, kDah), Press(50, kDit)}, false,
         "0-300"},
        {"a dah stopped at once", KeyerMode::IambicB, {Press(0, kDah), Press(50, kDit)}, true, "0-100"},
        {"a straight key stopped", KeyerMode::Straight, {Press(0, kStraight)}, true, "0h100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Keyer keyer = MakeKeyer(c.mode);
        // Runs only to 100 ms, so the action lands while the first element is still sounding.
        RunMoves(keyer, c.moves, 100);
        if (c.stop) {
            keyer.Stop(100'000);
            // After Stop the tone is up at once.
            EXPECT_FALSE(keyer.ToneDown());
        } else {
            keyer.ReleaseAll(100'000);
        }
        // Running on to 3000 ms must add nothing: the text holds the only element, and the keyer
        // ends idle.
        keyer.RunTo(SampleOfMs(3000));
        EXPECT_EQ(Written(keyer.TakeElements()), c.elements);
        EXPECT_TRUE(keyer.Idle());
    }
}

TEST(KeyerTest, ANewSpeedTakesEffectFromTheNextElement) {
    Keyer keyer = MakeKeyer(KeyerMode::IambicA);
    keyer.Take({kDit, true, 0});
    keyer.RunTo(SampleOfMs(50));
    // Speed 120 doubles 60 and halves the unit to 50 ms. It is set at 50 ms, during the first dit,
    // so that dit and its space keep the old unit and end at 100 and 200. Only the dit from 200
    // takes 50 ms, and with the paddle released at 250, as that dit ends, none follows.
    keyer.Configure(KeyerMode::IambicA, ComputeElementTiming(testing::kRunRateHz, 120, 50));
    keyer.RunTo(SampleOfMs(250));
    keyer.Take({kDit, false, 250'000});
    keyer.RunTo(SampleOfMs(1000));
    EXPECT_EQ(Written(keyer.TakeElements()), "0.100 200.50");
}

TEST(KeyerTest, WeightLengthensDotsAndDashesAndShortensTheSpace) {
    // Weight 60 against 50 makes a dot 120 ms and a dah 320, each 20 ms longer, while dots still
    // start every 200 ms, so the space shrinks to 80. The dah pressed at 300, during the second
    // dot, follows it at 400, and the dit released at 250 sends no third dot.
    Keyer keyer = MakeKeyer(KeyerMode::IambicA, 60);
    EXPECT_EQ(Written(RunMoves(keyer, {Press(0, kDit), Release(250, kDit), Press(300, kDah), Release(350, kDah)},
                               2000)),
              "0.120 200.120 400-320");
}

TEST(KeyerTest, ElementsAreKeyedAtTheirKeysMomentsAndFollowAtTheirLengths) {
    // Changes that arrive 10 to 20 ms after the keys moved.
    Keyer straight = MakeKeyer(KeyerMode::Straight);
    std::vector<KeyerElement> elements = RunMoves(
        straight, {{100, kStraight, true, 90}, {300, kStraight, false, 280}, {500, kStraight, true, 490},
                   {560, kStraight, false, 545}},
        1000);
    ASSERT_EQ(elements.size(), 2u);
    // Keyed moments come from the stamps, not from when each change was taken: 280 − 90 = 190 ms
    // and 545 − 490 = 55 ms.
    EXPECT_EQ(elements[0].KeyedStartUs, 90'000);
    EXPECT_EQ(elements[0].KeyedLengthUs, 190'000);
    EXPECT_EQ(elements[1].KeyedStartUs, 490'000);
    EXPECT_EQ(elements[1].KeyedLengthUs, 55'000);

    Keyer iambic = MakeKeyer(KeyerMode::IambicB);
    elements = RunMoves(iambic, {{100, kDit, true, 95}, {200, kDah, true, 150}, {450, kDit, false, 430},
                                 {460, kDah, false, 440}},
                        2000);
    EXPECT_EQ(Written(elements), "100.100 300-300 700.100");
    ASSERT_EQ(elements.size(), 3u);
    // In an iambic run only the first start follows a stamp, 95 ms. Each later start is the
    // previous start plus its element and space: 95 + 100 + 100 = 295 for the dah, and 295 + 300 +
    // 100 = 695 for the last dit, whatever the dah's own stamp of 150.
    EXPECT_EQ(elements[0].KeyedStartUs, 95'000);
    EXPECT_EQ(elements[1].KeyedStartUs, 295'000) << "a paddle's press in a run does not move the run";
    EXPECT_EQ(elements[2].KeyedStartUs, 695'000);
    // A dah's keyed length is its set 300 ms, not a span between stamps.
    EXPECT_EQ(elements[1].KeyedLengthUs, 300'000);
}

TEST(KeyerTest, MomentsOutOfOrderNeverGoBack) {
    Keyer keyer = MakeKeyer(KeyerMode::Straight);
    // Stamps 500, 400, 100, 600 out of order: a stamp earlier than the latest one taken counts as
    // that latest. So the release stamped 400 gives a zero-length element at 500, and the press
    // stamped 100 starts at 500 too. The release at 600 then makes it 100 ms long.
    const std::vector<KeyerElement> elements = RunMoves(
        keyer, {{100, kStraight, true, 500}, {200, kStraight, false, 400}, {300, kStraight, true, 100},
                {400, kStraight, false, 600}},
        1000);
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].KeyedStartUs, 500'000);
    EXPECT_EQ(elements[0].KeyedLengthUs, 0) << "a release stamped before its press";
    EXPECT_EQ(elements[1].KeyedStartUs, 500'000);
    EXPECT_EQ(elements[1].KeyedLengthUs, 100'000);
}

// The sound thread runs the keyer in blocks of whatever the server asks
// for, stopping at each of its events to key the tone; a keyer run so, in
// blocks of random sizes, must make exactly the elements of one run from
// change to change, and key the tone where they say.
TEST(KeyerTest, RunningInBlocksChangesNoSample) {
    // A fixed seed, so every run draws the same moves and block sizes.
    std::mt19937 random(7);
    for (const KeyerMode mode :
         {KeyerMode::Straight, KeyerMode::IambicA, KeyerMode::IambicB, KeyerMode::Bug, KeyerMode::Ultimatic}) {
        for (int round = 0; round < 20; ++round) {
            SCOPED_TRACE("mode " + std::to_string(static_cast<int>(mode)) + ", round " + std::to_string(round));
            std::vector<Move> moves;
            // Tracks each input so every move flips it, and a key never gets two presses or two
            // releases in a row.
            std::array<bool, kKeyInputs> down{};
            double atMs = 0;
            for (int k = 0; k < 40; ++k) {
                // Moments grow by 0 to 250 ms, so two moves may fall almost together.
                atMs += std::uniform_real_distribution<double>(0, 250)(random);
                const auto input = static_cast<KeyInput>(std::uniform_int_distribution<int>(0, 2)(random));
                const auto i = static_cast<std::size_t>(input);
                down[i] = !down[i];
                moves.push_back({atMs, input, down[i]});
            }
            // Any key still down is released, 10 ms after the one before, so every round ends with
            // all keys up.
            for (std::size_t i = 0; i < down.size(); ++i) {
                if (down[i]) moves.push_back({atMs += 10, static_cast<KeyInput>(i), false});
            }
            Keyer whole = MakeKeyer(mode);
            // The reference run: one RunTo per move, then 3000 ms more.
            const std::vector<KeyerElement> expected = RunMoves(whole, moves, atMs + 3000);

            Keyer blocks = MakeKeyer(mode);
            std::vector<std::int64_t> toneChanges;  // where the tone went down, then up, ...
            bool tone = false;
            // A tone down and up again at one sample sounds no sample.
            const auto note = [&] {
                // Logs the current sample each time ToneDown differs from the last state seen. A
                // change landing on the same sample as the previous logged one removes that entry
                // instead, so each kept pair spans at least one sample.
                if (blocks.ToneDown() == tone) return;
                tone = blocks.ToneDown();
                if (!toneChanges.empty() && toneChanges.back() == blocks.Now()) {
                    toneChanges.pop_back();
                } else {
                    toneChanges.push_back(blocks.Now());
                }
            };
            const auto runTo = [&](std::int64_t to) {
                while (blocks.Now() < to) {
                    // Each block is 1 to 300 samples, cut short at the target and at the keyer's
                    // next event, so the tone is read at every event, as the sound thread keys it.
                    const std::int64_t block = std::uniform_int_distribution<std::int64_t>(1, 300)(random);
                    blocks.RunTo(std::min({to, blocks.Now() + block, blocks.NextEventAt()}));
                    note();
                }
            };
            for (const Move& move : moves) {
                runTo(SampleOfMs(move.AtMs));
                // The same stamps that RunMoves gives, the move's moment in µs, since these moves
                // never set StampMs.
                blocks.Take({move.Input, move.Down, std::llround(move.AtMs * 1000)});
                note();
            }
            runTo(SampleOfMs(atMs + 3000));
            EXPECT_EQ(blocks.TakeElements(), expected);
            std::vector<std::int64_t> expectedChanges;
            // Each element should have put the tone down at its start and up after its sounded
            // samples, so the two logs must match in order.
            for (const KeyerElement& element : expected) {
                expectedChanges.push_back(element.StartSample);
                expectedChanges.push_back(element.StartSample + element.SoundedSamples);
            }
            EXPECT_EQ(toneChanges, expectedChanges);
        }
    }
}

}  // namespace
}  // namespace rivek
