// SPDX-License-Identifier: GPL-3.0-or-later
// Runs against the clock in the history: their items' text read back as
// written, whatever the fields hold, and damaged text read as far as it
// goes; the tables of best runs (ten per starting speed, best first, ties
// to the higher top speed, then the earlier run) and the days; the
// in-memory store keeping them apart from the trials.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fakes/history_samples.h"
#include "history/contest_statistics.h"
#include "history/material_id.h"
#include "history/memory_history_store.h"
#include "history/statistics.h"

namespace rivek {
namespace {

using testing::ContestRunRecord;

TEST(ContestRunTest, ItemsReadBackAsWritten) {
    for (const ContestDrill drill : {ContestDrill::Ladder, ContestDrill::Pileup}) {
        const std::vector<ContestItem> items = ContestRunRecord(drill, 1).ContestRun->Items;
        EXPECT_EQ(ContestItemsFromText(ContestItemsText(items)), items);
    }
    ContestItem awkward{.Call = "A\tB\nC\\", .Copied = "\\t", .TimeMs = -5, .ExchangeSent = "\\\\n"};
    EXPECT_EQ(ContestItemsFromText(ContestItemsText({awkward})), std::vector<ContestItem>{awkward});
    EXPECT_TRUE(ContestItemsFromText("").empty());
}

TEST(ContestRunTest, DamagedItemsAreReadAsFarAsTheyGo) {
    const std::string good = ContestItemsText({ContestItem{.Call = "JA1ABC", .SpeedCpm = 100, .Points = 60}});
    // A line of too few fields is left out; a number that is none reads as 0.
    const std::vector<ContestItem> read =
        ContestItemsFromText("JA1ABC\tx\n" + good + "K1AB\t\tfast\t0\t1\t2\t3\t\t\t\n" + good.substr(0, 10));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].Points, 60);
    EXPECT_EQ(read[1].Call, "K1AB");
    EXPECT_EQ(read[1].SpeedCpm, 0);
    EXPECT_EQ(read[1].Mark, 3);
    // Bounded, however long the text.
    std::string many;
    for (std::size_t k = 0; k < kMaxContestItems + 5; ++k) many += good;
    EXPECT_EQ(ContestItemsFromText(many).size(), kMaxContestItems);
}

