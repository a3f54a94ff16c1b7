// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/monotonic_clock.h"

#include <algorithm>
#include <chrono>

namespace rivek {

std::int64_t MonotonicMicroseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::int64_t EventMomentUs(std::uint64_t stampMs, std::int64_t nowUs) {
    if (nowUs < 0) return nowUs;
    const std::int64_t nowMs = nowUs / 1000;
    // The stamp as a full count of milliseconds: as it is, or, for a stamp
    // of 32 bits, the latest moment up to now whose low 32 bits it is.
    std::int64_t ageMs = -1;
    if (stampMs <= static_cast<std::uint64_t>(nowMs)) ageMs = nowMs - static_cast<std::int64_t>(stampMs);
    if ((ageMs < 0 || ageMs > kEventStampTrustMs) && stampMs <= UINT32_MAX) {
        ageMs = static_cast<std::int64_t>((static_cast<std::uint64_t>(nowMs) - stampMs) & UINT32_MAX);
    }
    if (ageMs < 0 || ageMs > kEventStampTrustMs) return nowUs;
    // A stamp of 0 is no time, whatever the clock says.
    if (stampMs == 0) return nowUs;
    return std::min(nowUs, (nowMs - ageMs) * 1000 + 500);
}

}  // namespace rivek
