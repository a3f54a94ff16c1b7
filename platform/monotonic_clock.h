// SPDX-License-Identifier: GPL-3.0-or-later
// The one clock that key presses and the sound are measured on: the
// system's monotonic clock (CLOCK_MONOTONIC, which std::chrono::steady_clock
// reads on Linux), in microseconds. It never jumps with the wall clock.
#pragma once

#include <cstdint>

namespace rivek {

// Now on the monotonic clock [us].
std::int64_t MonotonicMicroseconds();

// How far back an input event's own time stamp is believed [ms]: an event
// is handled within moments of the press, so a stamp older than this (or
// from the future) is on another clock.
inline constexpr std::int64_t kEventStampTrustMs = 10'000;

// The moment of an input event [us] from its time stamp [ms]. X servers
// (Xorg, Xvfb, Xwayland) stamp events with the monotonic clock in
// milliseconds, cut to 32 bits; such a stamp gives the press to the
// millisecond however late the event is handled, and stands for the middle
// of its millisecond. A stamp that is not on that clock (0, a count of its
// own, as a synthesized event carries) gives `nowUs`, the moment the event
// is handled.
std::int64_t EventMomentUs(std::uint64_t stampMs, std::int64_t nowUs);

}  // namespace rivek
