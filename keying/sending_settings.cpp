// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/sending_settings.h"

#include <algorithm>

namespace rivek {

SendingSettings LimitSending(SendingSettings settings) {
    const SendingSettings defaults;
    settings.WeightPercent = std::clamp(settings.WeightPercent, kMinWeightPercent, kMaxWeightPercent);
    if (settings.DitKey.empty()) settings.DitKey = defaults.DitKey;
    if (settings.DahKey.empty()) settings.DahKey = defaults.DahKey;
    if (settings.StraightKey.empty()) settings.StraightKey = defaults.StraightKey;
    switch (settings.Mode) {
        case KeyerMode::Straight:
        case KeyerMode::IambicA:
        case KeyerMode::IambicB:
        case KeyerMode::Bug:
        case KeyerMode::Ultimatic:
            break;
        default:
            settings.Mode = defaults.Mode;
    }
    return settings;
}

std::optional<KeyInput> InputOfKey(const SendingSettings& settings, std::string_view keyName) {
    if (keyName.empty()) return std::nullopt;
    if (keyName == settings.StraightKey) return KeyInput::Straight;
    if (keyName == settings.DitKey) return settings.Swapped ? KeyInput::Dah : KeyInput::Dit;
    if (keyName == settings.DahKey) return settings.Swapped ? KeyInput::Dit : KeyInput::Dah;
    return std::nullopt;
}

KeyInput InputOfButton(const SendingSettings& settings, MouseButton button) {
    switch (button) {
        case MouseButton::Left:
            return settings.Swapped ? KeyInput::Dah : KeyInput::Dit;
        case MouseButton::Right:
            return settings.Swapped ? KeyInput::Dit : KeyInput::Dah;
        case MouseButton::Middle:
            break;
    }
    return KeyInput::Straight;
}

}  // namespace rivek
