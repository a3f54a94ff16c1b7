// SPDX-License-Identifier: GPL-3.0-or-later
// The keys a learner may key with, by the X keysym that a key event's
// native virtual key carries (on X11, and under Wayland's xkb alike) and
// by the name rivek.conf keeps ("Control_L", "bracketleft"). Left and
// right modifiers are told apart here, which Qt's own key codes are not.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "settings/translatable_text.h"

namespace rivek {

struct KeyName {
    std::uint32_t Keysym = 0;
    const char* Name = "";  // the keysym's name, as X names it
    // What the learner reads: a key's word ("Left Ctrl"), or, where Label
    // is empty, the character on the key ("[").
    TranslatableText Label = {};
    const char* Glyph = "";
};

// Every key that may be chosen, the modifiers and the arrows first.
std::span<const KeyName> ChoosableKeys();

// The key of a keysym or of a name; none for a key not in the list.
std::optional<KeyName> KeyOfKeysym(std::uint32_t keysym);
std::optional<KeyName> KeyOfName(std::string_view name);

}  // namespace rivek
