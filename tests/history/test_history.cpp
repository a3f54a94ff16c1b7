// SPDX-License-Identifier: GPL-3.0-or-later
// The history's core: the summary of a few trials worked out by hand, the
// Koch rule, the weak-character weights and their draw, the CSV lines and
// the calendar day.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "history/koch.h"
#include "history/material_id.h"
#include "history/memory_history_store.h"
#include "history/statistics.h"
#include "history/trial_csv.h"
#include "history/weak_characters.h"
#include "fakes/history_samples.h"

namespace rivek {
namespace {

using testing::ScoredRecord;

TEST(SummaryTest, CountsAFewTrialsAsWorkedOutByHand) {
    MemoryHistoryStore store;
    // Drill 1, day 20000 at speed 100: KMK answered KRK (M taken for R),
    // MMU answered MU (one M missing), KU answered KUX (an extra X).
    store.Record(ScoredRecord("KMK", "KRK", 1, 20'000, 100));
    store.Record(ScoredRecord("MMU", "MU", 1, 20'000, 100));
    store.Record(ScoredRecord("KU", "KUX", 1, 20'000, 100));
    // Drill 2, the next day at speed 120: MMMM answered RRMM.
    store.Record(ScoredRecord("MMMM", "RRMM", 2, 20'001, 120));

    const HistorySummary all = store.Summary({}, 2);
    EXPECT_EQ(all.AllTime, (Totals{4, 12, 8, 3, 1, 1, 4, 1}));
    EXPECT_EQ(all.ThisDrill, (Totals{1, 4, 2, 2, 0, 0, 2, 0}));
    EXPECT_DOUBLE_EQ(all.AllTime.PercentRight(), 100.0 * 8 / 12);

    // M: sent 7 times, right 3, taken for R 3 times, missing once; then K
    // right 3 of 3 before U right 2 of 2, being sent more often.
    ASSERT_EQ(all.Characters.size(), 3u);
    EXPECT_EQ(all.Characters[0], (CharacterStats{"M", 7, 3, 3, 1, {{"R", 3}}}));
    EXPECT_EQ(all.Characters[1], (CharacterStats{"K", 3, 3, 0, 0, {}}));
    EXPECT_EQ(all.Characters[2], (CharacterStats{"U", 2, 2, 0, 0, {}}));
    EXPECT_EQ(all.Confusions, (std::vector<Confusion>{{"M", "R", 3}}));

    ASSERT_EQ(all.Days.size(), 2u);
    EXPECT_EQ(all.Days[0], (DayProgress{20'000, 3, 8, 6, 800, 100}));
    EXPECT_EQ(all.Days[1], (DayProgress{20'001, 1, 4, 2, 480, 120}));
    EXPECT_DOUBLE_EQ(all.Days[0].MeanSpeedCpm(), 100.0);

    // The filter by speed keeps only the second day.
    StatisticsFilter fast;
    fast.MinSpeedCpm = 110;
    const HistorySummary quick = store.Summary(fast, 1);
    EXPECT_EQ(quick.AllTime.Groups, 1);
    EXPECT_EQ(quick.ThisDrill, Totals{});
    EXPECT_EQ(quick.Days.size(), 1u);
}

// A trial on the air: each sent character at the SNR given (none: no noise).
TrialRecord OnTheAir(const std::string& sent, const std::string& answer, const std::vector<std::optional<double>>& snr,
                     std::int32_t speed = 100) {
    TrialRecord trial = ScoredRecord(sent, answer, 1, 20'000, speed);
    trial.Band = "snr=5";
    std::size_t k = 0;
    for (const CharOutcome& outcome : trial.Outcomes) {
        CharacterSignal signal;
        if (outcome.Result != CharResult::Extra) signal.SnrDb = snr.at(k++);
        trial.Signals.push_back(signal);
    }
    return trial;
}

// The bands of 5 dB, the lowest and highest taking everything beyond them,
// and no noise apart (trials recorded clean count there).
TEST(SummaryTest, CountsEachCharacterInTheBandOfItsSignalToNoiseRatio) {
    struct Case {
        const char* name;
        std::optional<double> snr;
        std::int32_t band;
    };
    const Case cases[] = {
        {"no noise", std::nullopt, kNoNoiseBand}, {"just above a bound", 5.0, 5},  {"just below it", 4.96, 0},
        {"zero", 0.0, 0},                         {"negative", -0.1, -5},           {"a deep fade", -45.0, -20},
        {"the bound below", -15.0, -15},          {"top of the range", 30.0, 30},   {"beyond it", 99.0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SnrBandOf(c.snr), c.band);
    }

    MemoryHistoryStore store;
    store.Record(ScoredRecord("KMK", "KRK"));                            // clean: 2 of 3
    store.Record(OnTheAir("KMK", "KRK", {12.0, 3.5, 3.0}));              // K right at 12, M wrong and K right at 3
    store.Record(OnTheAir("MU", "MU", {-30.0, std::nullopt}));           // M right in a deep fade, U without noise
    const HistorySummary summary = store.Summary({}, 1);
    EXPECT_EQ(summary.BySnr, (std::vector<SnrAccuracy>{{kNoNoiseBand, 4, 3}, {-20, 1, 1}, {0, 2, 1}, {10, 1, 1}}));
    EXPECT_DOUBLE_EQ(summary.BySnr[2].PercentRight(), 50.0);

    // The filter applies as to everything else.
    StatisticsFilter fast;
    fast.MinSpeedCpm = 110;
    EXPECT_TRUE(store.Summary(fast, 1).BySnr.empty());
}

// The characters that fall most from clean to noisy, with enough sendings
// either way; +20 dB and better counts as clean, below +10 dB as noisy, in
// between as neither.
TEST(SummaryTest, ListsTheCharactersThatBreakFirstInNoise) {
    MemoryHistoryStore store;
    const auto send = [&](const std::string& character, int times, bool right, std::optional<double> snr) {
        for (int k = 0; k < times; ++k) {
            store.Record(OnTheAir(character, right ? character : std::string(), {snr}));
        }
    };
    send("K", 5, true, std::nullopt);  // K: 100 % clean, 40 % in noise
    send("K", 2, true, 0.0);
    send("K", 3, false, -5.0);
    send("M", 4, true, 25.0);          // M: 100 % clean, 20 % in noise
    send("M", 1, true, 20.0);
    send("M", 1, true, 5.0);
    send("M", 4, false, 9.9);
    send("M", 9, false, 15.0);         // neither clean nor noisy
    send("U", 5, true, std::nullopt);  // U: copied as well in noise
    send("U", 5, true, -10.0);
    send("R", 5, true, std::nullopt);  // R: too few sendings in noise
    send("R", 4, false, -10.0);
    const HistorySummary summary = store.Summary({}, 1);
    ASSERT_EQ(summary.BreaksInNoise.size(), 2u);
    EXPECT_EQ(summary.BreaksInNoise[0], (NoiseBreak{"M", 5, 5, 5, 1}));
    EXPECT_DOUBLE_EQ(summary.BreaksInNoise[0].Drop(), 80.0);
    EXPECT_EQ(summary.BreaksInNoise[1], (NoiseBreak{"K", 5, 5, 5, 2}));
}

TEST(SummaryTest, ListsTheWorstCharactersAndMostFrequentConfusionsFirst) {
    SummaryBuilder builder({}, 0);
    // Shares right: A 1/2, B 1/2 (sent more often than A), C 0/1, D 3/3.
    builder.AddCharacterCount("A", CharResult::Right, "A", 1);
    builder.AddCharacterCount("A", CharResult::Wrong, "B", 1);
    builder.AddCharacterCount("B", CharResult::Right, "B", 2);
    builder.AddCharacterCount("B", CharResult::Missing, "", 2);
    builder.AddCharacterCount("C", CharResult::Wrong, "X", 1);
    builder.AddCharacterCount("D", CharResult::Right, "D", 3);
    for (int typed = 0; typed < 7; ++typed) {
        builder.AddCharacterCount("E", CharResult::Wrong, std::string(1, static_cast<char>('F' + typed)), typed + 1);
    }
    const HistorySummary summary = std::move(builder).Finish();
    std::string order;
    for (const CharacterStats& c : summary.Characters) order += c.Sent;
    EXPECT_EQ(order, "ECBAD");
    // E was taken for seven characters: the five most frequent are kept.
    ASSERT_EQ(summary.Characters[0].TakenFor.size(), kTakenForShown);
    EXPECT_EQ(summary.Characters[0].TakenFor.front(), (TypedTimes{"L", 7}));
    EXPECT_EQ(summary.Characters[0].TakenFor.back(), (TypedTimes{"H", 3}));
    ASSERT_EQ(summary.Confusions.size(), 9u);
    EXPECT_EQ(summary.Confusions.front(), (Confusion{"E", "L", 7}));
    // Among equal counts, by the sent and then the typed character.
    EXPECT_EQ(summary.Confusions[6], (Confusion{"A", "B", 1}));
    EXPECT_EQ(summary.Confusions[7], (Confusion{"C", "X", 1}));
    EXPECT_EQ(summary.Confusions[8], (Confusion{"E", "F", 1}));
}

struct KochCase {
    const char* name;
    std::int64_t sentInLesson;
    std::int32_t recentSent;
    std::int32_t recentRight;
    bool offer;
};

// Counts that a crafted or damaged history file may hold: sums stop at the
// largest count instead of wrapping around, a count below 0 counts as 0,
// and the characters keep their exact order whatever their counts.
TEST(SummaryTest, CountsFromAFileSaturateAndNeverGoBelowZero) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    SummaryBuilder builder({}, 0);
    // A right about half the time (its products with another count need
    // more than 64 bits), B a third of the time, C always, D never sent.
    builder.AddCharacterCount("A", CharResult::Right, "A", kMax / 2);
    builder.AddCharacterCount("A", CharResult::Missing, "", kMax / 2 + 1);
    builder.AddCharacterCount("B", CharResult::Right, "B", 1);
    builder.AddCharacterCount("B", CharResult::Wrong, "X", 2);
    builder.AddCharacterCount("C", CharResult::Right, "C", kMax);
    builder.AddCharacterCount("C", CharResult::Right, "C", kMax);
    builder.AddCharacterCount("C", CharResult::Wrong, "Y", kMax);
    builder.AddCharacterCount("C", CharResult::Wrong, "Y", kMax);
    builder.AddCharacterCount("D", CharResult::Missing, "", -5);
    builder.AddDay({20'000, kMax, kMax, kMax, kMax, 100});
    builder.AddDay({20'000, kMax, kMax, 1, kMax, 120});
    builder.AllTime().Add(ScoredRecord("KM", "K"));
    TrialRecord negative = ScoredRecord("KM", "KM");
    negative.WrongCount = -7;
    negative.MissingCount = std::numeric_limits<std::int32_t>::min();
    builder.AllTime().Add(negative);
    const HistorySummary summary = std::move(builder).Finish();

    std::string order;
    for (const CharacterStats& c : summary.Characters) order += c.Sent;
    EXPECT_EQ(order, "BACD");
    EXPECT_EQ(summary.Characters[1], (CharacterStats{"A", kMax, kMax / 2, 0, kMax / 2 + 1, {}}));
    EXPECT_EQ(summary.Characters[2], (CharacterStats{"C", kMax, kMax, kMax, 0, {{"Y", kMax}}}));
    EXPECT_EQ(summary.Characters[3], (CharacterStats{"D", 0, 0, 0, 0, {}}));
    EXPECT_EQ(summary.Confusions, (std::vector<Confusion>{{"C", "Y", kMax}, {"B", "X", 2}}));
    EXPECT_EQ(summary.Days, (std::vector<DayProgress>{{20'000, kMax, kMax, kMax, kMax, 120}}));
    EXPECT_EQ(summary.AllTime, (Totals{2, 4, 3, 0, 1, 0, 0, 1}));

    // A trial at a speed below 0 counts its day at 0, as the store's day
    // counts read such a speed.
    SummaryBuilder trials({}, 0);
    TrialRecord backwards = ScoredRecord("KM", "KM");
    backwards.SpeedCpm = -50;
    trials.Add(backwards);
    const std::vector<DayProgress> days = std::move(trials).Finish().Days;
    ASSERT_EQ(days.size(), 1u);
    EXPECT_EQ(days[0].SpeedSum, 0);
    EXPECT_EQ(days[0].TopSpeedCpm, 0);
}

// Whole items: an item is whole when nothing between the spaces around it
// went wrong; random groups count none, another kind its own.
TEST(SummaryTest, CountsTheItemsCopiedWholeByKindOfMaterial) {
    struct Row {
        const char* name;
        const char* sent;
        const char* answer;
        ItemCounts counts;
    };
    const Row rows[] = {
        {"all right", "THE CAT", "THE CAT", {2, 2}},
        {"one letter wrong", "THE CAT", "THE CAX", {2, 1}},
        {"one missing", "THE CAT SAT", "THE CA SAT", {3, 2}},
        {"an extra letter", "THE CAT", "THEE CAT", {2, 1}},
        {"nothing typed", "THE CAT", "", {2, 0}},
        {"the space missed", "THE CAT", "THECAT", {2, 2}},
        {"one word", "QRZ?", "QRZ?", {1, 1}},
        {"empty", "", "", {0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CountItems(ScoredRecord(row.sent, row.answer).Outcomes), row.counts);
    }

    SummaryBuilder builder({}, 1);
    TrialRecord words = ScoredRecord("THE CAT", "THE CAX");
    words.Material = "words:500";
    TrialRecord calls = ScoredRecord("JA1ABC", "JA1ABC");
    calls.Material = "callsigns:";
    builder.Add(words);
    builder.Add(words);
    builder.Add(calls);
    builder.Add(ScoredRecord("KM KM", "KM KM"));
    const HistorySummary summary = std::move(builder).Finish();
    EXPECT_EQ(summary.Items, (std::vector<KindItems>{{"callsigns", {1, 1}}, {"words", {4, 2}}}));
    EXPECT_DOUBLE_EQ(summary.Items[1].Counts.PercentWhole(), 50.0);
}

// The drills of one material, newest first, the one asked to leave out
// left out.
TEST(SummaryTest, RecentDrillsOfAMaterialNewestFirst) {
    MemoryHistoryStore store;
    for (const std::int64_t drill : {1, 2, 3, 4}) {
        store.Record(ScoredRecord("KM", drill == 2 ? "K" : "KM", drill, 20'000 + static_cast<std::int32_t>(drill)));
        store.Record(ScoredRecord("KM", "KM", drill, 20'000, 100, "OTHER"));
    }
    const std::string material = RandomGroupsId("KMURES").Text();
    const std::vector<DrillTotals> drills = store.RecentDrills(material, 2, 4);
    ASSERT_EQ(drills.size(), 2u);
    EXPECT_EQ(drills[0].DrillId, 3);
    EXPECT_EQ(drills[0].LastDay, 20'003);
    EXPECT_EQ(drills[0].Counts.Sent, 2);
    EXPECT_EQ(drills[1].DrillId, 2);
    EXPECT_EQ(drills[1].Counts.Right, 1);
    EXPECT_TRUE(store.RecentDrills(material, 0, 0).empty());
    EXPECT_TRUE(store.RecentDrills("words:", 5, 0).empty());
}

// The first day of a day's week (from Monday) and month, across the
// turns of a week, a month, a year, a leap day and 1970, and at the ends
// of the days a file may hold.
TEST(PeriodTest, EachDayFallsInTheWeekAndMonthOfItsCalendar) {
    struct Row {
        const char* name;
        const char* day;
        const char* week;
        const char* month;
    };
    const Row rows[] = {
        {"a Monday", "2024-03-04", "2024-03-04", "2024-03-01"},
        {"a Sunday", "2024-03-10", "2024-03-04", "2024-03-01"},
        {"a week across months", "2024-03-01", "2024-02-26", "2024-03-01"},
        {"a leap day", "2024-02-29", "2024-02-26", "2024-02-01"},
        {"New Year's Eve", "2023-12-31", "2023-12-25", "2023-12-01"},
        {"the first day counted", "1970-01-01", "1969-12-29", "1970-01-01"},
        {"before it", "1969-12-28", "1969-12-22", "1969-12-01"},
    };
    const auto dayOf = [](const char* text) {
        for (std::int32_t day = -10'000; day < 30'000; ++day) {
            if (DayText(day) == text) return day;
        }
        ADD_FAILURE() << text;
        return 0;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::int32_t day = dayOf(row.day);
        EXPECT_EQ(PeriodStart(day, Period::Day), day);
        EXPECT_EQ(DayText(PeriodStart(day, Period::Week)), row.week);
        EXPECT_EQ(DayText(PeriodStart(day, Period::Month)), row.month);
    }
    // A crafted file's days: no overflow, the month held to the years 0000 to 9999.
    EXPECT_EQ(DayText(PeriodStart(std::numeric_limits<std::int32_t>::max(), Period::Month)), "9999-12-01");
    EXPECT_EQ(DayText(PeriodStart(std::numeric_limits<std::int32_t>::min(), Period::Month)), "0000-01-01");
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kLeast = std::numeric_limits<std::int32_t>::min();
    EXPECT_EQ(PeriodStart(kMost, Period::Week) % 7, 4);  // a Monday, as day 4 (1970-01-05)
    EXPECT_GT(PeriodStart(kMost, Period::Week), kMost - 7);
    EXPECT_EQ(PeriodStart(kLeast, Period::Week), kLeast);
}

// A long history's progress added up by week and by month: the sums of its
// days, the fastest of their speeds, oldest first, each period once.
TEST(PeriodTest, ProgressAddsUpTheDaysOfEachPeriod) {
    MemoryHistoryStore store;
    // 2024-02-26 (a Monday) to 2024-03-12: three weeks, two months.
    const std::int32_t monday = 19'779;
    ASSERT_EQ(DayText(monday), "2024-02-26");
    for (std::int32_t day = monday; day < monday + 16; day += 3) {
        store.Record(ScoredRecord("KM", "KX", 1, day, 100 + day - monday));
    }
    const std::vector<DayProgress> days = store.Summary({}, 1).Days;
    ASSERT_EQ(days.size(), 6u);  // Feb 26, 29; Mar 3, 6, 9, 12
    for (const Period period : {Period::Day, Period::Week, Period::Month}) {
        const std::vector<DayProgress> periods = ByPeriod(days, period);
        std::map<std::int32_t, DayProgress> byHand;
        for (const DayProgress& day : days) {
            DayProgress& sum = byHand[PeriodStart(day.Day, period)];
            sum.Day = PeriodStart(day.Day, period);
            sum.Groups += day.Groups;
            sum.Sent += day.Sent;
            sum.Right += day.Right;
            sum.SpeedSum += day.SpeedSum;
            sum.TopSpeedCpm = std::max(sum.TopSpeedCpm, day.TopSpeedCpm);
        }
        std::vector<DayProgress> expected;
        for (const auto& [start, sum] : byHand) expected.push_back(sum);
        EXPECT_EQ(periods, expected);
    }
    EXPECT_EQ(ByPeriod(days, Period::Week).size(), 3u);
    EXPECT_EQ(ByPeriod(days, Period::Month).size(), 2u);
    EXPECT_EQ(ByPeriod(days, Period::Month).back().TopSpeedCpm, 115);
    EXPECT_TRUE(ByPeriod({}, Period::Week).empty());
}

TEST(KochTest, OffersTheNextLessonAtNinetyPercentOfTheLastHundred) {
    const KochCase cases[] = {
        {"nothing yet", 0, 0, 0, false},
        {"99 sent, all right", 99, 99, 99, false},
        {"100 sent, 90 right", 100, 100, 90, true},
        {"100 sent, 89 right", 100, 100, 89, false},
        {"many sent, last 100 all right", 5000, 100, 100, true},
    };
    for (const KochCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OfferNextLesson({c.sentInLesson, c.recentSent, c.recentRight}), c.offer);
    }
}

TEST(KochTest, JudgesTheNewestHundredCharactersOfTheLesson) {
    MemoryHistoryStore store;
    // Ten groups of ten all wrong, then nine groups of ten all right and a
    // last group of ten with its first character wrong: of the newest 100,
    // 99 right. One group further back they would be only 90 right.
    for (int k = 0; k < 10; ++k) store.Record(ScoredRecord("KKKKKKKKKK", "MMMMMMMMMM", 1, 20'000, 100, "KM"));
    for (int k = 0; k < 9; ++k) store.Record(ScoredRecord("KMKMKMKMKM", "KMKMKMKMKM", 1, 20'000, 100, "KM"));
    store.Record(ScoredRecord("KMKMKMKMKM", "MMKMKMKMKM", 1, 20'000, 100, "KM"));
    // Other lessons do not count.
    store.Record(ScoredRecord("KMU", "XXX", 1, 20'000, 100, "KMU"));

    const KochStanding standing = store.Koch("groups:KM");
    EXPECT_EQ(standing, (KochStanding{200, 100, 99}));
    EXPECT_TRUE(OfferNextLesson(standing));
    EXPECT_EQ(store.Koch("groups:KMU"), (KochStanding{3, 3, 0}));

    // Five characters of a further group, wrong, push out the oldest five.
    store.Record(ScoredRecord("KKKKK", "MMMMM", 1, 20'000, 100, "KM"));
    EXPECT_EQ(store.Koch("groups:KM"), (KochStanding{205, 100, 94}));
}

TEST(WeakCharactersTest, WeighsEachEntryByItsRecentErrorRate) {
    RecentErrors recent;
    // K always right (60 times, only the last 50 count), M wrong 10 times in
    // 20, R never sent, U right twice then missing once.
    for (int k = 0; k < 60; ++k) recent.Add({{CharResult::Right, "K", "K", 0, 0}});
    for (int k = 0; k < 20; ++k) {
        recent.Add({{k % 2 == 0 ? CharResult::Wrong : CharResult::Right, "M", k % 2 == 0 ? "R" : "M", k % 2, 0}});
    }
    recent.Add({{CharResult::Right, "U", "U", 0, 0}, {CharResult::Right, "U", "U", 0, 0}, {CharResult::Missing, "U", "", 0, 1},
                {CharResult::Extra, "", "X", 1, 0}});
    EXPECT_EQ(recent.Sent('K'), 50);
    EXPECT_EQ(recent.Errors('K'), 0);
    EXPECT_EQ(recent.Sent('X'), 0);

    const std::string pool = "KMRUK";
    const std::vector<std::int32_t> weights =
        WeakCharacterWeights({reinterpret_cast<const unsigned char*>(pool.data()), pool.size()}, recent);
    // 1000 + 9000 (errors + 1) / (sent + 2), rounded down.
    EXPECT_EQ(weights, (std::vector<std::int32_t>{1000 + 9000 * 1 / 52, 1000 + 9000 * 11 / 22, 1000 + 9000 / 2,
                                                  1000 + 9000 * 2 / 5, 1000 + 9000 * 1 / 52}));
}

TEST(WeakCharactersTest, DrawsEachEntryInProportionToItsWeight) {
    const std::vector<std::int32_t> weights = {1, 9826, 1000, 5500, 3};
    const WeightedDraw draw(weights);
    RandomSource random(2026);
    RandomSource twin(2026);
    std::vector<std::int64_t> seen(weights.size());
    constexpr int kDraws = 400'000;
    for (int k = 0; k < kDraws; ++k) {
        const std::int32_t at = draw.Draw(random);
        ASSERT_GE(at, 0);
        ASSERT_LT(at, static_cast<std::int32_t>(weights.size()));
        ++seen[static_cast<std::size_t>(at)];
        // One draw of the source over the sum of the weights, no more.
        twin.Draw(1 + 9826 + 1000 + 5500 + 3);
    }
    EXPECT_EQ(random.Draw(1'000'000), twin.Draw(1'000'000));
    const double total = 1 + 9826 + 1000 + 5500 + 3;
    for (std::size_t k = 0; k < weights.size(); ++k) {
        SCOPED_TRACE(k);
        const double expected = kDraws * static_cast<double>(weights[k]) / total;
        // Within five standard deviations of the binomial count.
        EXPECT_NEAR(static_cast<double>(seen[k]), expected, 5 * std::sqrt(expected) + 1);
        EXPECT_GT(seen[k], 0);
    }
    EXPECT_EQ(WeightedDraw({}).Draw(random), 0);
}

// The identity of a trial's material as the history keeps it.
TEST(MaterialIdTest, TextFormRoundTrips) {
    struct Row {
        const char* name;
        std::string text;
        MaterialId id;
        bool roundTrips;
    };
    const Row rows[] = {
        {"groups from a pool", "groups:KMURES", {"groups", "KMURES"}, true},
        {"kana and repeats", "groups:QQ\xb1\xb2", {"groups", "QQ\xb1\xb2"}, true},
        {"an empty pool", "groups:", {"groups", ""}, true},
        {"a choice holding colons", "text:/home/a:b.txt", {"text", "/home/a:b.txt"}, true},
        {"no colon: a kind without a choice", "callsigns", {"callsigns", ""}, false},
        {"nothing at all", "", {"", ""}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MaterialId::FromText(row.text), row.id);
        if (row.roundTrips) {
            EXPECT_EQ(row.id.Text(), row.text);
        }
    }
}

TEST(TrialCsvTest, WritesOneQuotedUtf8LinePerTrial) {
    TrialRecord trial = ScoredRecord("K\xB1M", "k3\"X,", 7, 20'433, 100, "KM\xB1");
    trial.WhenMs = 1'765'467'471'123;  // 2025-12-11 15:37:51.123 UTC
    trial.Day = 20'433;                 // 2025-12-11
    trial.Replays = 2;
    trial.Numerals = NumeralForm::Abbreviated;
    EXPECT_EQ(TrialCsvHeader(),
              "time,day,drill,folder,pool,pitch_hz,speed_cpm,group_length,numerals,sent,answer,outcomes,"
              "wrong,missing,penalty,replays,band,snr_db,fading_db,recognition_ms,copy_behind\r\n");
    // K right, ｱ answered by 3 (its key), " and X extra, M taken for ",";
    // a clean band and no times: the last columns empty.
    EXPECT_EQ(TrialCsvLine(trial),
              "2025-12-11T15:37:51.123Z,2025-12-11,7,\"/home/learner\",\"KM\xEF\xBD\xB1\",800,100,3,abbreviated,"
              "\"K\xEF\xBD\xB1M\",\"k3\"\"X,\",\"K \xEF\xBD\xB1 +\"\" +X M>,\",3,0,9,2,\"\",\"\",\"\",\"\",\"\"\r\n");
}

// The band and the times come after every older column, one item for each
// outcome in the outcomes' order, "-" for an outcome that has none.
TEST(TrialCsvTest, BandAndRecognitionColumnsFollowTheOutcomes) {
    struct Row {
        const char* name;
        std::string band;
        std::vector<CharacterSignal> signals;
        std::vector<CharacterRecognition> recognition;
        const char* columns;  // from the outcomes column to the end
    };
    // KMU answered KXUE: K right, M taken for X, U right, E extra (both
    // count as wrong).
    const Row rows[] = {
        {"clean and not timed", "", {}, {}, "\"K M>X U +E\",2,0,6,0,\"\",\"\",\"\",\"\",\"\"\r\n"},
        {"noise, fading and times", "snr=3 qsb=0.2 depth=20",
         {{2.5, -1.0}, {-12.0, -14.5}, {std::nullopt, 0.0}, {}},
         {{0, 300, 1}, {2, -40, 0}},
         "\"K M>X U +E\",2,0,6,0,\"snr=3 qsb=0.2 depth=20\",\"2.5 -12.0 - -\",\"-1.0 -14.5 0.0 -\","
         "\"300 - -40 -\",\"1 - 0 -\"\r\n"},
        // As a damaged file may hold them: fewer signals than outcomes, a
        // time of an outcome that is not there, one outcome timed twice.
        {"damaged", "", {{1.0, 0.0}}, {{7, 5, 0}, {-1, 5, 0}, {1, 20, 2}, {1, 30, 3}},
         "\"K M>X U +E\",2,0,6,0,\"\",\"1.0 - - -\",\"0.0 - - -\",\"- 20 - -\",\"- 2 - -\"\r\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrialRecord trial = ScoredRecord("KMU", "KXUE");
        trial.Band = row.band;
        trial.Signals = row.signals;
        trial.Recognition = row.recognition;
        const std::string line = TrialCsvLine(trial);
        EXPECT_TRUE(line.ends_with(std::string(",\"KXUE\",") + row.columns)) << line;
    }
}

// A time or a day from a file may be any number: outside the years 0000 to
// 9999 it is written as the nearest end of them.
// The pool column holds the pool of random groups, as it always did, and
// the whole identity of other material.
TEST(TrialCsvTest, PoolColumnOfEachMaterial) {
    struct Row {
        const char* name;
        std::string material;
        const char* column;
    };
    const Row rows[] = {
        {"random groups", "groups:KM\xB1", ",\"KM\xEF\xBD\xB1\",800,"},
        {"random groups from no pool", "groups:", ",\"\",800,"},
        {"another kind", "words:500", ",\"words:500\",800,"},
        {"a kind without a choice", "callsigns", ",\"callsigns\",800,"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TrialRecord trial = ScoredRecord("K", "K");
        trial.Material = row.material;
        EXPECT_NE(TrialCsvLine(trial).find(std::string("\"/home/learner\"") + row.column), std::string::npos)
            << TrialCsvLine(trial);
    }
}

TEST(TrialCsvTest, WritesTimesAndDaysFromAnyNumber) {
    struct Case {
        const char* name;
        std::int64_t whenMs;
        std::int32_t day;
        const char* expected;  // the start of the line
    };
    const Case cases[] = {
        {"earliest", std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int32_t>::min(),
         "0000-01-01T00:00:00.000Z,0000-01-01,"},
        {"latest", std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int32_t>::max(),
         "9999-12-31T23:59:59.999Z,9999-12-31,"},
        {"just before 1970", -1, -1, "1969-12-31T23:59:59.999Z,1969-12-31,"},
        {"the last of the years", 253'402'300'799'999, 2'932'896, "9999-12-31T23:59:59.999Z,9999-12-31,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrialRecord trial = ScoredRecord("K", "K");
        trial.WhenMs = c.whenMs;
        trial.Day = c.day;
        EXPECT_TRUE(TrialCsvLine(trial).starts_with(c.expected)) << TrialCsvLine(trial);
    }
}

TEST(LocalDayTest, CountsCalendarDaysInTheLocalTimeZone) {
    const char* previous = std::getenv("TZ");
    const std::string saved = previous ? previous : "";
    ::setenv("TZ", "JST-9", 1);  // nine hours ahead of UTC, no tz database needed
    ::tzset();
    // 2026-12-11 20:00 UTC is already 12 December in Japan.
    EXPECT_EQ(DayText(LocalDay(1'797'019'200'000)), "2026-12-12");
    EXPECT_EQ(DayText(LocalDay(1'797'019'200'000 - 9 * 3'600'000)), "2026-12-11");
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    EXPECT_EQ(LocalDay(0), 0);
    EXPECT_EQ(LocalDay(-1), -1);
    EXPECT_EQ(DayText(-1), "1969-12-31");
    if (previous) {
        ::setenv("TZ", saved.c_str(), 1);
    } else {
        ::unsetenv("TZ");
    }
    ::tzset();
}

}  // namespace
}  // namespace rivek
