// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics of sending, over the trials of sending the history keeps
// (TrialRecord::Sending): accuracy per character sent, the fist's timing
// day by day, each character's timing and what it was mis-sent as.
//
// Spreads are root mean squares in units (decoding/fist_score.h), and a
// spread over several trials is the root of their squares' mean, each
// trial weighed by its count: sqrt(sum(n_i r_i^2) / sum(n_i)).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "history/statistics.h"
#include "history/trial_record.h"

namespace rivek {

// A character of the items, and how it was keyed.
struct SendingCharacter {
    std::string Character;  // code page 932, a prosign's byte for a prosign
    std::int64_t Sent = 0;  // in items (echo, send what you see)
    std::int64_t Right = 0;
    std::int64_t Keyed = 0;  // read as itself or as another: every time keyed
    double RmsUnits = 0;     // the spread of its elements

    // 100 × Right / Sent; 0 when never sent.
    double PercentRight() const;
    friend bool operator==(const SendingCharacter&, const SendingCharacter&) = default;
};

struct SendingDay {
    std::int32_t Day = 0;  // LocalDay
    std::int64_t Trials = 0;
    double SpeedReadParis = 0;  // the mean of its trials'
    TimingSpread Dots;
    TimingSpread Dashes;
    TimingSpread ElementGaps;
    TimingSpread LetterGaps;
    TimingSpread WordGaps;
    friend bool operator==(const SendingDay&, const SendingDay&) = default;
};

struct SendingStatistics {
    std::int64_t Trials = 0;
    std::int64_t FreeTrials = 0;  // of them, free sending
    std::int64_t Sent = 0;        // characters of the items
    std::int64_t Right = 0;
    std::int64_t WrongCount = 0;  // the counts' sums, as the labels add them
    std::int64_t MissingCount = 0;
    // Every character sent or keyed: the least often right first, then the
    // widest spread.
    std::vector<SendingCharacter> Characters;
    // The days with trials, oldest first; the same by week and by month
    // (history/statistics.h's PeriodStart), each Day the period's first.
    std::vector<SendingDay> Days;
    std::vector<SendingDay> Weeks;
    std::vector<SendingDay> Months;
    // Sent characters read as something else (ReadAs empty: not read), the
    // most frequent first.
    std::vector<MisSentCharacter> MisSent;

    double PercentRight() const;
};

// Adds up trials of sending one at a time; other trials are passed over.
class SendingStatisticsBuilder {
public:
    explicit SendingStatisticsBuilder(StatisticsFilter filter = {}) : filter_(std::move(filter)) {}
    void Add(const TrialRecord& trial);
    SendingStatistics Finish() &&;

private:
    struct Spread {
        std::int64_t Count = 0;
        double Sum = 0;         // of count × mean
        double SumSquares = 0;  // of count × rms²
        void Add(const TimingSpread& spread);
        void Add(const Spread& other);
        TimingSpread Result() const;
    };
    struct Day {
        std::int64_t Trials = 0;
        double SpeedSum = 0;
        Spread Dots, Dashes, ElementGaps, LetterGaps, WordGaps;
        void Add(const Day& other);
        SendingDay Result(std::int32_t number) const;
    };
    struct Character {
        std::int64_t Sent = 0, Right = 0, Keyed = 0;
        double SumSquares = 0;  // of keyed × rms²
    };

    StatisticsFilter filter_;
    SendingStatistics statistics_;
    std::map<std::int32_t, Day> days_;
    std::map<std::string, Character> characters_;
    std::map<std::pair<std::string, std::string>, std::int64_t> misSent_;
};

}  // namespace rivek
