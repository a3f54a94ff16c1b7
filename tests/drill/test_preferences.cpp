// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences' ranges and defaults.
#include "drill/preferences.h"

#include <gtest/gtest.h>

#include <string>

namespace rivek {
namespace {

TEST(PreferencesTest, DefaultsAreTheDrillAsItAlwaysWas) {
    const Preferences defaults;
    EXPECT_EQ(defaults.Wave, WaveOptions{});
    EXPECT_EQ(defaults.VolumePercent, 100);
    EXPECT_FALSE(defaults.PauseAfterAnswer);
    EXPECT_TRUE(defaults.RecordHistory);
    EXPECT_FALSE(defaults.WeakCharacters);
    EXPECT_EQ(LimitedToRanges(defaults), defaults);
}

// Each row is traced through LimitedToRanges: the effective speed stays 0 (off), turns 1..29 into
// 30 and caps at 300; the rise time keeps to 0..10 ms and the volume to 0..100, so {29, 11, 101}
// comes back as {30, 10, 100}.
TEST(PreferencesTest, NumbersAreLimitedToTheirRanges) {
    struct Case {
        std::int32_t effective, rise, volume;          // given
        std::int32_t wantEffective, wantRise, wantVolume;
    };
    const Case cases[] = {
        {0, 0, 100, 0, 0, 100},
        {-1, -1, -1, 0, 0, 0},                  // below every range: off, hard keying, silent
        {INT32_MIN, INT32_MIN, INT32_MIN, 0, 0, 0},
        {1, 10, 0, 30, 10, 0},                  // 1..29 counts as 30, as the image builder has it
        {29, 11, 101, 30, 10, 100},
        {30, 5, 50, 30, 5, 50},
        {300, 1, 99, 300, 1, 99},
        {301, 9, 1, 300, 9, 1},
        {INT32_MAX, INT32_MAX, INT32_MAX, 300, 10, 100},
    };
    for (const Case& c : cases) {
        // The rows have no names, so the trace shows the three given numbers to tell a failing row
        // apart.
        SCOPED_TRACE(std::to_string(c.effective) + " " + std::to_string(c.rise) + " " + std::to_string(c.volume));
        Preferences given;
        given.Wave = {.EffectiveSpeedParis = c.effective, .RiseTimeMs = c.rise};
        given.VolumePercent = c.volume;
        // The switches are set against their defaults, so a reset to the default would show up as
        // a failure.
        given.PauseAfterAnswer = true;
        given.RecordHistory = false;
        given.WeakCharacters = true;
        const Preferences limited = LimitedToRanges(given);
        EXPECT_EQ(limited.Wave.EffectiveSpeedParis, c.wantEffective);
        EXPECT_EQ(limited.Wave.RiseTimeMs, c.wantRise);
        EXPECT_EQ(limited.VolumePercent, c.wantVolume);
        // The switches have no range and pass unchanged.
        EXPECT_TRUE(limited.PauseAfterAnswer);
        EXPECT_FALSE(limited.RecordHistory);
        EXPECT_TRUE(limited.WeakCharacters);
    }
}

// Single Characters' pace: the pause 0..2 s; the limit none, or 0.2..10 s.
TEST(PreferencesTest, SingleCharactersPaceIsLimitedToItsRanges) {
    struct Case {
        const char* name;
        std::int32_t pause, limit, wantPause, wantLimit;
    };
    // The pause keeps to 0..2000 ms. The limit turns any negative into 0 (none) and 1..199 into
    // 200, e.g. 1 becomes 200, and caps at 10000. INT32_MIN gives 0, not 200.
    const Case cases[] = {
        {"the defaults", 1000, 0, 1000, 0},
        {"below", -1, -1, 0, 0},
        {"a limit too short to answer in", 0, 1, 0, 200},
        {"in range", 2000, 1500, 2000, 1500},
        {"above", 2001, 10'001, 2000, 10'000},
        {"far outside", INT32_MAX, INT32_MIN, 2000, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences given;
        given.SingleCharacterPauseMs = c.pause;
        given.SingleCharacterLimitMs = c.limit;
        const Preferences limited = LimitedToRanges(given);
        EXPECT_EQ(limited.SingleCharacterPauseMs, c.wantPause);
        EXPECT_EQ(limited.SingleCharacterLimitMs, c.wantLimit);
    }
}

}  // namespace
}  // namespace rivek
