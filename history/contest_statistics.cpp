// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/contest_statistics.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace rivek {
namespace {

// Keeps the best kBestRuns of `runs` once `entry` joins them.
void KeepBest(std::vector<ContestRunEntry>& runs, ContestRunEntry entry) {
    // `runs` must already be best first; upper_bound puts `entry` before the first run it beats
    // and after any equal run, so of equals the one added earlier stays ahead, and the worst run
    // drops off once there are more than kBestRuns.
    runs.insert(std::upper_bound(runs.begin(), runs.end(), entry, BetterRun), std::move(entry));
    if (runs.size() > kBestRuns) runs.pop_back();
}

}  // namespace

bool BetterRun(const ContestRunEntry& a, const ContestRunEntry& b) {
    const auto key = [](const ContestRunEntry& e) {
        const std::int32_t second =
            e.Facts.Drill == ContestDrill::Ladder ? e.Facts.TopSpeedCpm : e.Facts.RatePerHour;
        // The tuples compare in turn; with equal points and speed, runs at WhenMs 1000 and 2000
        // give -1000 > -2000, so the earlier one wins.
        return std::make_tuple(e.Facts.Points, second, -e.WhenMs);
    };
    return key(a) > key(b);
}

void ContestStatisticsBuilder::Add(const TrialRecord& record) {
    if (!record.ContestRun) return;
    ContestRunEntry entry{record.WhenMs, record.Day, *record.ContestRun};
    // The tables keep a run's facts without its items.
    entry.Facts.Items.clear();
    const ContestRunFacts& facts = entry.Facts;
    const bool ladder = facts.Drill == ContestDrill::Ladder;
    ContestDay& day = (ladder ? ladderDays_ : pileupDays_)[record.Day];
    day.Day = record.Day;
    // The first run of a day takes its own points, so a negative score is not beaten by the day's
    // default 0.
    day.BestPoints = day.Runs == 0 ? facts.Points : std::max(day.BestPoints, facts.Points);
    ++day.Runs;
    if (ladder) {
        ++statistics_.LadderRuns;
        day.TopSpeedCpm = std::max(day.TopSpeedCpm, facts.TopSpeedCpm);
        // Ladder runs are ranked only against runs that started at the same speed.
        KeepBest(ladder_[facts.StartSpeedCpm], std::move(entry));
    } else {
        ++statistics_.PileupRuns;
        day.BestRatePerHour = std::max(day.BestRatePerHour, facts.RatePerHour);
        KeepBest(statistics_.Pileup, std::move(entry));
    }
}

// The maps iterate by ascending key, giving the ladder tables slowest start speed first and the
// days by ascending day number; the builder's contents are moved out, so it is called once.
ContestStatistics ContestStatisticsBuilder::Finish() && {
    for (auto& [speed, runs] : ladder_) statistics_.Ladder.push_back({speed, std::move(runs)});
    for (auto& [day, counts] : ladderDays_) statistics_.LadderDays.push_back(counts);
    for (auto& [day, counts] : pileupDays_) statistics_.PileupDays.push_back(counts);
    return std::move(statistics_);
}

// A start speed with no runs gives an empty list.
std::vector<ContestRunEntry> BestLadderRuns(const ContestStatistics& statistics, std::int32_t startSpeedCpm) {
    for (const LadderBest& best : statistics.Ladder) {
        if (best.StartSpeedCpm == startSpeedCpm) return best.Runs;
    }
    return {};
}

}  // namespace rivek
