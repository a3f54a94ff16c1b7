// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder on fists the band's fist model keys (tone/fist.h), fed as a
// live key would feed it: Idle every 10 ms while the key is up.
#include "decoding/decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "keyed_text.h"
#include "morse/signs.h"

namespace rivek {
namespace {

using testing::Hand;
using testing::KeyedDurations;

constexpr double kUsualSpeed = 100;

std::string Read(const std::vector<double>& durations, double startSpeed = 0,
                 CodeScript script = CodeScript::Latin) {
    const DecodingTable table(testing::KeyingTable(), script);
    return ShowProsigns(TextOf(DecodeDurations(durations, table, {startSpeed})));
}

// The durations of `first` at one speed and `second` right after at
// another, a word gap of the second speed between them.
std::vector<double> Joined(std::vector<double> first, const std::vector<double>& second, double secondUnitMs) {
    first.back() = 7 * secondUnitMs;
    first.insert(first.end(), second.begin() + 1, second.end());
    return first;
}

TEST(DecoderTest, ReadsFistsOfTheBandsModelExactly) {
    const std::string text = "CQ CQ DE JA1ABC/P THE QUICK BROWN FOX 73 ?";
    struct Case {
        const char* name;
        std::int32_t speedParis;
        FistSettings fist;
    };
    const Case cases[] = {
        {"machine keying at 20 wpm", 100, Hand(0)},
        {"machine keying at 6 wpm, the slowest", 30, Hand(0)},
        {"machine keying at 60 wpm, the fastest", 300, Hand(0)},
        {"a hand of 10 % at 15 wpm", 75, Hand(10)},
        {"a hand of 20 % at 30 wpm", 150, Hand(20)},
        {"light dashes, 2.5 units, and 15 %", 125, Hand(15, 2.5)},
        {"heavy dashes, 3.5 units, and 20 %", 100, Hand(20, 3.5)},
        {"the heaviest dashes, 4.5 units", 100, Hand(10, 4.5)},
        {"a bug: machine dots, hand dashes of 20 %", 125, Hand(20, 3.3, true)},
        {"a straight key keyed unevenly, 25 %", 90, Hand(25)},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 4; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            const std::vector<double> durations = KeyedDurations(text, c.speedParis, c.fist, seed);
            EXPECT_EQ(Read(durations, c.speedParis), text) << "told the speed";
            EXPECT_EQ(Read(durations), text) << "not told the speed";
        }
    }
}

TEST(DecoderTest, FollowsASpeedChangedInMidText) {
    struct Case {
        const char* name;
        std::int32_t from, to;
        double jitter;
    };
    const Case cases[] = {
        {"15 to 30 wpm", 75, 150, 0},  {"30 to 15 wpm", 150, 75, 0},  {"20 to 25 wpm, 10 %", 100, 125, 10},
        {"25 to 12 wpm, 10 %", 125, 60, 10}, {"12 to 36 wpm", 60, 180, 0}, {"60 to 20 wpm", 300, 100, 0},
    };
    const std::string first = "FIRST PART AT ONE SPEED";
    const std::string second = "THEN THE SECOND 1234 AT ANOTHER";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<double> durations = Joined(KeyedDurations(first, c.from, Hand(c.jitter)),
                                                     KeyedDurations(second, c.to, Hand(c.jitter), 2),
                                                     6000.0 / c.to);
        EXPECT_EQ(Read(durations, c.from), first + " " + second);
        EXPECT_EQ(Read(durations), first + " " + second);
    }
}

TEST(DecoderTest, ReadsProsignsAsOneCharacterShownByName) {
    const char* texts[] = {"CQ DE JA1ABC <KN>", "NAME HR IS TARO <BT> QTH TOKYO <BT>", "TNX FER QSO <AR> 73 <SK>",
                           "<BK> TU", "R R <SN>"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Read(KeyedDurations(ReadProsigns(text), 100, Hand(10))), text);
    }
}

