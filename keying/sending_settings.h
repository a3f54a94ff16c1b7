// SPDX-License-Identifier: GPL-3.0-or-later
// What the learner sends with: the keyer's mode, which keys are the dit
// paddle, the dah paddle and the straight key, the paddles swapped for a
// left hand, and the keyer's weight. The speed, the pitch, the volume and
// the rise time are the drill's own (the speed and frequency fields, the
// Preferences' volume and rise time) and are not repeated here.
//
// The keys are named as X keysyms name them ("Control_L", "bracketleft",
// "Left"): what a key event's native virtual key is on X11 and under
// Wayland's xkb alike, and readable in rivek.conf. The mouse's buttons are
// fixed: left and right are the paddles, the middle is the straight key.
//
// SendingSettings{} is the default, with every value in its range; a value
// read from elsewhere is brought into its range once, by LimitSending().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "keying/key_change.h"

namespace rivek {

// How the keys make elements (keying/keyer.h says each mode's rules).
enum class KeyerMode : std::uint8_t {
    Straight,   // every key is a straight key: the tone sounds while one is down
    IambicA,    // Curtis mode A: a squeeze released ends with the element that sounds
    IambicB,    // Curtis mode B: a squeeze released adds one opposite element
    Bug,        // automatic dits, dahs made by hand
    Ultimatic,  // the last paddle pressed wins while both are held
};

// [%] the share of key-down in a dot and the space after it: 50 is plain.
inline constexpr std::int32_t kMinWeightPercent = 25;
inline constexpr std::int32_t kPlainWeightPercent = 50;
inline constexpr std::int32_t kMaxWeightPercent = 75;

struct SendingSettings {
    KeyerMode Mode = KeyerMode::IambicB;
    // The keys, as X keysym names. Left Ctrl and Right Ctrl are the
    // keyboard mode of most USB paddle adapters, so such a paddle works at
    // once.
    std::string DitKey = "Control_L";
    std::string DahKey = "Control_R";
    std::string StraightKey = "space";
    // Dit and dah exchanged, for the keys and the mouse's buttons alike.
    bool Swapped = false;
    // [%] kMinWeightPercent..kMaxWeightPercent.
    std::int32_t WeightPercent = kPlainWeightPercent;

    friend bool operator==(const SendingSettings&, const SendingSettings&) = default;
};

// The settings with the weight in its range; a key without a name gets its
// default.
SendingSettings LimitSending(SendingSettings settings);

// The input a key makes, by its keysym name, with the paddles swapped when
// the settings say so; none for any other key. A key named twice is the
// first of straight key, dit, dah.
std::optional<KeyInput> InputOfKey(const SendingSettings& settings, std::string_view keyName);

enum class MouseButton : std::uint8_t { Left, Middle, Right };

// The input a mouse button makes: left dit, right dah (swapped: the other
// way round), middle the straight key.
KeyInput InputOfButton(const SendingSettings& settings, MouseButton button);

}  // namespace rivek
