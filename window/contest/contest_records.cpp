// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/contest/contest_records.h"

#include <string>
#include <utility>

#include "contest/exchange.h"
#include "tone/wave_options.h"

namespace rivek {
namespace {

// Fills the two time fields both drills share from one value: WhenMs as given and Day from
// LocalDay of the same milliseconds, so the two always agree. The facts are taken by value and
// moved into the record.
TrialRecord Stamped(std::int64_t whenMs, ContestRunFacts facts) {
    TrialRecord record;
    record.WhenMs = whenMs;
    record.Day = LocalDay(whenMs);
    record.ContestRun = std::move(facts);
    return record;
}

}  // namespace

// Summary totals are copied as they stand; Calls counts the calls answered, taken from the
// summary, and Right the calls copied right.
TrialRecord LadderRecord(const LadderRun& run, const LadderSummary& summary, std::int64_t whenMs) {
    ContestRunFacts facts;
    facts.Drill = ContestDrill::Ladder;
    facts.StartSpeedCpm = summary.StartSpeedCpm;
    facts.TopSpeedCpm = summary.TopSpeedCpm;
    facts.Points = summary.Points;
    facts.Calls = summary.Answered;
    facts.Right = summary.Right;
    // One item per answer, in the run's order. Mark is 1 for a right copy and 0 for a wrong one;
    // pitch and wave are not kept.
    for (const LadderAnswer& answer : run.Answers()) {
        facts.Items.push_back({.Call = answer.Call,
                               .Copied = answer.Answer,
                               .SpeedCpm = answer.SpeedCpm,
                               .Replays = answer.Replays,
                               .Points = answer.Points,
                               .Mark = answer.Right ? 1 : 0});
    }
    return Stamped(whenMs, std::move(facts));
}

TrialRecord PileupRecord(const PileupRun& run, const LogCheck& check, std::int32_t ratePerHour,
                         std::int64_t durationSamples, std::int64_t whenMs) {
    ContestRunFacts facts;
    facts.Drill = ContestDrill::Pileup;
    facts.Style = std::string(StyleKey(run.Settings().Style));
    // A pile-up is sent at one set speed, so the start speed and the top speed both hold the same
    // value.
    facts.StartSpeedCpm = run.Settings().SpeedCpm;
    facts.TopSpeedCpm = run.Settings().SpeedCpm;
    facts.Points = check.Score;
    // Calls counts the contacts the run logged, while Right takes the check's count of good ones.
    facts.Calls = run.QsoCount();
    facts.Right = check.Good;
    facts.BustedCalls = check.BustedCalls;
    facts.BustedExchanges = check.BustedExchanges;
    facts.Duplicates = check.Duplicates;
    facts.NotInLog = check.NotInLog;
    facts.RatePerHour = ratePerHour;
    // Multiplying before dividing keeps the integer result close. For example, 3 × kSampleRateHz
    // samples give 3000 ms, and any part of a millisecond is dropped.
    facts.DurationMs = durationSamples * 1000 / kSampleRateHz;
    for (const CheckedQso& qso : check.Qsos) {
        // Call holds the call as logged and Copied the call the caller really was. Mark stores the
        // QsoMark as its integer value.
        facts.Items.push_back({.Call = qso.Qso.Call,
                               .Copied = qso.TrueCall,
                               .Points = qso.Points,
                               .TimeMs = qso.Qso.TimeMs,
                               .ExchangeSent = qso.Qso.ExchangeSent,
                               .ExchangeReceived = qso.Qso.ExchangeReceived,
                               .TrueExchange = qso.TrueExchange,
                               .Mark = static_cast<std::int32_t>(qso.Mark)});
    }
    return Stamped(whenMs, std::move(facts));
}

}  // namespace rivek