TEST(ContestStatisticsTest, KeepsTheTenBestRunsOfEachStartingSpeed) {
    ContestStatisticsBuilder builder;
    // Twelve runs from 100, their points 0, 50, ... 550; three from 150, two
    // of them with the same points, the later at a higher top speed.
    for (int k = 0; k < 12; ++k) builder.Add(ContestRunRecord(ContestDrill::Ladder, 1000 + k, 20'000 + k, k * 50, 100));
    TrialRecord slower = ContestRunRecord(ContestDrill::Ladder, 2000, 20'020, 300, 150);
    TrialRecord faster = ContestRunRecord(ContestDrill::Ladder, 2001, 20'020, 300, 150);
    faster.ContestRun->TopSpeedCpm = 250;
    builder.Add(slower);
    builder.Add(faster);
    builder.Add(ContestRunRecord(ContestDrill::Ladder, 2002, 20'021, 300, 150));
    builder.Add(ContestRunRecord(ContestDrill::Pileup, 3000, 20'021, 7, 120));
    TrialRecord trial;  // a trial, no run: left out
    builder.Add(trial);
    const ContestStatistics statistics = std::move(builder).Finish();
    EXPECT_EQ(statistics.LadderRuns, 15);
    EXPECT_EQ(statistics.PileupRuns, 1);
    ASSERT_EQ(statistics.Ladder.size(), 2u);
    const std::vector<ContestRunEntry> from100 = BestLadderRuns(statistics, 100);
    ASSERT_EQ(from100.size(), kBestRuns);
    EXPECT_EQ(from100.front().Facts.Points, 550);
    EXPECT_EQ(from100.back().Facts.Points, 100);
    EXPECT_TRUE(from100.front().Facts.Items.empty()) << "a table keeps no items";
    const std::vector<ContestRunEntry> from150 = BestLadderRuns(statistics, 150);
    ASSERT_EQ(from150.size(), 3u);
    EXPECT_EQ(from150[0].WhenMs, 2001);  // the higher top speed
    EXPECT_EQ(from150[1].WhenMs, 2000);  // the earlier of the equals
    EXPECT_EQ(from150[2].WhenMs, 2002);
    EXPECT_TRUE(BestLadderRuns(statistics, 200).empty());
    ASSERT_EQ(statistics.LadderDays.size(), 14u);
    EXPECT_EQ(statistics.LadderDays.back().Day, 20'021);
    EXPECT_EQ(statistics.LadderDays[12].Runs, 2);
    EXPECT_EQ(statistics.LadderDays[12].TopSpeedCpm, 250);
    ASSERT_EQ(statistics.Pileup.size(), 1u);
    EXPECT_EQ(statistics.PileupDays.front().BestRatePerHour, 18);
}

TEST(ContestStatisticsTest, TheMemoryStoreKeepsRunsApartFromTrials) {
    MemoryHistoryStore store;
    store.Record(testing::ScoredRecord("KM", "KM"));
    store.Record(ContestRunRecord(ContestDrill::Ladder, 5));
    store.Record(ContestRunRecord(ContestDrill::Pileup, 6));
    EXPECT_EQ(store.CountTrials({}), 1);
    std::vector<TrialRecord> runs;
    store.ForEachContestRun([&](const TrialRecord& run) { return runs.push_back(run), true; });
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1], ContestRunRecord(ContestDrill::Pileup, 6));
    store.Clear({});
    runs.clear();
    store.ForEachContestRun([&](const TrialRecord& run) { return runs.push_back(run), true; });
    EXPECT_TRUE(runs.empty());
}

// The characters taken for others in the runs' calls join the copying's
// confusions, pair by pair, and nothing else: not the totals, not the
// characters' table, not the days. A ladder's call copied right, a
// pile-up's contact that is no busted call and a call too long to be one
// give none; a filter by material leaves the runs out, one by speed takes
// each call at its own speed (a pile-up's at the run's).
TEST(ContestStatisticsTest, CallsCopiedWrongFeedTheConfusions) {
    MemoryHistoryStore store;
    store.Record(testing::ScoredRecord("KMC", "KMD", 1, 20'000, 60));  // C taken for D in copying
    TrialRecord ladder = ContestRunRecord(ContestDrill::Ladder, 5, 20'000, 100, 100);
    ladder.ContestRun->Items = {
        {.Call = "JA1ABC", .Copied = "JA1ABD", .SpeedCpm = 110, .Mark = 0},          // C for D
        {.Call = "K1AB", .Copied = "K1AB", .SpeedCpm = 120, .Mark = 1},              // right
        {.Call = "W2XY", .Copied = "", .SpeedCpm = 100, .Mark = 0},                  // nothing typed: no pair
        {.Call = std::string(100'000, 'E'), .Copied = "T", .SpeedCpm = 100, .Mark = 0}};  // no call
    store.Record(ladder);
    TrialRecord pileup = ContestRunRecord(ContestDrill::Pileup, 6, 20'000, 3, 140);
    pileup.ContestRun->Items = {
        {.Call = "DL2XYC", .Copied = "DL2XYZ", .Mark = 1},  // busted: Z logged as C
        {.Call = "JA1ABC", .Copied = "JA1ABC", .Mark = 0},
        {.Call = "OH2ZZ", .Copied = "", .Mark = 3},
        {.Call = "JA1ABC", .Copied = "JA1ABC", .Mark = 4}};
    store.Record(pileup);

    struct Case {
        const char* what;
        std::optional<std::string> material;
        std::optional<std::int32_t> minSpeed;
        std::optional<std::int32_t> maxSpeed;
        std::vector<Confusion> confusions;
    };
    const std::string groups = RandomGroupsId("KMURES").Text();
    const Case cases[] = {
        {"everything", {}, {}, {}, {{"C", "D", 2}, {"Z", "C", 1}}},
        {"a material", groups, {}, {}, {{"C", "D", 1}}},
        {"from 100 chars/min", {}, 100, {}, {{"C", "D", 1}, {"Z", "C", 1}}},
        {"up to 130 chars/min", {}, {}, 130, {{"C", "D", 2}}},
        {"from 120 chars/min", {}, 120, {}, {{"Z", "C", 1}}},
    };
    MemoryHistoryStore copyingOnly;
    copyingOnly.Record(testing::ScoredRecord("KMC", "KMD", 1, 20'000, 60));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StatisticsFilter filter;
        filter.Material = c.material;
        filter.MinSpeedCpm = c.minSpeed;
        filter.MaxSpeedCpm = c.maxSpeed;
        const HistorySummary summary = store.Summary(filter, 1);
        EXPECT_EQ(summary.Confusions, c.confusions);
        // Everything but the confusions is the copying's alone.
        HistorySummary rest = summary;
        HistorySummary copying = copyingOnly.Summary(filter, 1);
        rest.Confusions.clear();
        copying.Confusions.clear();
        EXPECT_EQ(rest, copying);
    }
}

}  // namespace
}  // namespace rivek
