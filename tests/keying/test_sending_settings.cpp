// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/sending_settings.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "keying/element_timing.h"
#include "settings/conf_file.h"

namespace rivek {
namespace {

TEST(ElementTimingTest, UnitsOfParisInSamplesWithTheWeight) {
    struct Case {
        const char* name;
        std::int32_t rateHz;
        std::int32_t speed;
        std::int32_t weight;
        ElementTiming expected;
    };
    // In these rows the unit at weight 50 is six seconds over the speed: 6/300 s = 20 ms = 960
    // samples at 48000 Hz, and 6/100 s = 60 ms = 2880. At weight 60 the dot gains a fifth of a
    // unit (960 to 1152), the dash gains the same 192 and the space loses it (768). Weight 99
    // gives the dot only 1.5 units (1440). A speed of 1000 gives the same as 300, and 0 gives a
    // 9600-sample unit.
    const Case cases[] = {
        {"300 a minute: 20 ms", 48000, 300, 50, {48000, 960, 960, 2880, 960}},
        {"100 a minute: 60 ms", 48000, 100, 50, {48000, 2880, 2880, 8640, 2880}},
        {"a unit that is not whole rounds to even", 44100, 70, 50, {44100, 3780, 3780, 11340, 3780}},
        {"a unit rounded up", 48000, 70, 50, {48000, 4114, 4114, 12342, 4114}},
        {"heavier", 48000, 300, 60, {48000, 960, 1152, 3072, 768}},
        {"lighter", 48000, 300, 40, {48000, 960, 768, 2688, 1152}},
        {"the weight limited", 48000, 300, 99, {48000, 960, 1440, 3360, 480}},
        {"the speed limited", 48000, 1000, 50, {48000, 960, 960, 2880, 960}},
        {"slowest", 48000, 0, 50, {48000, 9600, 9600, 28800, 9600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The inputs are sample rate, speed in characters a minute, and weight in percent.
        const ElementTiming timing = ComputeElementTiming(c.rateHz, c.speed, c.weight);
        EXPECT_EQ(timing, c.expected);
        // A dot and its space are two units whatever the weight.
        EXPECT_EQ(timing.DotSamples + timing.SpaceSamples, 2 * timing.UnitSamples);
    }
}

TEST(ElementTimingTest, SamplesAndMicroseconds) {
    EXPECT_EQ(SamplesOfMicroseconds(5000, 48000), 240);
    EXPECT_EQ(SamplesOfMicroseconds(10, 48000), 0);   // 0.48
    EXPECT_EQ(SamplesOfMicroseconds(11, 48000), 1);   // 0.528
    // A negative duration gives no samples, while a negative sample count below keeps its sign in
    // microseconds; 1 sample at 44100 Hz is 22.7 µs and rounds to 23.
    EXPECT_EQ(SamplesOfMicroseconds(-5, 48000), 0);
    EXPECT_EQ(MicrosecondsOfSamples(960, 48000), 20000);
    EXPECT_EQ(MicrosecondsOfSamples(1, 44100), 23);
    EXPECT_EQ(MicrosecondsOfSamples(-960, 48000), -20000);
}

TEST(SendingSettingsTest, KeysAndButtonsMakeTheirInputsSwappedOrNot) {
    SendingSettings settings;
    EXPECT_EQ(InputOfKey(settings, "Control_L"), KeyInput::Dit);
    EXPECT_EQ(InputOfKey(settings, "Control_R"), KeyInput::Dah);
    EXPECT_EQ(InputOfKey(settings, "space"), KeyInput::Straight);
    EXPECT_EQ(InputOfKey(settings, "a"), std::nullopt);
    EXPECT_EQ(InputOfKey(settings, ""), std::nullopt);
    EXPECT_EQ(InputOfButton(settings, MouseButton::Left), KeyInput::Dit);
    EXPECT_EQ(InputOfButton(settings, MouseButton::Right), KeyInput::Dah);
    EXPECT_EQ(InputOfButton(settings, MouseButton::Middle), KeyInput::Straight);

    // Swapping exchanges dit and dah for keys and mouse buttons alike; the straight inputs are
    // left where they were.
    settings.Swapped = true;
    EXPECT_EQ(InputOfKey(settings, "Control_L"), KeyInput::Dah);
    EXPECT_EQ(InputOfKey(settings, "Control_R"), KeyInput::Dit);
    EXPECT_EQ(InputOfKey(settings, "space"), KeyInput::Straight);
    EXPECT_EQ(InputOfButton(settings, MouseButton::Left), KeyInput::Dah);
    EXPECT_EQ(InputOfButton(settings, MouseButton::Right), KeyInput::Dit);
    EXPECT_EQ(InputOfButton(settings, MouseButton::Middle), KeyInput::Straight);

    // One key named for two inputs is the straight key first.
    settings = {};
    settings.DitKey = "bracketleft";
    settings.DahKey = "bracketleft";
    // With dit and dah on the same key, dit is chosen; once the straight key has the same name
    // too, straight wins over both.
    EXPECT_EQ(InputOfKey(settings, "bracketleft"), KeyInput::Dit);
    settings.StraightKey = "bracketleft";
    EXPECT_EQ(InputOfKey(settings, "bracketleft"), KeyInput::Straight);
}

TEST(SendingSettingsTest, LimitingBringsEveryValueIntoItsRange) {
    // The defaults come through limiting unchanged.
    EXPECT_EQ(LimitSending({}), SendingSettings{});
    SendingSettings wild;
    wild.WeightPercent = -3;
    // Empty key names and a mode value outside the enumeration are not kept: each falls back to
    // its default.
    wild.DitKey.clear();
    wild.StraightKey.clear();
    wild.Mode = static_cast<KeyerMode>(77);
    const SendingSettings limited = LimitSending(wild);
    // The weight is clamped to kMinWeightPercent below and kMaxWeightPercent above.
    EXPECT_EQ(limited.WeightPercent, kMinWeightPercent);
    EXPECT_EQ(limited.DitKey, SendingSettings{}.DitKey);
    EXPECT_EQ(limited.StraightKey, SendingSettings{}.StraightKey);
    EXPECT_EQ(limited.Mode, SendingSettings{}.Mode);
    wild.WeightPercent = 1000;
    EXPECT_EQ(LimitSending(wild).WeightPercent, kMaxWeightPercent);
    wild.DahKey = "XF86AudioPlay";  // a key nobody may choose
    EXPECT_EQ(LimitSending(wild).DahKey, SendingSettings{}.DahKey);
}

// rivek.conf's [Key] as the rows read and write it: nothing for the
// defaults, each changed value and back, and lines that do not read.
TEST(SendingSettingsTest, RivekConfKeepsWhatDiffersFromTheDefaults) {
    // The settings are written over a standing conf text. AddConfValues gathers a value for each
    // row that differs from its default or already has a line, and WithValues returns the text
    // with those values; `owned` travels with `values`.
    const auto saved = [](const SendingSettings& settings, std::string_view standing = {}) {
        const ConfFile file(standing);
        std::vector<ConfValue> values;
        std::vector<std::string_view> owned;
        AddConfValues(file, SettingRows(settings), settings, values, owned);
        return file.WithValues(values, owned);
    };
    // The text is read into default settings, which are then limited, so anything out of range
    // comes back in range.
    const auto read = [](std::string_view text) {
        SendingSettings settings;
        ReadRows(ConfFile(text), SettingRows(settings), settings);
        return LimitSending(settings);
    };
    EXPECT_EQ(saved({}), "") << "a learner who never changed them gets no lines";

    SendingSettings changed;
    changed.Mouse = false;
    changed.Mode = KeyerMode::Ultimatic;
    changed.DitKey = "bracketleft";
    changed.DahKey = "bracketright";
    changed.StraightKey = "Down";
    changed.Swapped = true;
    changed.WeightPercent = 60;
    // All seven rows appear under one [Key] header, in a fixed order, with booleans as true or
    // false and the mode in lower case.
    const std::string text = saved(changed);
    EXPECT_EQ(text,
              "[Key]\nMouse=false\nMode=ultimatic\nDitKey=bracketleft\nDahKey=bracketright\nStraightKey=Down\n"
              "Swapped=true\nWeightPercent=60\n");
    // Reading the written text gives back the same settings.
    EXPECT_EQ(read(text), changed);
    // Back to a default: its line stays, with the default.
    EXPECT_EQ(saved({}, "[Key]\nMode=bug\n"), "[Key]\nMode=iambic-b\n");

    struct Case {
        const char* name;
        const char* text;
    };
    const Case unreadable[] = {
        {"an unknown mode", "[Key]\nMode=iambic-c\n"},
        {"a key nobody may choose", "[Key]\nDitKey=Escape\n"},
        {"an empty key", "[Key]\nDahKey=\n"},
        {"a weight that is no number", "[Key]\nWeightPercent=heavy\n"},
        {"a switch that is no switch", "[Key]\nKeyboard=maybe\n"},
    };
    // An unreadable line is dropped, so each of these texts reads as the defaults.
    for (const Case& c : unreadable) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(c.text), SendingSettings{});
    }
    // A weight that parses but lies out of range is read, then brought down to kMaxWeightPercent
    // by LimitSending.
    EXPECT_EQ(read("[Key]\nWeightPercent=99\n").WeightPercent, kMaxWeightPercent);
}

}  // namespace
}  // namespace rivek
