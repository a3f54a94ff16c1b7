// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/speed_statistics.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fakes/history_samples.h"

namespace rivek {
namespace {

TEST(SpeedStatisticsTest, TheMedianIsTheLowerMiddleValue) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::int32_t, std::int64_t>> counts;
        std::optional<std::int32_t> median;
    };
    const Row rows[] = {
        {"none", {}, std::nullopt},
        {"one value", {{250, 1}}, 250},
        {"odd count", {{100, 1}, {300, 1}, {200, 1}}, 200},
        {"even count: the lower of the two", {{100, 1}, {200, 1}, {300, 1}, {400, 1}}, 200},
        {"counted values", {{100, 3}, {900, 2}}, 100},
        {"negative times", {{-40, 2}, {10, 1}}, -40},
        {"counts read below 0 count nothing", {{100, -5}, {200, 1}}, 200},
        {"counts beyond 64 bits saturate", {{100, INT64_MAX}, {200, INT64_MAX}}, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ValueCounts counts;
        for (const auto& [value, times] : row.counts) counts.Add(value, times);
        EXPECT_EQ(counts.Median(), row.median);
    }
}

// What a time counts as: exact near 0, then its 7 most significant bits,
// the nearest step, a half step away from 0; never off by more than 1/128;
// the limits as they are.
TEST(SpeedStatisticsTest, TimesCountAsTheirSevenMostSignificantBits) {
    struct Row {
        const char* name;
        std::int64_t ms;
        std::int32_t counted;
    };
    const Row rows[] = {
        {"zero", 0, 0},
        {"exact below 128", 127, 127},
        {"exact above -128", -127, -127},
        {"128 to 255 in steps of 2", 129, 130},
        {"a half step up", 131, 132},
        {"below a half step down", 1'003, 1'000},
        {"1024 to 2047 in steps of 16", 1'500, 1'504},
        {"rounding up into the next octave", 255, 256},
        {"negative alike", -1'003, -1'000},
        {"near the limit", 59'999, 59'904},
        {"limited, the limit itself", 9'000'000, 60'000},
        {"limited below", -9'000'000, -10'000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CountedRecognitionMs(row.ms), row.counted);
    }
    for (std::int32_t ms = kShortestRecognitionMs; ms <= kLongestRecognitionMs; ++ms) {
        const std::int32_t counted = CountedRecognitionMs(ms);
        ASSERT_LE(std::abs(counted - ms) * 128, std::abs(ms)) << ms;
        ASSERT_EQ(CountedRecognitionMs(counted), counted) << ms;
    }
}

// Counts merged whole equal the same values added one by one.
TEST(SpeedStatisticsTest, MergedCountsAreTheSumOfBoth) {
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        ValueCounts a;
        ValueCounts b;
        ValueCounts both;
        for (int k = 0; k < round % 30; ++k) {
            const auto value = static_cast<std::int32_t>(random() % 40) - 10;
            const auto times = static_cast<std::int64_t>(random() % 3 + 1);
            ((k % 3) == 0 ? a : b).Add(value, times);
            both.Add(value, times);
        }
        a.Merge(b);
        ASSERT_EQ(a, both);
        ASSERT_EQ(a.Median(), both.Median());
    }
    ValueCounts full;
    full.Add(5, INT64_MAX);
    full.Merge(full);
    EXPECT_EQ(full.Count(), INT64_MAX);
    EXPECT_EQ(full.Entries(), (std::vector<ValueCounts::Entry>{{5, INT64_MAX}}));
}

// Trials with times: the medians per character (slowest first), per day,
// of all and of the copy-behind depth, against counting by hand.
TEST(SpeedStatisticsTest, SummarisesTheTimesOfTheTrialsTheFilterLets) {
    std::vector<TrialRecord> trials;
    TrialRecord first = testing::ScoredRecord("KMR", "KMX", 1, 20'000, 100);
    first.Recognition = {{0, 300, 0}, {1, 500, 1}};
    TrialRecord second = testing::ScoredRecord("KM", "KM", 1, 20'001, 100);
    second.Recognition = {{0, 100, 2}, {1, 700, 0}};
    TrialRecord fast = testing::ScoredRecord("K", "K", 2, 20'001, 200);
    fast.Recognition = {{0, 50, 0}};
    // A time that names an outcome the trial lacks, or a wrong one, is left out.
    TrialRecord damaged = testing::ScoredRecord("KM", "KX", 2, 20'001, 100);
    damaged.Recognition = {{1, 9000, 0}, {7, 9000, 0}, {-1, 9000, 0}};
    for (const TrialRecord& trial : {first, second, fast, damaged}) trials.push_back(trial);

    SpeedSummaryBuilder all(StatisticsFilter{});
    for (const TrialRecord& trial : trials) all.Add(trial);
    const SpeedSummary summary = std::move(all).Finish();
    EXPECT_EQ(summary.Timed, 5);
    EXPECT_EQ(summary.MedianMs, 300);  // 50 100 300 500 700
    EXPECT_EQ(summary.CopyBehindMedian, 0);  // 0 0 0 1 2
    const std::vector<CharacterSpeed> characters{{"M", 2, 500}, {"K", 3, 100}};
    EXPECT_EQ(summary.Characters, characters);
    const std::vector<DaySpeed> days{{20'000, 2, 300}, {20'001, 3, 100}};
    EXPECT_EQ(summary.Days, days);
    EXPECT_EQ(summary.CommonSpeedCpm, 100);

    StatisticsFilter slow;
    slow.MaxSpeedCpm = 100;
    SpeedSummaryBuilder filtered(slow);
    for (const TrialRecord& trial : trials) filtered.Add(trial);
    const SpeedSummary atSpeed = std::move(filtered).Finish();
    EXPECT_EQ(atSpeed.Timed, 4);
    EXPECT_EQ(atSpeed.Characters, (std::vector<CharacterSpeed>{{"M", 2, 500}, {"K", 2, 100}}));
}

// By week and by month, the median of all the times of the period's days,
// not a median of the days' medians.
TEST(SpeedStatisticsTest, EachWeeksAndMonthsMedianOfAllItsTimes) {
    // 2024-02-26 is a Monday; 2024-03-03 a Sunday of the same week.
    const std::int32_t monday = 19'779;
    ASSERT_EQ(DayText(monday), "2024-02-26");
    SpeedSummaryBuilder builder(StatisticsFilter{});
    const auto time = [&](std::int32_t day, std::int32_t ms, std::int64_t times) { builder.AddDayTime(day, ms, times); };
    time(monday, 100, 3);       // Feb: 100 100 100
    time(monday + 3, 400, 1);   // Feb 29: 400
    time(monday + 4, 896, 2);   // Mar 1 (same week): 896 896 (counted as they are)
    time(monday + 7, 50, 1);    // next week
    const SpeedSummary summary = std::move(builder).Finish();
    EXPECT_EQ(summary.Days, (std::vector<DaySpeed>{
                                {monday, 3, 100}, {monday + 3, 1, 400}, {monday + 4, 2, 896}, {monday + 7, 1, 50}}));
    // Six times that week: 100 100 100 400 896 896, the lower median 100;
    // the days' medians (100, 400, 896) would make 400.
    EXPECT_EQ(summary.Weeks, (std::vector<DaySpeed>{{monday, 6, 100}, {monday + 7, 1, 50}}));
    const std::int32_t march = monday + 4;
    EXPECT_EQ(summary.Months, (std::vector<DaySpeed>{{monday - 25, 4, 100}, {march, 3, 896}}));
}

// Each session's speed from its trials, timed or not: the first, the
// last and the highest answered without error; the latest sessions only,
// the latest first; the filter's trials only.
TEST(SpeedStatisticsTest, EachSessionsSpeedFromItsTrials) {
    std::vector<TrialRecord> trials;
    // Drill 1 as Adaptive Speed moves it: up, up, an error, down.
    trials.push_back(testing::ScoredRecord("KM", "KM", 1, 20'000, 100));
    trials.push_back(testing::ScoredRecord("KM", "KM", 1, 20'000, 110));
    trials.push_back(testing::ScoredRecord("KM", "KX", 1, 20'001, 120));
    trials.push_back(testing::ScoredRecord("KM", "K", 1, 20'001, 110));
    // Drill 2: never without error.
    trials.push_back(testing::ScoredRecord("KM", "", 2, 20'002, 50));
    SpeedSummaryBuilder all(StatisticsFilter{});
    for (const TrialRecord& trial : trials) all.Add(trial);
    EXPECT_EQ(std::move(all).Finish().Sessions,
              (std::vector<SessionSpeed>{{2, 20'002, 1, 50, 50, 0}, {1, 20'000, 4, 100, 110, 110}}));

    StatisticsFilter fast;
    fast.MinSpeedCpm = 110;
    SpeedSummaryBuilder filtered(fast);
    for (const TrialRecord& trial : trials) filtered.Add(trial);
    EXPECT_EQ(std::move(filtered).Finish().Sessions, (std::vector<SessionSpeed>{{1, 20'000, 3, 110, 110, 110}}));

    SpeedSummaryBuilder many(StatisticsFilter{});
    for (std::int64_t drill = 1; drill <= kSessionSpeedsShown + 5; ++drill) {
        many.Add(testing::ScoredRecord("K", "K", drill, 20'000, 100));
    }
    const std::vector<SessionSpeed> latest = std::move(many).Finish().Sessions;
    ASSERT_EQ(latest.size(), static_cast<std::size_t>(kSessionSpeedsShown));
    EXPECT_EQ(latest.front().DrillId, kSessionSpeedsShown + 5);
    EXPECT_EQ(latest.back().DrillId, 6);
}

TEST(SpeedStatisticsTest, TimesBeyondTheLimitsCountAsTheLimits) {
    TrialRecord trial = testing::ScoredRecord("KM", "KM");
    trial.Recognition = {{0, INT32_MIN, -3}, {1, INT32_MAX, 5}};
    SpeedSummaryBuilder builder(StatisticsFilter{});
    builder.Add(trial);
    const SpeedSummary summary = std::move(builder).Finish();
    EXPECT_EQ(summary.Characters,
              (std::vector<CharacterSpeed>{{"M", 1, kLongestRecognitionMs}, {"K", 1, kShortestRecognitionMs}}));
    EXPECT_EQ(summary.CopyBehindMedian, 0);

    // Counts as a damaged file gives them back, for a character and a day.
    ValueCounts read;
    read.Add(INT32_MIN, 2);
    read.Add(300, 1);
    read.Add(INT32_MAX, 4);
    SpeedSummaryBuilder fromFile(StatisticsFilter{});
    fromFile.AddCharacterTimes("K", 100, read);
    fromFile.AddDayTimes(20'000, read);
    const SpeedSummary counted = std::move(fromFile).Finish();
    EXPECT_EQ(counted.Characters, (std::vector<CharacterSpeed>{{"K", 7, kLongestRecognitionMs}}));
    EXPECT_EQ(counted.Days, (std::vector<DaySpeed>{{20'000, 7, kLongestRecognitionMs}}));
    EXPECT_EQ(counted.MedianMs, kLongestRecognitionMs);
}

// The grades of instant character recognition, whatever the speed:
// instant under half a second, good under a second; set otherwise, good
// never below instant.
TEST(SpeedStatisticsTest, GradesGoByTheTimesSet) {
    struct Row {
        std::int32_t ms;
        RecognitionGrade grade;
    };
    const RecognitionGrades grades;
    const Row rows[] = {
        {-30, RecognitionGrade::Instant}, {0, RecognitionGrade::Instant},   {499, RecognitionGrade::Instant},
        {500, RecognitionGrade::Good},    {999, RecognitionGrade::Good},    {1000, RecognitionGrade::Slow},
        {18'762, RecognitionGrade::Slow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.ms) + " ms");
        EXPECT_EQ(GradeOf(row.ms, grades), row.grade);
    }
    const struct {
        const char* name;
        RecognitionGrades given;
        RecognitionGrades limited;
    } limits[] = {
        {"the defaults", {}, {500, 1000, 3000}},
        {"good below instant", {800, 600, 3000}, {800, 800, 3000}},
        {"beyond the ranges", {0, 99'999, -5}, {100, 10'000, 0}},
        {"a short limit", {500, 1000, 200}, {500, 1000, 1000}},
    };
    for (const auto& row : limits) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LimitGrades(row.given), row.limited);
    }
    const RecognitionGrades set{300, 700, 3000};
    EXPECT_EQ(GradeOf(299, set), RecognitionGrade::Instant);
    EXPECT_EQ(GradeOf(300, set), RecognitionGrade::Good);
    EXPECT_EQ(GradeOf(700, set), RecognitionGrade::Slow);
}

// Times over the filter's limit (copying behind, a contact's over) are
// left out of every median and counted apart; without a limit they stay.
TEST(SpeedStatisticsTest, TimesOverTheLimitAreLeftOutAndCounted) {
    std::vector<TrialRecord> trials;
    TrialRecord over = testing::ScoredRecord("1KM", "1KM", 1, 20'000, 100);
    over.Recognition = {{0, 18'762, 3}, {1, 400, 0}, {2, 3'500, 2}};
    TrialRecord plain = testing::ScoredRecord("KM", "KM", 1, 20'001, 100);
    plain.Recognition = {{0, 300, 0}, {1, 600, 0}};
    TrialRecord behind = testing::ScoredRecord("M", "M", 1, 20'002, 100);
    behind.Recognition = {{0, 9'000, 1}};
    for (const TrialRecord& trial : {over, plain, behind}) trials.push_back(trial);

    StatisticsFilter limited;
    limited.LeaveOutOverMs = 3000;
    SpeedSummaryBuilder builder(limited);
    for (const TrialRecord& trial : trials) builder.Add(trial);
    const SpeedSummary summary = std::move(builder).Finish();
    EXPECT_EQ(summary.LeftOut, 3);
    EXPECT_EQ(summary.Timed, 3);
    EXPECT_EQ(summary.MedianMs, 400);  // 300 400 600
    // "1" had only its 18.8 s: no median to show.
    EXPECT_EQ(summary.Characters, (std::vector<CharacterSpeed>{{"M", 1, 600}, {"K", 2, 300}}));
    EXPECT_EQ(summary.Days, (std::vector<DaySpeed>{{20'000, 1, 400}, {20'001, 2, 300}}));

    // The same counts as a store gives them.
    SpeedSummaryBuilder counted(limited);
    ValueCounts m;
    for (const std::int32_t ms : {3'500, 600, 9'000}) m.Add(CountedRecognitionMs(ms), 1);
    counted.AddCharacterTimes("M", 100, m);
    EXPECT_EQ(std::move(counted).Finish().Characters, (std::vector<CharacterSpeed>{{"M", 1, 600}}));

    SpeedSummaryBuilder every(StatisticsFilter{});
    for (const TrialRecord& trial : trials) every.Add(trial);
    const SpeedSummary all = std::move(every).Finish();
    EXPECT_EQ(all.LeftOut, 0);
    EXPECT_EQ(all.Timed, 6);
    EXPECT_EQ(all.Characters.front().Sent, "1");
}

}  // namespace
}  // namespace rivek
