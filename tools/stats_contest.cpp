// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/stats_contest.h"

#include <cstdio>
#include <string>

#include "history/trial_record.h"

namespace rivek::tool {
namespace {

// topSpeedCpm is null for a run with no top speed above zero, which the text table shows as "-".
// The members keep this order because Json is ordered.
Json LadderRunJson(const ContestRunEntry& entry) {
    const ContestRunFacts& run = entry.Facts;
    return {{"day", DayText(entry.Day)},
            {"points", run.Points},
            {"topSpeedCpm", run.TopSpeedCpm > 0 ? Json(run.TopSpeedCpm) : Json(nullptr)},
            {"right", run.Right},
            {"calls", run.Calls}};
}

// The run's facts are named for a pile-up here: Points as "score", Calls as "qsos" and Right as
// "good". Minutes come from DurationMs, rounded to one decimal: 90000 ms gives 1.5.
Json PileupRunJson(const ContestRunEntry& entry) {
    const ContestRunFacts& run = entry.Facts;
    return {{"day", DayText(entry.Day)},
            {"style", run.Style},
            {"score", run.Points},
            {"qsos", run.Calls},
            {"good", run.Right},
            {"bustedCalls", run.BustedCalls},
            {"bustedExchanges", run.BustedExchanges},
            {"notInLog", run.NotInLog},
            {"duplicates", run.Duplicates},
            {"ratePerHour", run.RatePerHour},
            {"speedCpm", run.StartSpeedCpm},
            {"minutes", OneDecimal(static_cast<double>(run.DurationMs) / 60000.0)}};
}

}  // namespace

// Each key is set only when its drill has runs, so JSON from a history without runs keeps its
// earlier shape; the keys are appended after those already in `json`.
void AddContestJson(Json& json, const ContestStatistics& s) {
    if (s.LadderRuns > 0) {
        Json best = Json::array();
        // There is one entry per starting-speed table, with that table's runs in the order the
        // statistics give them.
        for (const LadderBest& table : s.Ladder) {
            Json runs = Json::array();
            for (const ContestRunEntry& entry : table.Runs) runs.push_back(LadderRunJson(entry));
            best.push_back({{"startCpm", table.StartSpeedCpm}, {"runs", runs}});
        }
        Json days = Json::array();
        for (const ContestDay& day : s.LadderDays) {
            days.push_back({{"day", DayText(day.Day)},
                            {"runs", day.Runs},
                            {"bestPoints", day.BestPoints},
                            {"topSpeedCpm", day.TopSpeedCpm > 0 ? Json(day.TopSpeedCpm) : Json(nullptr)}});
        }
        json["ladder"] = {{"runs", s.LadderRuns}, {"bestByStartSpeed", best}, {"days", days}};
    }
    // The pile-up keeps a single best list, with no split by starting speed as the ladder has.
    if (s.PileupRuns > 0) {
        Json best = Json::array();
        for (const ContestRunEntry& entry : s.Pileup) best.push_back(PileupRunJson(entry));
        Json days = Json::array();
        for (const ContestDay& day : s.PileupDays) {
            days.push_back({{"day", DayText(day.Day)},
                            {"runs", day.Runs},
                            {"bestScore", day.BestPoints},
                            {"bestRatePerHour", day.BestRatePerHour}});
        }
        json["pileup"] = {{"runs", s.PileupRuns}, {"best", best}, {"days", days}};
    }
}

void PrintContestText(const ContestStatistics& s) {
    if (s.LadderRuns > 0) {
        std::printf("\nCallsign Ladder: %lld runs; the best from each starting speed:\n",
                    static_cast<long long>(s.LadderRuns));
        std::printf("  %5s  %-10s %7s %9s %7s\n", "start", "day", "points", "top speed", "right");
        for (const LadderBest& table : s.Ladder) {
            for (const ContestRunEntry& entry : table.Runs) {
                const std::string top = entry.Facts.TopSpeedCpm > 0 ? std::to_string(entry.Facts.TopSpeedCpm) : "-";
                // Right and Calls print as "%3d/%-3d", so 12 of 50 gives " 12/50 " and stays under
                // the "right" header.
                std::printf("  %5d  %-10s %7lld %9s %3d/%-3d\n", table.StartSpeedCpm, DayText(entry.Day).c_str(),
                            static_cast<long long>(entry.Facts.Points), top.c_str(), entry.Facts.Right,
                            entry.Facts.Calls);
            }
        }
    }
    if (s.PileupRuns > 0) {
        std::printf("\nPile-up: %lld runs; the best:\n", static_cast<long long>(s.PileupRuns));
        // The short headers stand for the JSON's bustedCalls, bustedExchanges, notInLog,
        // duplicates and ratePerHour, in the same order as the values below.
        std::printf("  %-10s %-6s %6s %5s %5s %6s %6s %5s %4s %7s\n", "day", "style", "score", "qsos", "good", "b.call",
                    "b.exch", "nil", "dupe", "rate/h");
        for (const ContestRunEntry& entry : s.Pileup) {
            const ContestRunFacts& run = entry.Facts;
            // A style longer than six characters widens its column and pushes the later values
            // right.
            std::printf("  %-10s %-6s %6lld %5d %5d %6d %6d %5d %4d %7d\n", DayText(entry.Day).c_str(),
                        run.Style.c_str(), static_cast<long long>(run.Points), run.Calls, run.Right, run.BustedCalls,
                        run.BustedExchanges, run.NotInLog, run.Duplicates, run.RatePerHour);
        }
    }
}

}  // namespace rivek::tool
