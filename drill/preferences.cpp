// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/preferences.h"

#include <algorithm>

namespace rivek {

Preferences LimitedToRanges(Preferences preferences) {
    std::int32_t& effective = preferences.wave.effectiveSpeedParis;
    effective = effective <= 0 ? 0 : std::clamp(effective, kMinSpeedParis, kMaxSpeedParis);
    preferences.wave.riseTimeMs = std::clamp(preferences.wave.riseTimeMs, 0, kMaxRiseTimeMs);
    preferences.volumePercent = std::clamp(preferences.volumePercent, 0, kMaxVolumePercent);
    preferences.session = LimitedToRange(preferences.session);
    preferences.typingBaselineMs = std::clamp(preferences.typingBaselineMs, 0, kMaxTypingBaselineMs);
    preferences.wave.band = LimitedToRanges(preferences.wave.band);
    preferences.singleCharacterPauseMs = std::clamp(preferences.singleCharacterPauseMs, 0, kMaxSingleCharacterPauseMs);
    std::int32_t& limit = preferences.singleCharacterLimitMs;
    limit = limit <= 0 ? 0 : std::clamp(limit, kMinSingleCharacterLimitMs, kMaxSingleCharacterLimitMs);
    preferences.adaptiveStepCpm = std::clamp(preferences.adaptiveStepCpm, 1, kMaxAdaptiveStepCpm);
    return preferences;
}

}  // namespace rivek
