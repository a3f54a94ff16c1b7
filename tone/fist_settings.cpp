// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/fist_settings.h"

#include "settings/setting_values.h"

namespace rivek {

// Takes the settings by value, has their rows bring that copy into range, and returns it; the
// caller's own settings stay as they were.
FistSettings LimitedToRanges(FistSettings fist) {
    LimitToRanges(fist, SettingRows(fist));
    return fist;
}

bool FistOn(const FistSettings& fist) { return fist.JitterPercent > 0 || fist.DashWeight != kPlainDashWeight; }

}  // namespace rivek