TEST(DecoderTest, ReadsTheKanaCodeWhenTheTextIsKana) {
    // ｺﾝﾆﾁﾊ ｱﾘｶﾞﾄｳ ﾖﾛｼｸ, in code page 932.
    const std::string kana = "\xBA\xDD\xC6\xC1\xCA \xB1\xD8\xB6\xDE\xC4\xB3 \xD6\xDB\xBC\xB8";
    const std::vector<double> durations = KeyedDurations(kana, 100, Hand(10));
    EXPECT_EQ(Read(durations, 100, CodeScript::Kana), kana);
    EXPECT_EQ(Read(durations, 0, CodeScript::Kana), kana);
    // The same elements in the Latin script: ﾝ .-.-. is <AR>, ﾆ -.-. C.
    EXPECT_NE(Read(durations, 100, CodeScript::Latin).find("<AR>C"), std::string::npos);
}

TEST(DecoderTest, LearnsTheSpacingOfALearnerWhoRunsCharactersTogether) {
    // Machine-even elements, but letter gaps of 2 units and word gaps of 5:
    // the decoder takes the shorter gaps for letter gaps within a few words.
    const std::string text = "THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG AND THE QUICK BROWN FOX JUMPS AGAIN";
    std::vector<double> durations = KeyedDurations(text, 100, Hand(8));
    const double unit = 60;
    for (std::size_t i = 2; i + 1 < durations.size(); i += 2) {
        if (durations[i] > 5 * unit) {
            durations[i] -= 2 * unit;
        } else if (durations[i] > 2 * unit) {
            durations[i] -= unit;
        }
    }
    const std::string read = Read(durations, 100);
    ASSERT_GE(read.size(), 30u);
    const std::string tail = "THE QUICK BROWN FOX JUMPS AGAIN";
    EXPECT_EQ(read.substr(read.size() - tail.size()), tail) << read;
}

// Each character is given out within a letter gap and a half of its last
// key-up, as the silence after it shows it has ended (Idle every 10 ms).
TEST(DecoderTest, GivesACharacterOutWithinALetterGapAndAHalf) {
    struct Case {
        const char* name;
        std::int32_t speedParis;
        FistSettings fist;
        double told;
    };
    const Case cases[] = {
        {"machine keying, told the speed", 100, Hand(0), 100},
        {"a hand of 20 %, told", 150, Hand(20), 150},
        {"a bug at 12 wpm, told", 60, Hand(15, 3.5, true), 60},
        {"a hand of 15 %, not told", 125, Hand(15), 0},
    };
    const std::string text = "TEST ME AND TIM OK 5NN TU";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double letterGapMs = 3 * 6000.0 / c.speedParis;
        const std::vector<DecodedCharacter> read = DecodeDurations(
            KeyedDurations(text, c.speedParis, c.fist), FullDecodingTable(CodeScript::Latin), {c.told});
        ASSERT_EQ(TextOf(read), text);
        // Without a speed, a first T may wait for the character after it.
        for (std::size_t i = c.told > 0 ? 0 : 1; i < read.size(); ++i) {
            if (read[i].IsWordGap()) continue;
            EXPECT_LE(read[i].ReadAtMs - read[i].EndMs, 1.5 * letterGapMs) << "character " << i;
            EXPECT_GE(read[i].ReadAtMs, read[i].EndMs);
        }
    }
}

// What the decoder gives out does not hang on when it is asked: Idle at
// any times, or never, reads the same text.
TEST(DecoderTest, ReadsTheSameWhateverTheIdleCalls) {
    std::mt19937 random(7);
    const DecodingTable table = FullDecodingTable(CodeScript::Latin);
    for (int trial = 0; trial < 60; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const std::int32_t speed = 60 + static_cast<std::int32_t>(random() % 150);
        const double jitter = static_cast<double>(random() % 25);
        const double told = trial % 2 == 0 ? speed : 0;
        const std::vector<double> durations =
            KeyedDurations("CQ TEST DE W1AW 599 001 TU AGN?", speed, Hand(jitter, 3, trial % 3 == 0), random());

        Decoder never(table, {told});
        Decoder often(table, {told});
        std::uniform_real_distribution<double> step(1, 200);
        double t = 0;
        for (std::size_t i = 0; i < durations.size(); ++i) {
            if (i % 2 == 1) {
                never.Press(t);
                never.Release(t + durations[i]);
                often.Press(t);
                often.Release(t + durations[i]);
            } else if (i > 0) {
                for (double idle = t + step(random); idle < t + durations[i]; idle += step(random)) often.Idle(idle);
            }
            t += durations[i];
        }
        never.Finish();
        often.Finish();
        EXPECT_EQ(TextOf(never.Take()), TextOf(often.Take()));
    }
}

