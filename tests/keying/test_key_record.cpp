// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/key_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "keyer_run.h"

namespace rivek {
namespace {

TEST(KeyRecordTest, ElementsAsKeyedAndAsHeard) {
    Keyer keyer = testing::MakeKeyer(KeyerMode::Straight);
    // Straight-key changes that each arrive 5 to 10 ms after their stamps: pressed at 95, released
    // at 293, pressed at 390, released at 5590.
    const std::vector<KeyerElement> elements =
        testing::RunMoves(keyer,
                          {{100, KeyInput::Straight, true, 95}, {300, KeyInput::Straight, false, 293},
                           {400, KeyInput::Straight, true, 390}, {5600, KeyInput::Straight, false, 5590}},
                          6000);
    ASSERT_EQ(elements.size(), 2u);
    // Sample 0 was heard at 1 s.
    const SampleClock heard{0, 1'000'000, testing::kRunRateHz};
    const KeyedElement first = RecordOf(elements[0], heard);
    EXPECT_EQ(first.Kind, ElementKind::Hand);
    EXPECT_EQ(first.KeyedStartUs, 95'000);
    // Keyed times follow the stamps, 293 − 95 = 198 ms, while sounded times follow the samples,
    // 100 ms to 300 ms, shifted by the clock's 1 s.
    EXPECT_EQ(first.KeyedLengthUs, 198'000);
    EXPECT_TRUE(first.Heard);
    EXPECT_EQ(first.SoundedStartUs, 1'100'000);
    EXPECT_EQ(first.SoundedLengthUs, 200'000);
    // Held past the limit: sounded for the limit only.
    const KeyedElement second = RecordOf(elements[1], heard);
    EXPECT_EQ(second.SoundedStartUs, 1'400'000);
    EXPECT_EQ(second.SoundedLengthUs, kHeldLimitMs * 1000);
    // The keyed length still covers 5590 − 390 = 5200 ms, whatever was sounded.
    EXPECT_EQ(second.KeyedLengthUs, 5'200'000);
    // The tone away: keyed, not heard.
    const KeyedElement away = RecordOf(elements[0], std::nullopt);
    EXPECT_FALSE(away.Heard);
    EXPECT_EQ(away.SoundedStartUs, 0);
    EXPECT_EQ(away.KeyedStartUs, 95'000);
}

TEST(KeyRecordTest, DurationsForADecoderAlternateGapsAndKeyDowns) {
    const auto element = [](std::int64_t startUs, std::int64_t lengthUs) {
        KeyedElement e;
        e.KeyedStartUs = startUs;
        e.KeyedLengthUs = lengthUs;
        return e;
    };
    struct Case {
        const char* name;
        std::vector<KeyedElement> elements;
        std::int64_t fromUs;
        std::vector<double> durations;
    };
    // Durations alternate gap and key-down, and the first gap is measured from fromUs: a 1.5 ms
    // lead-in, 60 on, 121.5 − 61.5 = 60 off, then 180 on. An element starting before fromUs gets a
    // 0 gap and loses its earlier part, 61 − 5 = 56. An overlapping element gets a 0 gap and keeps
    // only its 30 ms past the earlier end.
    const Case cases[] = {
        {"none", {}, 0, {}},
        {"a lead-in, then element and gap", {element(1'500, 60'000), element(121'500, 180'000)}, 0,
         {1.5, 60, 60, 180}},
        {"the first before the trial's start", {element(1'000, 60'000)}, 5'000, {0, 56}},
        {"an element overlapping the one before", {element(0, 60'000), element(30'000, 60'000)}, 0,
         {0, 60, 0, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyedDurationsMs(c.elements, c.fromUs), c.durations);
    }
}

}  // namespace
}  // namespace rivek
