// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of the runs against the clock (history/contest_run.h):
// the best runs of the Callsign Ladder for each starting speed, the best
// pile-up runs, and the progress of each by day. Built from the runs one
// by one, as HistoryStore::ForEachContestRun visits them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "history/contest_run.h"
#include "history/trial_record.h"

namespace rivek {

// How many best runs a table holds.
inline constexpr std::size_t kBestRuns = 10;

// A run as a table of best runs lists it: its facts without its items.
struct ContestRunEntry {
    std::int64_t WhenMs = 0;
    std::int32_t Day = 0;
    ContestRunFacts Facts;

    friend bool operator==(const ContestRunEntry&, const ContestRunEntry&) = default;
};

// The best ladder runs that started at one speed.
struct LadderBest {
    std::int32_t StartSpeedCpm = 0;
    std::vector<ContestRunEntry> Runs;  // best first, at most kBestRuns

    friend bool operator==(const LadderBest&, const LadderBest&) = default;
};

// One day's runs of a drill.
struct ContestDay {
    std::int32_t Day = 0;
    std::int32_t Runs = 0;
    std::int64_t BestPoints = 0;      // ladder: points; pile-up: score
    std::int32_t TopSpeedCpm = 0;     // ladder: the fastest call copied right that day
    std::int32_t BestRatePerHour = 0;  // pile-up

    friend bool operator==(const ContestDay&, const ContestDay&) = default;
};

struct ContestStatistics {
    std::int64_t LadderRuns = 0;
    std::int64_t PileupRuns = 0;
    // By starting speed, slowest first.
    std::vector<LadderBest> Ladder;
    // The best pile-up runs: highest score first, at most kBestRuns.
    std::vector<ContestRunEntry> Pileup;
    std::vector<ContestDay> LadderDays;  // by day, oldest first
    std::vector<ContestDay> PileupDays;

    friend bool operator==(const ContestStatistics&, const ContestStatistics&) = default;
};

// Whether `a` is a better run than `b`: more points, then a higher top
// speed (ladder) or rate (pile-up), then the earlier.
bool BetterRun(const ContestRunEntry& a, const ContestRunEntry& b);

class ContestStatisticsBuilder {
public:
    // A record that carries no run is left out.
    void Add(const TrialRecord& record);
    ContestStatistics Finish() &&;

private:
    ContestStatistics statistics_;
    std::map<std::int32_t, std::vector<ContestRunEntry>> ladder_;
    std::map<std::int32_t, ContestDay> ladderDays_;
    std::map<std::int32_t, ContestDay> pileupDays_;
};

// The ladder's best runs from `startSpeedCpm`, as the table shows them.
std::vector<ContestRunEntry> BestLadderRuns(const ContestStatistics& statistics, std::int32_t startSpeedCpm);

}  // namespace rivek
