// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/key_names.h"

#include <algorithm>
#include <array>

namespace rivek {
namespace {

// The keysyms as X numbers them: a printable Latin-1 character is its own
// code, the others lie in 0xff00..0xffff.
constexpr auto kKeys = std::to_array<KeyName>({
    KeyName{0xffe3, "Control_L", RIVEK_TEXT("KeyNames", "Left Ctrl")},
    KeyName{0xffe4, "Control_R", RIVEK_TEXT("KeyNames", "Right Ctrl")},
    KeyName{0xffe1, "Shift_L", RIVEK_TEXT("KeyNames", "Left Shift")},
    KeyName{0xffe2, "Shift_R", RIVEK_TEXT("KeyNames", "Right Shift")},
    KeyName{0xffe9, "Alt_L", RIVEK_TEXT("KeyNames", "Left Alt")},
    KeyName{0xff51, "Left", RIVEK_TEXT("KeyNames", "Left arrow")},
    KeyName{0xff53, "Right", RIVEK_TEXT("KeyNames", "Right arrow")},
    KeyName{0xff52, "Up", RIVEK_TEXT("KeyNames", "Up arrow")},
    KeyName{0xff54, "Down", RIVEK_TEXT("KeyNames", "Down arrow")},
    KeyName{0x0020, "space", RIVEK_TEXT("KeyNames", "Space")},
    KeyName{0x005b, "bracketleft", {}, "["},
    KeyName{0x005d, "bracketright", {}, "]"},
    KeyName{0x002c, "comma", {}, ","},
    KeyName{0x002e, "period", {}, "."},
    KeyName{0x002f, "slash", {}, "/"},
    KeyName{0x003b, "semicolon", {}, ";"},
    KeyName{0x0027, "apostrophe", {}, "'"},
    KeyName{0x0061, "a", {}, "A"}, KeyName{0x0062, "b", {}, "B"}, KeyName{0x0063, "c", {}, "C"},
    KeyName{0x0064, "d", {}, "D"}, KeyName{0x0065, "e", {}, "E"}, KeyName{0x0066, "f", {}, "F"},
    KeyName{0x0067, "g", {}, "G"}, KeyName{0x0068, "h", {}, "H"}, KeyName{0x0069, "i", {}, "I"},
    KeyName{0x006a, "j", {}, "J"}, KeyName{0x006b, "k", {}, "K"}, KeyName{0x006c, "l", {}, "L"},
    KeyName{0x006d, "m", {}, "M"}, KeyName{0x006e, "n", {}, "N"}, KeyName{0x006f, "o", {}, "O"},
    KeyName{0x0070, "p", {}, "P"}, KeyName{0x0071, "q", {}, "Q"}, KeyName{0x0072, "r", {}, "R"},
    KeyName{0x0073, "s", {}, "S"}, KeyName{0x0074, "t", {}, "T"}, KeyName{0x0075, "u", {}, "U"},
    KeyName{0x0076, "v", {}, "V"}, KeyName{0x0077, "w", {}, "W"}, KeyName{0x0078, "x", {}, "X"},
    KeyName{0x0079, "y", {}, "Y"}, KeyName{0x007a, "z", {}, "Z"},
});

}  // namespace

// A view of the static table, so it stays valid for the whole program, in the table's order.
std::span<const KeyName> ChoosableKeys() { return kKeys; }

// Looks up a keysym taken from a key event. Capital letters are folded first, so Shift+Z's 0x5a
// becomes 0x7a and finds the "z" entry. A keysym outside the table gives none.
std::optional<KeyName> KeyOfKeysym(std::uint32_t keysym) {
    // A letter typed with Shift or Caps Lock carries its capital's keysym.
    if (keysym >= 0x41 && keysym <= 0x5a) keysym += 0x20;
    // A linear scan of the small table. Each keysym stands in it once, so the first match is the
    // only one.
    const auto found = std::find_if(kKeys.begin(), kKeys.end(), [&](const KeyName& key) { return key.Keysym == keysym; });
    if (found == kKeys.end()) return std::nullopt;
    // Returns a copy of the entry. Its Name and Glyph still point at the table's static strings.
    return *found;
}

// Finds a key by the name kept in rivek.conf. The match is exact and case-sensitive: "Control_L"
// is found, "control_l" is not. Any unknown name, an empty one included, gives none.
std::optional<KeyName> KeyOfName(std::string_view name) {
    const auto found = std::find_if(kKeys.begin(), kKeys.end(), [&](const KeyName& key) { return key.Name == name; });
    if (found == kKeys.end()) return std::nullopt;
    return *found;
}

}  // namespace rivek
