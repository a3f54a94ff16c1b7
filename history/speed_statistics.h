// SPDX-License-Identifier: GPL-3.0-or-later
// Recognition speed as the statistics show it: each character's median
// recognition time (checking/recognition.h), the median copy-behind depth
// and the median time of each day, under the statistics' filter, the
// times over the filter's limit left out (history/recognition_grades.h
// says why and gives the grades).
//
// Medians are the lower median (of n values in order, the one at place
// (n - 1) / 2) of the times as the statistics count them
// (CountedRecognitionMs), so that they are the same whether they come from
// trials or from counts kept per counted value.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "history/recognition_grades.h"
#include "history/statistics.h"
#include "history/trial_record.h"

namespace rivek {

// Times beyond these [ms] (a damaged file, a clock that jumped) count as
// these: a median is never moved by more than one value's place.
inline constexpr std::int32_t kShortestRecognitionMs = -10'000;
inline constexpr std::int32_t kLongestRecognitionMs = 60'000;
std::int32_t LimitRecognitionMs(std::int64_t ms);

// The value a recognition time counts as in the statistics [ms]: limited
// (LimitRecognitionMs), exact within 127 ms either side of 0 and at the
// limits, and otherwise rounded to its 7 most significant bits (to the
// nearest 2, 4, 8, 16... ms, a half step away from 0): off by at most
// 1/128 of itself (under 0.8 %), so by at most 2 ms up to half a second,
// where the grades' bounds lie (two dots last 400 ms at 30 characters a
// minute), and a store keeps a few hundred values instead of one per
// millisecond.
std::int32_t CountedRecognitionMs(std::int64_t ms);

// How often each value occurred, for a median; the values in ascending
// order. Counts saturate instead of overflowing.
class ValueCounts {
public:
    using Entry = std::pair<std::int32_t, std::int64_t>;  // value, times
    void Add(std::int32_t value, std::int64_t times);
    // Adds every value of `other` as often as it occurred there.
    void Merge(const ValueCounts& other);
    std::int64_t Count() const { return count_; }
    // Takes out the values above `limit`; returns how often they occurred.
    std::int64_t RemoveAbove(std::int32_t limit);
    // The lower median; none without values.
    std::optional<std::int32_t> Median() const;
    // Each value that occurred, once, ascending, with its times (above 0).
    const std::vector<Entry>& Entries() const { return counts_; }
    friend bool operator==(const ValueCounts&, const ValueCounts&) = default;

private:
    std::vector<Entry> counts_;
    std::int64_t count_ = 0;
};

struct CharacterSpeed {
    std::string Sent;
    std::int64_t Count = 0;      // times timed
    std::int32_t MedianMs = 0;
    friend bool operator==(const CharacterSpeed&, const CharacterSpeed&) = default;
};

struct DaySpeed {
    std::int32_t Day = 0;        // LocalDay numbering
    std::int64_t Count = 0;      // characters timed that day
    std::int32_t MedianMs = 0;
    friend bool operator==(const DaySpeed&, const DaySpeed&) = default;
};

// The speed of one session: a drill, from the start or a Reset (or the
// start of the next session) to the next, as Adaptive Speed moved it.
struct SessionSpeed {
    std::int64_t DrillId = 0;
    std::int32_t Day = 0;             // of its first trial under the filter
    std::int64_t Trials = 0;
    std::int32_t FirstCpm = 0;        // the speed of its first trial
    std::int32_t LastCpm = 0;         // of its last
    std::int32_t TopCleanCpm = 0;     // the highest at which a trial was answered without error; 0: none
    friend bool operator==(const SessionSpeed&, const SessionSpeed&) = default;
};

// How many sessions, the latest, the summary shows.
inline constexpr std::int32_t kSessionSpeedsShown = 20;

struct SpeedSummary {
    std::int64_t Timed = 0;                      // characters timed, in the medians
    // Times over the filter's LeaveOutOverMs, left out of every median
    // (history/recognition_grades.h); not in Timed, nor in Characters' or
    // Days' counts.
    std::int64_t LeftOut = 0;
    std::optional<std::int32_t> MedianMs;        // of every time
    std::optional<std::int32_t> CopyBehindMedian;
    std::vector<CharacterSpeed> Characters;      // slowest first (SlowestFirst)
    std::vector<DaySpeed> Days;                  // oldest first, days with times only
    // The speed at which the most characters were timed (the faster of
    // equals), for the grades; 0 without times.
    std::int32_t CommonSpeedCpm = 0;
    // The speed reached in each of the latest kSessionSpeedsShown sessions
    // with trials under the filter (timed or not), the latest first.
    std::vector<SessionSpeed> Sessions;
    // The days' times taken together by week and by month (Period), as
    // Days, each with the first day of its period as its Day: the medians
    // of all their times, for a chart over a long history.
    std::vector<DaySpeed> Weeks;
    std::vector<DaySpeed> Months;
    friend bool operator==(const SpeedSummary&, const SpeedSummary&) = default;
};

// The order of the speed table: the longer median first; then the more
// often timed; then by the character's bytes.
bool SlowestFirst(const CharacterSpeed& a, const CharacterSpeed& b);

// Builds a speed summary trial by trial, the plain way, or from counts a
// store keeps per value.
class SpeedSummaryBuilder {
public:
    explicit SpeedSummaryBuilder(StatisticsFilter filter);
    // Counts the trial's times if the filter lets it through, and its speed
    // into its session's. A time that names no sent character of the trial
    // is left out. Trials come oldest first.
    void Add(const TrialRecord& trial);
    // A session whose speeds a store gathered; any order.
    void AddSession(const SessionSpeed& session);
    void AddCharacterTime(const std::string& sent, std::int32_t speedCpm, std::int32_t ms, std::int64_t times);
    void AddDayTime(std::int32_t day, std::int32_t ms, std::int64_t times);
    // The same for the counts of many times at once, whose values are
    // counted values already (CountedRecognitionMs).
    void AddCharacterTimes(const std::string& sent, std::int32_t speedCpm, const ValueCounts& times);
    void AddDayTimes(std::int32_t day, const ValueCounts& times);
    void AddCopyBehind(std::int32_t depth, std::int64_t times);
    SpeedSummary Finish() &&;

private:
    StatisticsFilter filter_;
    std::map<std::string, ValueCounts> characters_;
    std::map<std::int32_t, ValueCounts> days_;
    ValueCounts all_;
    ValueCounts copyBehind_;
    std::map<std::int32_t, std::int64_t> speeds_;
    std::map<std::int64_t, SessionSpeed> sessions_;
};

// The length of a dot at a speed [ms]: PARIS is 50 units a word and 5
// characters, so a unit lasts 60,000 / (10 × cpm) = 6,000 / cpm ms.
double DotMs(std::int32_t speedCpm);


}  // namespace rivek
