// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/sending_settings.h"

#include <algorithm>

#include "keying/key_names.h"
#include "settings/setting_values.h"

namespace rivek {

namespace {

// One mode's rivek.conf text and shown title; every lookup below goes through kModeNames, so a
// mode missing from it reads as unknown everywhere.
struct ModeName {
    KeyerMode Mode;
    std::string_view Text;
    TranslatableText Title;
};

constexpr ModeName kModeNames[] = {
    {KeyerMode::Straight, "straight", RIVEK_TEXT("SendingSettings", "Straight key")},
    {KeyerMode::IambicA, "iambic-a", RIVEK_TEXT("SendingSettings", "Iambic A")},
    {KeyerMode::IambicB, "iambic-b", RIVEK_TEXT("SendingSettings", "Iambic B")},
    {KeyerMode::Bug, "bug", RIVEK_TEXT("SendingSettings", "Bug")},
    {KeyerMode::Ultimatic, "ultimatic", RIVEK_TEXT("SendingSettings", "Ultimatic")},
};

// Linear search; nullptr for a value outside the table, which callers turn into an empty text, an
// empty title or the default mode.
const ModeName* NameOf(KeyerMode mode) {
    for (const ModeName& name : kModeNames) {
        if (name.Mode == mode) return &name;
    }
    return nullptr;
}

}  // namespace

std::string_view KeyerModeText(KeyerMode mode) {
    const ModeName* name = NameOf(mode);
    return name != nullptr ? name->Text : std::string_view();
}

std::optional<KeyerMode> KeyerModeFromText(std::string_view text) {
    for (const ModeName& name : kModeNames) {
        // Exact, case-sensitive match: "Iambic-B" gives none, and the Mode row's setter then keeps
        // the mode it had.
        if (name.Text == text) return name.Mode;
    }
    return std::nullopt;
}

TranslatableText KeyerModeTitle(KeyerMode mode) {
    const ModeName* name = NameOf(mode);
    return name != nullptr ? name->Title : TranslatableText{};
}

std::vector<SettingChoice> KeyerModeChoices() {
    std::vector<SettingChoice> choices;
    // Follows kKeyerModes' order; a mode missing from kModeNames would appear with empty text and
    // title.
    for (const KeyerMode mode : kKeyerModes) choices.push_back({std::string(KeyerModeText(mode)), KeyerModeTitle(mode)});
    return choices;
}

std::vector<SettingChoice> KeyChoices() {
    std::vector<SettingChoice> choices;
    for (const KeyName& key : ChoosableKeys()) choices.push_back({key.Name, key.Label, key.Glyph});
    return choices;
}

// A name not among the choosable keys, the empty name included, leaves the key as it is, so a
// mistyped rivek.conf value or choice keeps the last valid one.
void SetKeyName(std::string& key, std::string_view name) {
    if (KeyOfName(name)) key = std::string(name);
}

SendingSettings LimitSending(SendingSettings settings) {
    const SendingSettings defaults;
    // The rows' ranges first, clamping the weight to 25..75; the keys and the mode have no numeric
    // range and are checked after.
    LimitToRanges(settings, SettingRows(settings));
    for (auto key : {&SendingSettings::DitKey, &SendingSettings::DahKey, &SendingSettings::StraightKey}) {
        // Each key is checked on its own: an unknown name takes its default, while two roles set
        // to the same key stay so.
        if (!KeyOfName(settings.*key)) settings.*key = defaults.*key;
    }
    if (NameOf(settings.Mode) == nullptr) settings.Mode = defaults.Mode;
    if (settings.SoundSource.size() > kMaxSoundSourceBytes) settings.SoundSource.resize(kMaxSoundSourceBytes);
    return settings;
}

std::optional<KeyInput> InputOfKey(const SendingSettings& settings, std::string_view keyName) {
    // Checked first so that an empty key name in the settings never matches an empty incoming
    // name.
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
        // The middle button leaves the switch and becomes the straight key below, as any value
        // outside the enum would.
        case MouseButton::Middle:
            break;
    }
    return KeyInput::Straight;
}

}  // namespace rivek
