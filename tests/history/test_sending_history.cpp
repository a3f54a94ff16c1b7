// SPDX-License-Identifier: GPL-3.0-or-later
// Trials of sending in the history's core: their text forms read back as
// written and refuse what is not theirs; the in-memory store keeps them
// apart from the copied trials; their statistics add up per character and
// per day, week and month.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "fakes/history_samples.h"
#include "history/memory_history_store.h"
#include "history/sending_record.h"
#include "history/sending_statistics.h"

namespace rivek {
namespace {

using testing::ScoredRecord;
using testing::SendingRecord;

// Each text form is checked both ways: the exact text it writes for given values, and that reading
// that text gives the same values back.
TEST(SendingRecordTest, TextFormsReadBackAndRefuseWhatIsNotTheirs) {
    const std::vector<double> durations = {500, 60, 60.2, 180, 0, 59.9};
    EXPECT_EQ(DurationsText(durations), "500 60 60.2 180 0 59.9");
    EXPECT_EQ(DurationsFromText(DurationsText(durations)), durations);
    // Durations keep tenths only, so 60.04 writes as 60, and a value below 0 writes as 0.
    EXPECT_EQ(DurationsText({60.04, -3}), "60 0") << "tenths, and never below 0";
    struct Case {
        const char* name;
        const char* text;
    };
    // Unlike the character text below, one bad token makes the whole duration list read as empty,
    // so "60 abc 60" gives back no 60 at all.
    const Case bad[] = {
        {"a word", "60 abc 60"},
        {"a negative length", "60 -1"},
        {"not a number", "nan"},
        {"a stray character at the end", "60 60;"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(DurationsFromText(c.text).empty());
    }

    // Each character is written as its bytes in lowercase hex, then its count, then its spread to
    // three decimals, and each entry is closed by ';'.
    const std::vector<CharacterFist> characters = {{"A", 3, 0.25, 0, 0}, {"\x01", 1, 1.5, 0, 0}, {"\x82\xA0", 2, 0, 0, 0}};
    EXPECT_EQ(CharacterTimingText(characters), "41 3 0.250;01 1 1.500;82a0 2 0.000;");
    EXPECT_EQ(CharacterTimingFromText(CharacterTimingText(characters)), characters);
    // Entries here are read one at a time: bad hex, a count that is no number, a negative count
    // and an empty entry each drop out alone, and the last entry still counts though it has no
    // closing ';'.
    EXPECT_EQ(CharacterTimingFromText("zz 1 0.5;41 x 1;41 -2 1;;42 1 0.5").size(), 1u)
        << "only the entry that reads: B";

    // value() needs the sample record to carry sending facts; the round trip below compares all
    // five spreads.
    SendingFacts facts = SendingRecord("PARIS", "PARIS").Sending.value();
    SendingFacts back;
    SpreadsFromText(SpreadsText(facts), back);
    EXPECT_EQ(back.Dots, facts.Dots);
    EXPECT_EQ(back.Dashes, facts.Dashes);
    EXPECT_EQ(back.ElementGaps, facts.ElementGaps);
    EXPECT_EQ(back.LetterGaps, facts.LetterGaps);
    EXPECT_EQ(back.WordGaps, facts.WordGaps);
    SendingFacts untouched;
    SpreadsFromText("1 0.5 0.5 2", untouched);
    EXPECT_EQ(untouched.Dots, TimingSpread{}) << "a short text leaves the spreads at 0";
}

TEST(SendingRecordTest, TheMemoryStoreKeepsTrialsOfSendingApart) {
    MemoryHistoryStore store;
    // One copied trial and two sending trials; the second sending trial is a Free drill on a later
    // day.
    store.Record(ScoredRecord("KMURE", "KMURE"));
    store.Record(SendingRecord("PARIS", "PARTS"));
    store.Record(SendingRecord("CQ", "CQ", 1, 20'001, SendingDrillMode::Free));
    EXPECT_EQ(store.Trials().size(), 1u) << "the copied trials alone";
    // 5 is the letters of KMURE alone; counting PARIS and CQ would add 7 more.
    EXPECT_EQ(store.Summary({}, 1).AllTime.Sent, 5) << "no statistic of copying counts sending";
    std::vector<TrialRecord> sending;
    // The visitor returns true to go on, and the call returns true once both trials are visited;
    // sending[0] being PARIS shows the order of recording.
    EXPECT_TRUE(store.ForEachSendingTrial({}, [&](const TrialRecord& trial) {
        sending.push_back(trial);
        return true;
    }));
    ASSERT_EQ(sending.size(), 2u);
    EXPECT_EQ(sending[0], SendingRecord("PARIS", "PARTS"));
    StatisticsFilter other;
    // A material that neither sending trial has, so nothing is visited.
    other.Material = "groups:KMURES";
    int visited = 0;
    store.ForEachSendingTrial(other, [&](const TrialRecord&) { return ++visited, true; });
    EXPECT_EQ(visited, 0) << "the filter holds";
    // Clearing with an empty filter removes the sending trials as well.
    store.Clear({});
    store.ForEachSendingTrial({}, [&](const TrialRecord&) { return ++visited, true; });
    EXPECT_EQ(visited, 0) << "cleared with the rest";
}

TEST(SendingStatisticsTest, AddsUpCharactersAndDays) {
    SendingStatisticsBuilder builder;
    builder.Add(ScoredRecord("KMURE", "KMURA"));  // copied: passed over
    builder.Add(SendingRecord("PARIS", "PARTS", 1, 20'000, SendingDrillMode::Echo, 0.5));
    builder.Add(SendingRecord("PARIS", "PARIS", 1, 20'000, SendingDrillMode::Echo, 0.25));
    builder.Add(SendingRecord("TEST", "TEST", 2, 20'002, SendingDrillMode::Free, 0.25));
    const SendingStatistics s = std::move(builder).Finish();
    EXPECT_EQ(s.Trials, 3);
    EXPECT_EQ(s.FreeTrials, 1);
    EXPECT_EQ(s.Sent, 14);
    EXPECT_EQ(s.Right, 13);
    EXPECT_EQ(s.WrongCount, 1);
    ASSERT_FALSE(s.Characters.empty());
    // I, sent twice and right once, is the only character here with a wrong.
    EXPECT_EQ(s.Characters[0].Character, "I") << "the least often right first";
    EXPECT_EQ(s.Characters[0].Sent, 2);
    EXPECT_EQ(s.Characters[0].Right, 1);
    ASSERT_EQ(s.MisSent.size(), 1u);
    EXPECT_EQ(s.MisSent[0], (MisSentCharacter{"I", "T", 1}));
    // Day 20000: dots of spreads 0.5 and 0.25, twelve each:
    // sqrt((12 * 0.25 + 12 * 0.0625) / 24).
    ASSERT_EQ(s.Days.size(), 2u);
    EXPECT_EQ(s.Days[0].Day, 20'000);
    EXPECT_EQ(s.Days[0].Trials, 2);
    EXPECT_EQ(s.Days[0].Dots.Count, 24);
    EXPECT_DOUBLE_EQ(s.Days[0].Dots.RmsUnits, std::sqrt((12 * 0.25 + 12 * 0.0625) / 24));
    EXPECT_DOUBLE_EQ(s.Days[0].Dots.MeanUnits, 0.125);
    EXPECT_EQ(s.Days[0].WordGaps, TimingSpread{}) << "no word gap keyed";
    EXPECT_DOUBLE_EQ(s.Days[1].SpeedReadParis, 96.5);
    // S keyed three times in all, once at 0.5 and twice at 0.25.
    const auto sChar = std::find_if(s.Characters.begin(), s.Characters.end(),
                                    [](const SendingCharacter& c) { return c.Character == "S"; });
    ASSERT_NE(sChar, s.Characters.end());
    EXPECT_EQ(sChar->Keyed, 3);
    // S appears in both PARIS trials and once in TEST, so its rms weighs each squared spread by
    // its count: sqrt(0.375 / 3) = sqrt(0.125).
    EXPECT_DOUBLE_EQ(sChar->RmsUnits, std::sqrt((0.25 + 2 * 0.0625) / 3));
    // A Friday and the Sunday after: one week, one month, each adding up
    // its days as the days add up their trials.
    for (const std::vector<SendingDay>* periods : {&s.Weeks, &s.Months}) {
        ASSERT_EQ(periods->size(), 1u);
        const SendingDay& period = periods->front();
        EXPECT_EQ(period.Trials, 3);
        EXPECT_EQ(period.Dots.Count, s.Days[0].Dots.Count + s.Days[1].Dots.Count);
        // A period's rms is rebuilt by weighting each day's squared rms by its dot count;
        // EXPECT_NEAR allows for rounding in the square roots.
        const double squares = s.Days[0].Dots.Count * std::pow(s.Days[0].Dots.RmsUnits, 2) +
                               s.Days[1].Dots.Count * std::pow(s.Days[1].Dots.RmsUnits, 2);
        EXPECT_NEAR(period.Dots.RmsUnits, std::sqrt(squares / period.Dots.Count), 1e-12);
        // The read speed is averaged over trials, so day 20000 with two trials counts twice
        // against the later day's one.
        EXPECT_DOUBLE_EQ(period.SpeedReadParis,
                         (2 * s.Days[0].SpeedReadParis + s.Days[1].SpeedReadParis) / 3);
    }
    // A period's Day is the first day of that period, as PeriodStart gives it.
    EXPECT_EQ(s.Weeks[0].Day, PeriodStart(20'000, Period::Week));
    EXPECT_EQ(s.Months[0].Day, PeriodStart(20'000, Period::Month));
}

}  // namespace
}  // namespace rivek