TEST(DecoderTest, TakesBadEventsWithoutHarm) {
    const DecodingTable table = FullDecodingTable(CodeScript::Latin);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Event {
        char kind;  // P press, R release, I idle
        double atMs;
    };
    struct Case {
        const char* name;
        std::vector<Event> events;
        const char* text;  // null: any text, so long as every time in it is a number
    };
    // At 20 wpm: a dot 60 ms, a dash 180, a letter gap 180.
    const Case cases[] = {
        {"a release with no press, a press twice",
         {{'R', 0}, {'P', 0}, {'P', 30}, {'R', 60}, {'P', 240}, {'R', 420}, {'R', 430}, {'P', 600}, {'R', 660}}, "ETE"},
        {"a time going back counts as the last, a mark of no length as a dot",
         {{'P', 0}, {'R', 60}, {'P', 240}, {'R', 120}, {'I', 0}, {'P', 420}, {'R', 480}}, "EEE"},
        {"times that are no number", {{'P', 0}, {'R', 60}, {'P', nan}, {'R', inf}, {'I', -inf}, {'P', 300}, {'R', 360}},
         nullptr},
        {"a key held down for 5 s among short elements",
         {{'P', 0}, {'R', 60}, {'P', 240}, {'R', 300}, {'P', 480}, {'R', 5480}, {'P', 5660}, {'R', 5720},
          {'P', 5900}, {'R', 5960}},
         "EETEE"},
        {"a silence of a day", {{'P', 0}, {'R', 60}, {'I', 8.64e7}, {'P', 8.64e7}, {'R', 8.64e7 + 180}}, "E T"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Decoder decoder(table, {100});
        for (const Event& event : c.events) {
            if (event.kind == 'P') decoder.Press(event.atMs);
            if (event.kind == 'R') decoder.Release(event.atMs);
            if (event.kind == 'I') decoder.Idle(event.atMs);
        }
        decoder.Finish();
        const std::vector<DecodedCharacter> read = decoder.Take();
        if (c.text != nullptr) {
            EXPECT_EQ(TextOf(read), c.text);
        }
        for (const DecodedCharacter& character : read) {
            EXPECT_TRUE(std::isfinite(character.StartMs) && std::isfinite(character.EndMs) &&
                        std::isfinite(character.ReadAtMs) && std::isfinite(character.UnitMs));
        }
    }
}

TEST(DecoderTest, ReadsARunWithNoGapInTimeToShowIt) {
    // Dots with one-unit gaps and no letter gap: the decoder gives out what
    // it has read long before the key stops.
    Decoder decoder(FullDecodingTable(CodeScript::Latin), {100});
    double t = 0;
    std::string text;
    int marks = 0;
    for (; marks < 200 && text.empty(); ++marks) {
        decoder.Press(t);
        decoder.Release(t + 60);
        decoder.Idle(t + 100);
        t += 120;
        text = TextOf(decoder.Take());
    }
    EXPECT_LE(marks, static_cast<int>(Decoder::kMaxRunMarks) + 1);
    EXPECT_FALSE(text.empty());
}

TEST(DecoderTest, WordGapsAreSpacesBetweenWordsOnly) {
    const std::vector<double> durations = KeyedDurations("CQ  DE JA1ABC ", 100, Hand(5));
    const std::vector<DecodedCharacter> read = DecodeDurations(durations, FullDecodingTable(CodeScript::Latin), {});
    EXPECT_EQ(TextOf(read), "CQ DE JA1ABC");
    // A word gap's entry; the character after it knows the gap before it.
    ASSERT_GE(read.size(), 4u);
    EXPECT_TRUE(read[2].IsWordGap());
    EXPECT_EQ(read[3].Before, GapBefore::Word);
    EXPECT_NEAR(read[3].GapBeforeMs, 420, 40);
    EXPECT_EQ(read[1].Before, GapBefore::Letter);
    EXPECT_EQ(read[0].Before, GapBefore::None);
}

}  // namespace
}  // namespace rivek
