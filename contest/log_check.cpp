// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/log_check.h"

#include <algorithm>
#include <optional>
#include <set>

#include "checking/trial_score.h"
#include "contest/exchange.h"

namespace rivek {
namespace {

// Absolute difference in 64 bits, so a distance between millisecond times cannot be negative.
std::int64_t Distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// Whether two exchanges, as text, say the same in the style: the style's
// part read from each; one that cannot be read says nothing.
bool SameExchange(ContestStyle style, std::string_view logged, std::string_view sent) {
    // Each side is parsed in the key's style, and only Number and Power are compared, not the RST.
    // If either side cannot be parsed the result is false, so the contact is marked
    // BustedExchange.
    const std::optional<ContestExchange> a = ParseExchange(style, logged);
    const std::optional<ContestExchange> b = ParseExchange(style, sent);
    return a && b && a->Number == b->Number && a->Power == b->Power;
}

}  // namespace

// The allowance is a third of the call's size, rounded down, but at least 1. A six-character call
// allows 2 wrong or missing characters, and a four- or two-character call allows 1. Within the
// allowance the alignment's end cost is returned as the penalty used to rank callers.
std::optional<std::int32_t> BustPenalty(std::string_view call, std::string_view copied) {
    const TrialScore score = Score(call, copied);
    const auto allowed = std::max<std::int32_t>(1, static_cast<std::int32_t>(call.size()) / 3);
    if (score.WrongCount + score.MissingCount > allowed) return std::nullopt;
    return score.Alignment.EndCost;
}

LogCheck CheckLog(const std::vector<ContestQso>& log, const PileupKey& key) {
    LogCheck check;
    check.Qsos.resize(log.size());
    // settled marks log entries that already have their mark. taken marks each caller's logged
    // contacts once claimed, so no caller contact is matched to two log entries.
    std::vector<bool> settled(log.size(), false);
    std::vector<std::vector<bool>> taken(key.Callers.size());
    for (std::size_t c = 0; c < key.Callers.size(); ++c) taken[c].assign(key.Callers[c].Logged.size(), false);

    // Duplicates first: they take no caller's contact.
    std::set<std::string, std::less<>> seen;
    // The exact call string is compared. The first entry for a call goes on to be checked, and
    // every later entry with that call becomes a Duplicate.
    for (std::size_t q = 0; q < log.size(); ++q) {
        check.Qsos[q].Qso = log[q];
        if (!seen.insert(log[q].Call).second) {
            check.Qsos[q].Mark = QsoMark::Duplicate;
            settled[q] = true;
        }
    }
    // The calls a caller has.
    const auto settle = [&](std::size_t q, std::size_t c, std::optional<std::size_t> contact) {
        CheckedQso& checked = check.Qsos[q];
        checked.TrueCall = key.Callers[c].Call;
        if (contact) {
            taken[c][*contact] = true;
            checked.TrueExchange = key.Callers[c].Logged[*contact].ExchangeSent;
        }
        settled[q] = true;
    };
    // The comparison is strict, so between two free contacts equally far in time the earlier index
    // wins. The result is nullopt when the caller logged none or all of them are taken.
    const auto nearestFree = [&](std::size_t c, std::int64_t timeMs) -> std::optional<std::size_t> {
        std::optional<std::size_t> nearest;
        for (std::size_t k = 0; k < key.Callers[c].Logged.size(); ++k) {
            if (taken[c][k]) continue;
            if (!nearest || Distance(key.Callers[c].Logged[k].TimeMs, timeMs) <
                                Distance(key.Callers[c].Logged[*nearest].TimeMs, timeMs)) {
                nearest = k;
            }
        }
        return nearest;
    };
    // Exact matches are made over the whole log before any busted call is looked at, so an exact
    // entry later in the log claims a contact ahead of an earlier busted one.
    for (std::size_t q = 0; q < log.size(); ++q) {
        if (settled[q]) continue;
        for (std::size_t c = 0; c < key.Callers.size(); ++c) {
            if (key.Callers[c].Call != log[q].Call) continue;
            const std::optional<std::size_t> contact = nearestFree(c, log[q].TimeMs);
            settle(q, c, contact);
            CheckedQso& checked = check.Qsos[q];
            if (!contact) {
                checked.Mark = QsoMark::NotInLog;
            } else {
                checked.Mark = SameExchange(key.Style, log[q].ExchangeReceived, checked.TrueExchange)
                                   ? QsoMark::Good
                                   : QsoMark::BustedExchange;
            }
            // Only the first caller with the call is tried. If it has no free contact, the entry
            // is NotInLog with TrueCall set.
            break;
        }
    }
    // The busted calls: the closest caller, one that logged a contact near
    // it first.
    for (std::size_t q = 0; q < log.size(); ++q) {
        if (settled[q]) continue;
        CheckedQso& checked = check.Qsos[q];
        struct Candidate {
            std::size_t caller = 0;
            std::optional<std::size_t> contact;
            std::int32_t penalty = 0;
            std::int64_t distance = 0;
        };
        std::optional<Candidate> best;
        // A lower penalty wins; at equal penalty the smaller distance wins. Both tests are strict,
        // so a full tie keeps the earlier caller.
        const auto consider = [&](const Candidate& candidate) {
            if (!best || candidate.penalty < best->penalty ||
                (candidate.penalty == best->penalty && candidate.distance < best->distance)) {
                best = candidate;
            }
        };
        std::vector<std::optional<std::int32_t>> penalties;
        for (const CallerKey& caller : key.Callers) penalties.push_back(BustPenalty(caller.Call, log[q].Call));
        for (std::size_t c = 0; c < key.Callers.size(); ++c) {
            if (!penalties[c]) continue;
            const std::optional<std::size_t> contact = nearestFree(c, log[q].TimeMs);
            // Only a free contact within kBustWindowMs, ten minutes, counts here, and the chosen
            // contact is claimed in settle.
            if (contact && Distance(key.Callers[c].Logged[*contact].TimeMs, log[q].TimeMs) <= kBustWindowMs) {
                consider({c, contact, *penalties[c], Distance(key.Callers[c].Logged[*contact].TimeMs, log[q].TimeMs)});
            }
        }
        // Falls back to any close caller without a contact: distance 0, so penalty and then caller
        // order decide, and TrueExchange stays empty.
        if (!best) {
            for (std::size_t c = 0; c < key.Callers.size(); ++c) {
                if (penalties[c]) consider({c, std::nullopt, *penalties[c], 0});
            }
        }
        if (best) {
            settle(q, best->caller, best->contact);
            checked.Mark = QsoMark::BustedCall;
            checked.CallOutcomes = Score(checked.TrueCall, log[q].Call).Outcomes;
        } else {
            // No caller is within the allowance, so TrueCall stays empty.
            checked.Mark = QsoMark::NotInLog;
            settled[q] = true;
        }
    }

    BrokenCharacterCount broken;
    // Points are set here rather than during matching. For example, 10 good contacts, 1 busted
    // call, 1 not-in-log and 1 duplicate give 10 - 1 - 1 + 0 = 8.
    for (CheckedQso& checked : check.Qsos) {
        switch (checked.Mark) {
        case QsoMark::Good:
            checked.Points = 1;
            ++check.Good;
            break;
        case QsoMark::BustedCall:
            checked.Points = -1;
            ++check.BustedCalls;
            broken.Add(checked.CallOutcomes);
            break;
        case QsoMark::BustedExchange:
            checked.Points = -1;
            ++check.BustedExchanges;
            break;
        case QsoMark::NotInLog:
            checked.Points = -1;
            ++check.NotInLog;
            break;
        case QsoMark::Duplicate: checked.Points = 0; ++check.Duplicates; break;
        }
        check.Score += checked.Points;
    }
    check.Broken = broken.MostOftenFirst();
    return check;
}

}  // namespace rivek
