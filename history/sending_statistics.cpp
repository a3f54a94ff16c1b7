// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/sending_statistics.h"

#include <algorithm>
#include <cmath>

namespace rivek {
namespace {

double Percent(std::int64_t part, std::int64_t whole) {
    // An empty whole gives 0 rather than a division by zero.
    return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

double SendingCharacter::PercentRight() const { return Percent(Right, Sent); }

double SendingStatistics::PercentRight() const { return Percent(Right, Sent); }

// Spreads merge by weight: Sum gathers count × mean and SumSquares count × rms². For example, 2 at
// rms 0.1 and 2 at rms 0.3 combine to sqrt((0.02 + 0.18) / 4) ≈ 0.224.
void SendingStatisticsBuilder::Spread::Add(const TimingSpread& spread) {
    if (spread.Count <= 0) return;
    Count += spread.Count;
    Sum += spread.Count * spread.MeanUnits;
    SumSquares += spread.Count * spread.RmsUnits * spread.RmsUnits;
}

void SendingStatisticsBuilder::Spread::Add(const Spread& other) {
    Count += other.Count;
    Sum += other.Sum;
    SumSquares += other.SumSquares;
}

void SendingStatisticsBuilder::Day::Add(const Day& other) {
    Trials += other.Trials;
    SpeedSum += other.SpeedSum;
    Dots.Add(other.Dots);
    Dashes.Add(other.Dashes);
    ElementGaps.Add(other.ElementGaps);
    LetterGaps.Add(other.LetterGaps);
    WordGaps.Add(other.WordGaps);
}

SendingDay SendingStatisticsBuilder::Day::Result(std::int32_t number) const {
    // The max with 1 keeps a day without trials from dividing by zero; otherwise SpeedSum becomes
    // the mean speed read per trial.
    return {number,           Trials,           SpeedSum / static_cast<double>(std::max<std::int64_t>(1, Trials)),
            Dots.Result(),    Dashes.Result(),  ElementGaps.Result(),
            LetterGaps.Result(), WordGaps.Result()};
}

TimingSpread SendingStatisticsBuilder::Spread::Result() const {
    if (Count == 0) return {};
    const auto count = static_cast<double>(Count);
    // The count saturates at INT32_MAX instead of wrapping.
    return {static_cast<std::int32_t>(std::min<std::int64_t>(Count, INT32_MAX)), Sum / count,
            std::sqrt(SumSquares / count)};
}

void SendingStatisticsBuilder::Add(const TrialRecord& trial) {
    // Copied trials and trials outside the filter add nothing.
    if (!trial.Sending || !filter_.Matches(trial)) return;
    const SendingFacts& facts = *trial.Sending;
    ++statistics_.Trials;
    if (facts.Mode == SendingDrillMode::Free) ++statistics_.FreeTrials;
    statistics_.WrongCount += trial.WrongCount;
    statistics_.MissingCount += trial.MissingCount;
    for (const CharOutcome& outcome : trial.Outcomes) {
        // Word spaces and extras get no character entry. Every other outcome that is not Right
        // counts as a wrong send, paired below with what was typed.
        if (outcome.Result == CharResult::Extra || outcome.Sent.empty() || outcome.Sent == " ") continue;
        Character& character = characters_[outcome.Sent];
        ++character.Sent;
        ++statistics_.Sent;
        if (outcome.Result == CharResult::Right) {
            ++character.Right;
            ++statistics_.Right;
        } else {
            ++misSent_[{outcome.Sent, outcome.Typed}];
        }
    }
    for (const CharacterFist& keyed : facts.Characters) {
        if (keyed.Keyed <= 0) continue;
        // A character keyed but never found among the outcomes gets an entry with Sent 0, which
        // the sort ranks as fully right.
        Character& character = characters_[keyed.Character];
        character.Keyed += keyed.Keyed;
        character.SumSquares += keyed.Keyed * keyed.RmsUnits * keyed.RmsUnits;
    }
    // Spreads are summed per day in days_, and weeks and months are built from the days in Finish.
    Day& day = days_[trial.Day];
    ++day.Trials;
    day.SpeedSum += facts.SpeedReadParis;
    day.Dots.Add(facts.Dots);
    day.Dashes.Add(facts.Dashes);
    day.ElementGaps.Add(facts.ElementGaps);
    day.LetterGaps.Add(facts.LetterGaps);
    day.WordGaps.Add(facts.WordGaps);
}

SendingStatistics SendingStatisticsBuilder::Finish() && {
    for (const auto& [text, character] : characters_) {
        // The per-character rms combines the trials' rms values by keyed count, the same way as
        // the day spreads.
        const double rms = character.Keyed == 0 ? 0 : std::sqrt(character.SumSquares / static_cast<double>(character.Keyed));
        statistics_.Characters.push_back({text, character.Sent, character.Right, character.Keyed, rms});
    }
    // The least often right first (never sent counts as right), then the
    // widest spread.
    std::stable_sort(statistics_.Characters.begin(), statistics_.Characters.end(),
                     [](const SendingCharacter& a, const SendingCharacter& b) {
                         // A never-sent character counts as 100%, so it sorts after every
                         // character that was sent and ever missed.
                         const double aRight = a.Sent == 0 ? 100 : a.PercentRight();
                         const double bRight = b.Sent == 0 ? 100 : b.PercentRight();
                         if (aRight != bRight) return aRight < bRight;
                         return a.RmsUnits > b.RmsUnits;
                     });
    std::map<std::int32_t, Day> weeks, months;
    for (const auto& [dayNumber, day] : days_) {
        statistics_.Days.push_back(day.Result(dayNumber));
        // Each day is merged into the week and month that PeriodStart gives. The maps keep those
        // periods ascending.
        weeks[PeriodStart(dayNumber, Period::Week)].Add(day);
        months[PeriodStart(dayNumber, Period::Month)].Add(day);
    }
    for (const auto& [start, week] : weeks) statistics_.Weeks.push_back(week.Result(start));
    for (const auto& [start, month] : months) statistics_.Months.push_back(month.Result(start));
    for (const auto& [pair, count] : misSent_) {
        statistics_.MisSent.push_back({pair.first, pair.second, static_cast<std::int32_t>(std::min<std::int64_t>(count, INT32_MAX))});
    }
    std::stable_sort(statistics_.MisSent.begin(), statistics_.MisSent.end(),
                     [](const MisSentCharacter& a, const MisSentCharacter& b) { return a.Count > b.Count; });
    // Finish is callable only on an rvalue, and the statistics are moved out, so the builder is
    // spent afterwards.
    return std::move(statistics_);
}

}  // namespace rivek
