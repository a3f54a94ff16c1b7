// SPDX-License-Identifier: GPL-3.0-or-later
// The key as input: three inputs (the two paddles and the straight key),
// each pressed and released at a moment of its own.
#pragma once

#include <cstdint>

namespace rivek {

enum class KeyInput : std::uint8_t { Dit, Dah, Straight };
inline constexpr int kKeyInputs = 3;

// One press or release. AtUs is the moment the key moved, on the monotonic
// clock (platform/monotonic_clock.h) [us]: for a window's key event, its
// time stamp as EventMomentUs() reads it.
struct KeyChange {
    KeyInput Input = KeyInput::Straight;
    bool Down = false;
    std::int64_t AtUs = 0;

    friend bool operator==(const KeyChange&, const KeyChange&) = default;
};

}  // namespace rivek
