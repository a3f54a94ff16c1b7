// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/monotonic_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <ctime>

namespace rivek {
namespace {

// The system clock is read first, so our later reading must be at least as large and, on the same
// clock, less than a second ahead.
TEST(MonotonicClockTest, ReadsTheClockThatSteadyClockReads) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t systemUs = static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
    const std::int64_t ours = MonotonicMicroseconds();
    EXPECT_GE(ours, systemUs);
    EXPECT_LT(ours - systemUs, 1'000'000);
}

TEST(MonotonicClockTest, TakesAnEventStampOnlyWhenItIsOnTheClock) {
    const std::int64_t nowUs = 5'000'000'123'456;  // some 58 days after boot
    const std::uint64_t nowMs = 5'000'000'123;
    struct Row {
        const char* name;
        std::uint64_t stampMs;
        std::int64_t expectedUs;
    };
    // An accepted stamp maps to the middle of its millisecond, ms*1000+500. In the current
    // millisecond that would give ...123,500, past nowUs of ...123,456, so nowUs is expected
    // instead. Zero, tiny counts, future stamps and stamps a minute old all give nowUs.
    const Row rows[] = {
        {"a stamp 40 ms old", nowMs - 40, (nowMs - 40) * 1000 + 500},
        {"the stamp of this millisecond, not beyond now", nowMs, nowUs},
        {"cut to 32 bits", (nowMs - 250) & UINT32_MAX, (nowMs - 250) * 1000 + 500},
        {"no stamp", 0, nowUs},
        {"a synthesized event's count", 17, nowUs},
        {"from the future", nowMs + 5000, nowUs},
        {"older than is believed", nowMs - 60'000, nowUs},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(EventMomentUs(row.stampMs, nowUs), row.expectedUs);
    }
}

}  // namespace
}  // namespace rivek
