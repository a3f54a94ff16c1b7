// SPDX-License-Identifier: GPL-3.0-or-later
// The check at the end of a pile-up run: every contact of the learner's
// log against what the callers really sent and logged (the run's key,
// contest/contest_log.h), as a contest's sponsor checks each log against
// the others.
//
// Each contact gets one mark:
//   Duplicate       its call (as logged) was logged before in the log
//   Good            a caller has its call and logged a contact then, and
//                   the exchange logged is the one it sent then
//   BustedExchange  the same, but the exchange logged is another (the
//                   style's part is compared, contest/exchange.h, not
//                   the RST), or none can be read
//   NotInLog        a caller has its call, but logged no contact with the
//                   learner that this one can be; or no caller has a call
//                   like it
//   BustedCall      no caller has its call, but one has a call close to it
//                   (at most a third of its characters wrong or missing):
//                   a caller that logged a contact within kBustWindowMs
//                   of it, failing that any caller
// Contacts are taken in the log's order, once duplicates are set aside:
// first each whose call a caller has, to that caller's contact nearest in
// time not yet taken; then each busted call, to the closest caller (least
// penalty, then the contact nearest in time, then the first caller).
//
// The score:
//   Score = Good - BustedCall - BustedExchange - NotInLog
// a good contact is worth a point; one logged wrong loses its point and
// costs one more, as sponsors take such a contact and a penalty; a
// duplicate is worth nothing and costs nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "checking/char_outcome.h"
#include "contest/broken_characters.h"
#include "contest/contest_log.h"

namespace rivek {

// How far from a caller's contact a busted call may lie [ms].
inline constexpr std::int64_t kBustWindowMs = 10 * 60 * 1000;

enum class QsoMark : std::uint8_t { Good, BustedCall, BustedExchange, NotInLog, Duplicate };

struct CheckedQso {
    ContestQso Qso;
    QsoMark Mark = QsoMark::Good;
    // The caller found for it: its call and the exchange it sent then
    // (the exchange only where it logged the contact); empty when none.
    std::string TrueCall;
    std::string TrueExchange;
    std::int32_t Points = 0;  // 1, 0 or -1, as the score counts it
    // BustedCall: the characters of the call as the alignment reads them,
    // TrueCall sent and the call logged typed (checking/trial_score.h).
    std::vector<CharOutcome> CallOutcomes;

    friend bool operator==(const CheckedQso&, const CheckedQso&) = default;
};

struct LogCheck {
    std::vector<CheckedQso> Qsos;  // in the log's order
    std::int32_t Good = 0;
    std::int32_t BustedCalls = 0;
    std::int32_t BustedExchanges = 0;
    std::int32_t NotInLog = 0;
    std::int32_t Duplicates = 0;
    std::int64_t Score = 0;
    // The characters broken in the busted calls.
    std::vector<BrokenCharacter> Broken;

    friend bool operator==(const LogCheck&, const LogCheck&) = default;
};

LogCheck CheckLog(const std::vector<ContestQso>& log, const PileupKey& key);

// When `copied` is close to `call` as a busted call is, at most a third of
// the call's characters (at least one) wrong or missing: the alignment's
// penalty (checking/alignment.h); nullopt when it is not.
std::optional<std::int32_t> BustPenalty(std::string_view call, std::string_view copied);

}  // namespace rivek
