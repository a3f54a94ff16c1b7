// SPDX-License-Identifier: GPL-3.0-or-later
// A run of a drill against the clock as the history keeps it: a Callsign
// Ladder's points, speeds and calls, or a pile-up's log, its check and its
// rate. A run is recorded as a TrialRecord that carries these facts
// (TrialRecord::ContestRun), through the store's Record, and kept apart
// from the trials: no statistic of copying counts it. The statistics of
// these runs (ContestStatistics) give the best runs and the progress by
// day.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rivek {

enum class ContestDrill : std::uint8_t { Ladder = 0, Pileup = 1 };

// One call of a ladder, or one contact of a pile-up's log.
struct ContestItem {
    std::string Call = {};           // ladder: the call sent; pile-up: the call logged
    std::string Copied = {};         // ladder: the answer typed; pile-up: the caller's true call, empty for none
    std::int32_t SpeedCpm = 0;  // ladder: [PARIS chars/min] it was sent at
    std::int32_t Replays = 0;   // ladder: how often it was heard again
    std::int32_t Points = 0;    // ladder: its points; pile-up: the check's 1, 0 or -1
    std::int64_t TimeMs = 0;    // pile-up: when it was logged [ms since 1970 UTC]
    std::string ExchangeSent = {};   // pile-up
    std::string ExchangeReceived = {};
    std::string TrueExchange = {};   // pile-up: what the caller really sent then
    // Ladder: 1 copied right, 0 wrong. Pile-up: the check's mark (QsoMark's
    // value: 0 good, 1 busted call, 2 busted exchange, 3 not in log,
    // 4 duplicate).
    std::int32_t Mark = 0;

    friend bool operator==(const ContestItem&, const ContestItem&) = default;
};

struct ContestRunFacts {
    ContestDrill Drill = ContestDrill::Ladder;
    std::string Style;                // pile-up: the contest style's key ("wpx"); ladder: empty
    std::int32_t StartSpeedCpm = 0;   // [PARIS chars/min] the first call's; pile-up: the run's speed
    std::int32_t TopSpeedCpm = 0;     // ladder: the fastest call copied right; pile-up: the run's speed
    std::int64_t Points = 0;          // ladder: its points; pile-up: the check's score
    std::int32_t Calls = 0;           // ladder: calls answered; pile-up: contacts logged
    std::int32_t Right = 0;           // ladder: copied right; pile-up: good contacts
    std::int32_t BustedCalls = 0;     // pile-up: the check's marks
    std::int32_t BustedExchanges = 0;
    std::int32_t Duplicates = 0;
    std::int32_t NotInLog = 0;
    std::int32_t RatePerHour = 0;     // pile-up: [contacts/h] over the whole run
    std::int64_t DurationMs = 0;      // from the first call or CQ to the end
    std::vector<ContestItem> Items;   // in order

    friend bool operator==(const ContestRunFacts&, const ContestRunFacts&) = default;
};

// The items as the history's file keeps them: a line for each, its fields
// apart by tabs; a tab, a line end or a backslash inside a field as \t,
// \n, \\. Read back, a line that is not one is left out, a number that is
// none reads as 0, and at most kMaxContestItems lines are read.
inline constexpr std::size_t kMaxContestItems = 10'000;
std::string ContestItemsText(const std::vector<ContestItem>& items);
std::vector<ContestItem> ContestItemsFromText(std::string_view text);

}  // namespace rivek
