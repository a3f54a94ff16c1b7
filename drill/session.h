// SPDX-License-Identifier: GPL-3.0-or-later
// Sessions with an end (Practice > Session Length): endless, the design's
// drill and the default, or a number of groups, or a number of minutes.
// The session's trials are tallied for the summary shown when it ends, and
// what the material left out of the groups it sent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "history/statistics.h"
#include "history/trial_record.h"
#include "material/left_out.h"

namespace rivek {

enum class SessionKind : std::uint8_t {
    Endless,  // a group follows every answer, as the design has it
    Groups,   // ends with the answer to the Count-th group
    Minutes,  // ends with the first answer scored Count minutes or more
              // after the session's first group was sent
};

inline constexpr std::int32_t kMaxSessionGroups = 999;
inline constexpr std::int32_t kMaxSessionMinutes = 180;

struct SessionLength {
    SessionKind Kind = SessionKind::Endless;
    std::int32_t Count = 0;  // groups 1..999 or minutes 1..180; 0 when endless

    // As the preferences keep it: "endless", "groups:10", "minutes:5".
    std::string Text() const;
    // The length a text names, limited to its range; nullopt for a text
    // that names none.
    static std::optional<SessionLength> FromText(std::string_view text);
    friend bool operator==(const SessionLength&, const SessionLength&) = default;
};

// `length` with its count limited to its kind's range (endless: 0).
SessionLength LimitedToRange(SessionLength length);

// One session's trials as they are scored, for its summary.
class SessionTally {
public:
    // A new session whose first group is sent at `startMs` [ms, any
    // steady clock].
    void Start(std::int64_t startMs);
    bool Started() const { return started_; }
    // A trial of the session scored at `nowMs`: its outcomes and counts
    // (SetScoring), its sent text and material.
    void Add(const TrialRecord& trial, std::int64_t nowMs);
    // Whether a session of `length` is over after the trials added, at
    // `nowMs` on the clock Start was given. An endless one never is.
    bool Over(const SessionLength& length, std::int64_t nowMs) const;
    // The session's totals and its characters, worst first
    // (HistorySummary::ThisDrill, ::Characters, ::Items).
    HistorySummary Summary() const;
    std::int64_t Groups() const { return static_cast<std::int64_t>(trials_.size()); }
    // From the first group sent to the last answer scored [ms].
    std::int64_t LengthMs() const { return lastMs_ - startMs_; }
    // When the first group was sent, on the clock Start was given [ms].
    std::int64_t StartMs() const { return startMs_; }
    // What the material left out of a group of the session: its
    // Material::LeftOut() before and after the group was drawn.
    void AddLeftOut(const std::vector<LeftOutCount>& before, const std::vector<LeftOutCount>& after) {
        leftOut_.AddSince(before, after);
    }
    // Every character left out of the session's groups, most often first.
    std::vector<LeftOutCount> LeftOut() const { return leftOut_.Counts(); }

private:
    bool started_ = false;
    std::int64_t startMs_ = 0;
    std::int64_t lastMs_ = 0;
    std::vector<TrialRecord> trials_;
    LeftOutTally leftOut_;
};

}  // namespace rivek
