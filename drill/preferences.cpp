// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/preferences.h"

#include <algorithm>

#include "settings/setting_values.h"

namespace rivek {

// Each field is limited by its own rule: the table's rows, the wave options and the session by
// their helpers, and the numbers below by clamps.
Preferences LimitedToRanges(Preferences preferences) {
    LimitToRanges(preferences, SettingRows(preferences));
    preferences.Wave = LimitedToRanges(preferences.Wave);
    preferences.Session = LimitedToRange(preferences.Session);
    preferences.TypingBaselineMs = std::clamp(preferences.TypingBaselineMs, 0, kMaxTypingBaselineMs);
    preferences.SingleCharacterPauseMs = std::clamp(preferences.SingleCharacterPauseMs, 0, kMaxSingleCharacterPauseMs);
    std::int32_t& limit = preferences.SingleCharacterLimitMs;
    // A limit of zero or below means no limit and becomes 0. Any other limit is pulled into
    // 200..10000, so 50 becomes 200 and 20000 becomes 10000.
    limit = limit <= 0 ? 0 : std::clamp(limit, kMinSingleCharacterLimitMs, kMaxSingleCharacterLimitMs);
    // The floor is 1, so a stored 0 or a negative step becomes a step of 1, never a step of none.
    preferences.AdaptiveStepCpm = std::clamp(preferences.AdaptiveStepCpm, 1, kMaxAdaptiveStepCpm);
    // Only the speeds are clamped, to 30..300. Every kind's key is kept, so no remembered kind is
    // dropped.
    for (auto& [kind, speed] : preferences.AdaptedSpeeds) {
        speed = std::clamp(speed, kSlowestAdaptiveSpeed, kFastestAdaptiveSpeed);
    }
    preferences.Sending = LimitSending(preferences.Sending);
    preferences.Grades = LimitGrades(preferences.Grades);
    preferences.Contest = LimitContest(preferences.Contest);
    return preferences;
}

}  // namespace rivek
