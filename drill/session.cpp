// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/session.h"

#include <algorithm>
#include <charconv>

namespace rivek {

// Each kind is written as its prefix and decimal count, so Groups with Count 10 gives "groups:10";
// Endless, and any value outside the three kinds, gives "endless".
std::string SessionLength::Text() const {
    switch (Kind) {
    case SessionKind::Endless: break;
    case SessionKind::Groups: return "groups:" + std::to_string(Count);
    case SessionKind::Minutes: return "minutes:" + std::to_string(Count);
    }
    return "endless";
}

// Only the exact text "endless" or a known prefix followed by a whole integer is accepted, so
// "groups:10x" or "groups:" give nullopt.
std::optional<SessionLength> SessionLength::FromText(std::string_view text) {
    if (text == "endless") return SessionLength{};
    SessionLength length;
    if (text.starts_with("groups:")) {
        length.Kind = SessionKind::Groups;
        text.remove_prefix(7);
    } else if (text.starts_with("minutes:")) {
        length.Kind = SessionKind::Minutes;
        text.remove_prefix(8);
    } else {
        return std::nullopt;
    }
    std::int64_t count = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    // Far outside the range: still limited, not wrapped.
    length.Count = static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, kMaxSessionGroups + 1));
    return LimitedToRange(length);
}

// The count is clamped to its kind's range: Minutes with 500 becomes 180, and Groups with 0
// becomes 1.
SessionLength LimitedToRange(SessionLength length) {
    switch (length.Kind) {
    case SessionKind::Endless: length.Count = 0; break;
    case SessionKind::Groups: length.Count = std::clamp(length.Count, 1, kMaxSessionGroups); break;
    case SessionKind::Minutes: length.Count = std::clamp(length.Count, 1, kMaxSessionMinutes); break;
    }
    return length;
}

// Starting again on a used tally drops its trials and left-out counts. With lastMs_ equal to the
// start, LengthMs is 0 until the first Add.
void SessionTally::Start(std::int64_t startMs) {
    started_ = true;
    startMs_ = startMs;
    lastMs_ = startMs;
    trials_.clear();
    leftOut_ = {};
}

void SessionTally::Add(const TrialRecord& trial, std::int64_t nowMs) {
    trials_.push_back(trial);
    lastMs_ = nowMs;
}

// For Minutes, the elapsed time is compared in 64-bit milliseconds, so Count 5 ends the session at
// 300000 ms or more after Start.
bool SessionTally::Over(const SessionLength& length, std::int64_t nowMs) const {
    if (!started_) return false;
    switch (length.Kind) {
    case SessionKind::Endless: return false;
    case SessionKind::Groups: return Groups() >= length.Count;
    case SessionKind::Minutes: return nowMs - startMs_ >= std::int64_t{length.Count} * 60'000;
    }
    return false;
}

// Each trial is copied with its DrillId set to 0 before the builder adds it; the stored trials
// keep their own ids.
HistorySummary SessionTally::Summary() const {
    SummaryBuilder builder({}, 0);
    for (const TrialRecord& trial : trials_) {
        // Every trial counts as the session's own.
        TrialRecord own = trial;
        own.DrillId = 0;
        builder.Add(own);
    }
    return std::move(builder).Finish();
}

}  // namespace rivek
