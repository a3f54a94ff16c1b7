// SPDX-License-Identifier: GPL-3.0-or-later
// The sidetone measured from its samples: where the level stands is read
// by dividing each sample by the same sine with the key held down all
// along (where that sine is large enough to divide by), so that the edges,
// the lengths at half level and the clicks are seen as a listener's meter
// would see them, not taken from the synthesizer's own tables.
#include "keying/sidetone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <span>
#include <vector>

#include "keying/keyer.h"
#include "support/fft_power.h"

namespace rivek {
namespace {

constexpr std::int32_t kRate = 48000;

SidetoneSound Sound(std::int32_t frequencyHz = 800, std::int32_t riseMs = 5, std::int32_t volume = 100) {
    return {kRate, frequencyHz, volume, riseMs};
}

// The samples of a key that goes down and up at the samples `edges` (down
// at edges[0], up at edges[1], ...), `total` samples in all.
std::vector<std::int16_t> Keyed(const SidetoneSound& sound, const std::vector<std::int64_t>& edges,
                                std::int64_t total) {
    Sidetone tone(sound);
    std::vector<std::int16_t> out(static_cast<std::size_t>(total));
    std::int64_t from = 0;
    bool down = false;
    for (std::size_t k = 0; k <= edges.size(); ++k) {
        const std::int64_t to = k < edges.size() ? edges[k] : total;
        tone.Render(std::span(out).subspan(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)),
                    down);
        from = to;
        down = !down;
    }
    return out;
}

// The level of each sample where it can be read, else none.
std::vector<std::optional<double>> Levels(const SidetoneSound& sound, const std::vector<std::int16_t>& keyed) {
    const auto total = static_cast<std::int64_t>(keyed.size());
    const std::vector<std::int16_t> carrier = Keyed(sound, {0}, total);
    double peak = 0;
    for (const std::int16_t s : carrier) peak = std::max(peak, std::abs(static_cast<double>(s)));
    std::vector<std::optional<double>> levels(keyed.size());
    for (std::size_t n = 0; n < keyed.size(); ++n) {
        // The carrier's first samples are its own rise.
        if (static_cast<std::int64_t>(n) < SidetoneEdgeSamples(sound)) continue;
        if (std::abs(carrier[n]) > peak / 2) levels[n] = keyed[n] / static_cast<double>(carrier[n]);
    }
    return levels;
}

// Where the level crosses one half going up (rising) or down, after
// `from`, interpolated between the samples where it can be read.
double HalfLevelCrossing(const std::vector<std::optional<double>>& levels, std::size_t from, bool rising) {
    std::optional<std::size_t> last;
    for (std::size_t n = from; n < levels.size(); ++n) {
        if (!levels[n]) continue;
        if (last) {
            const double a = *levels[*last] - 0.5;
            const double b = *levels[n] - 0.5;
            if (rising ? (a < 0 && b >= 0) : (a >= 0 && b < 0)) {
                return static_cast<double>(*last) + a / (a - b) * static_cast<double>(n - *last);
            }
        }
        last = n;
    }
    return -1;
}

// The largest step from one sample to the next that a sine of this peak
// and pitch may take, with its level moving along an edge of R samples:
// peak * (2 pi F / r + pi / (2 R)), and one for the rounding.
double SteepestStep(const SidetoneSound& sound, double peak) {
    return peak * (2 * std::numbers::pi * sound.FrequencyHz / sound.SampleRateHz +
                   std::numbers::pi / (2.0 * static_cast<double>(SidetoneEdgeSamples(sound)))) +
           1.0;
}

double LargestStep(std::span<const std::int16_t> samples) {
    double largest = 0;
    for (std::size_t n = 1; n < samples.size(); ++n) {
        largest = std::max(largest, std::abs(static_cast<double>(samples[n]) - samples[n - 1]));
    }
    return largest;
}

TEST(SidetoneTest, EdgesRiseAtTheKeyAndTheToneLastsItsKeyDownAtHalfLevel) {
    struct Case {
        const char* name;
        SidetoneSound sound;
        std::int64_t downSamples;
        std::int64_t edgeSamples;
    };
    const Case cases[] = {
        {"5 ms at 800 Hz", Sound(800, 5), 960, 240},
        {"hard keying still rises in 2 ms", Sound(800, 0), 960, 96},
        {"10 ms, a dot longer than two edges", Sound(600, 10), 2880, 480},
        {"10 ms, a tone shorter than its edge", Sound(700, 10), 300, 480},
        {"a high pitch", Sound(5000, 3), 1000, 144},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SidetoneEdgeSamples(c.sound), c.edgeSamples);
        const std::int64_t downAt = 1000;
        const std::int64_t upAt = downAt + c.downSamples;
        const std::vector<std::int16_t> samples = Keyed(c.sound, {downAt, upAt}, upAt + 2000);
        // Silence before the key and after the fall.
        EXPECT_TRUE(std::all_of(samples.begin(), samples.begin() + downAt, [](std::int16_t s) { return s == 0; }));
        const std::int64_t fallEnd = upAt + std::min(c.edgeSamples, c.downSamples);
        EXPECT_TRUE(std::all_of(samples.begin() + fallEnd, samples.end(), [](std::int16_t s) { return s == 0; }));
        EXPECT_TRUE(std::any_of(samples.begin() + fallEnd - std::min(c.edgeSamples, c.downSamples) / 8,
                                samples.begin() + fallEnd, [](std::int16_t s) { return s != 0; }))
            << "the fall ends where it should";
        const std::vector<std::optional<double>> levels = Levels(c.sound, samples);
        // The level moves only along an edge: never above 1, and 1 from the
        // rise's end to the key-up.
        for (std::size_t n = 0; n < levels.size(); ++n) {
            if (!levels[n]) continue;
            EXPECT_LE(*levels[n], 1.0 + 1e-3) << "sample " << n;
            if (static_cast<std::int64_t>(n) >= downAt + c.edgeSamples && static_cast<std::int64_t>(n) < upAt) {
                EXPECT_NEAR(*levels[n], 1.0, 1e-3) << "sample " << n;
            }
        }
        if (c.downSamples >= c.edgeSamples) {
            const double rise = HalfLevelCrossing(levels, static_cast<std::size_t>(downAt), true);
            const double fall = HalfLevelCrossing(levels, static_cast<std::size_t>(downAt), false);
            EXPECT_NEAR(rise - static_cast<double>(downAt), (static_cast<double>(c.edgeSamples) - 1) / 2, 0.5);
            EXPECT_NEAR(fall - rise, static_cast<double>(c.downSamples), 0.5);
        }
        EXPECT_LE(LargestStep(samples), SteepestStep(c.sound, 30000));
    }
}

TEST(SidetoneTest, AKeyThatTurnsDuringAnEdgeTurnsItWithoutAJumpOrABreak) {
    const SidetoneSound sound = Sound(800, 10);  // R = 480
    // Up again a third of the way up, down again halfway down, and so on.
    const std::vector<std::int64_t> edges = {1000, 1160, 1240, 1300, 1320, 2000};
    const std::vector<std::int16_t> samples = Keyed(sound, edges, 4000);
    EXPECT_LE(LargestStep(samples), SteepestStep(sound, 30000));
    const std::vector<std::optional<double>> levels = Levels(sound, samples);
    // Between the first rise and the last fall the tone never falls silent,
    // and its level moves at most one step of the edge a sample.
    std::optional<std::size_t> last;
    for (std::size_t n = 1001; n < 2000; ++n) {
        EXPECT_NE(samples[n] == 0 && levels[n].has_value(), true) << "a break at sample " << n;
        if (!levels[n]) continue;
        if (last) {
            EXPECT_LE(std::abs(*levels[n] - *levels[*last]),
                      static_cast<double>(n - *last) * std::numbers::pi / (2 * 480.0) + 1e-3)
                << "sample " << n;
        }
        last = n;
    }
}

TEST(SidetoneTest, StoppedMidElementItFallsAlongItsEdge) {
    const SidetoneSound sound = Sound(800, 5);  // R = 240
    for (const std::int64_t downSamples : {std::int64_t{60}, std::int64_t{5000}}) {
        SCOPED_TRACE(std::to_string(downSamples) + " samples down");
        const std::vector<std::int16_t> samples = Keyed(sound, {100, 100 + downSamples}, 100 + downSamples + 1000);
        EXPECT_LE(LargestStep(samples), SteepestStep(sound, 30000)) << "a cut, not a fall";
        // A fall as long as the rise that came before it.
        const auto stop = static_cast<std::size_t>(100 + downSamples);
        const auto fall = static_cast<std::size_t>(std::min<std::int64_t>(downSamples, 240));
        EXPECT_TRUE(std::any_of(samples.begin() + static_cast<std::ptrdiff_t>(stop + fall - fall / 8),
                                samples.begin() + static_cast<std::ptrdiff_t>(stop + fall),
                                [](std::int16_t s) { return s != 0; }));
        EXPECT_TRUE(std::all_of(samples.begin() + static_cast<std::ptrdiff_t>(stop + fall), samples.end(),
                                [](std::int16_t s) { return s == 0; }));
    }
    Sidetone tone(sound);
    std::vector<std::int16_t> out(1000);
    tone.Render(out, true);
    EXPECT_FALSE(tone.Silent());
    tone.Render(std::span(out).first(239), false);
    EXPECT_FALSE(tone.Silent());
    tone.Render(std::span(out).first(1), false);
    EXPECT_TRUE(tone.Silent());
}

// Clicks are power far from the pitch, and steps no sine of the tone's
// pitch and edge could take. A train of dots at 300 characters a minute is
// measured beside the same train keyed hard (each dot the carrier, cut at
// both ends), which clicks.
TEST(SidetoneTest, DotsHaveNoClicks) {
    // The default rise: the 2 ms floor. A pitch whose phase differs at each
    // dot, so that the hard cuts fall anywhere on the sine.
    const SidetoneSound sound = Sound(777, 0);
    std::vector<std::int64_t> edges;
    for (std::int64_t at = 960; at < 48000 * 2; at += 1920) {
        edges.push_back(at);
        edges.push_back(at + 960);
    }
    const std::int64_t total = 48000 * 2 + 960;
    const std::vector<std::int16_t> soft = Keyed(sound, edges, total);
    const std::vector<std::int16_t> carrier = Keyed(sound, {0}, total);
    std::vector<std::int16_t> hard(soft.size(), 0);
    for (std::size_t k = 0; k + 1 < edges.size(); k += 2) {
        std::copy(carrier.begin() + edges[k], carrier.begin() + edges[k + 1], hard.begin() + edges[k]);
    }
    // The share of power more than `awayHz` from the pitch [dB].
    const auto splatter = [&](const std::vector<std::int16_t>& samples, double awayHz) {
        const std::vector<double> values(samples.begin(), samples.end());
        const std::size_t n = 4096;
        const std::vector<double> power = testing::PowerPerBin(values, n);
        double all = 0;
        double far = 0;
        for (std::size_t i = 0; i < power.size(); ++i) {
            const double hz = static_cast<double>(i) * kRate / static_cast<double>(n);
            all += power[i];
            if (std::abs(hz - sound.FrequencyHz) > awayHz) far += power[i];
        }
        return 10 * std::log10(far / all);
    };
    // Keying itself spreads a tone some hundred hertz (a dot is 20 ms);
    // a click spreads it thousands. Measured here: soft -59 dB, hard -25.
    const double softDb = splatter(soft, 1000);
    const double hardDb = splatter(hard, 1000);
    RecordProperty("splatter_soft_db", std::to_string(softDb));
    RecordProperty("splatter_hard_db", std::to_string(hardDb));
    EXPECT_LT(softDb, -50.0);
    EXPECT_GT(hardDb, -35.0) << "the measure would not see a click";
    EXPECT_LE(LargestStep(soft), SteepestStep(sound, 30000));
    EXPECT_GT(LargestStep(hard), SteepestStep(sound, 30000)) << "the step would not see a cut";
}

TEST(SidetoneTest, PitchAndVolume) {
    struct Case {
        const char* name;
        SidetoneSound sound;
        int peak;
    };
    const Case cases[] = {
        {"full volume", Sound(800, 5, 100), 30000},
        {"half on the mixers' scale is an eighth", Sound(650, 5, 50), 3750},
        {"silent", Sound(800, 5, 0), 0},
        {"out of range", {kRate, 9000, 150, 50}, 30000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> samples = Keyed(c.sound, {0}, kRate);
        int peak = 0;
        int crossings = 0;
        for (std::size_t n = 0; n < samples.size(); ++n) {
            peak = std::max(peak, std::abs(static_cast<int>(samples[n])));
            if (n > 0 && (samples[n - 1] < 0) != (samples[n] < 0)) ++crossings;
        }
        EXPECT_NEAR(peak, c.peak, 1);
        if (c.peak > 0) {
            const Sidetone tone(c.sound);
            EXPECT_NEAR(crossings, 2 * tone.Sound().FrequencyHz, 2);
        }
    }
}

// The sound thread renders a stretch again from where the tone stood
// (to take a key change sooner): the same samples come out.
TEST(SidetoneTest, RestoredItRendersTheSameSamplesAgain) {
    Sidetone tone(Sound(700, 5));
    std::vector<std::int16_t> first(1000);
    std::vector<std::int16_t> again(1000);
    tone.Render(std::span(first).first(100), true);
    const Sidetone::State state = tone.Save();
    tone.Render(std::span(first).subspan(100, 500), true);
    tone.Render(std::span(first).subspan(600), false);
    tone.Restore(state);
    std::copy(first.begin(), first.begin() + 100, again.begin());
    tone.Render(std::span(again).subspan(100, 500), true);
    tone.Render(std::span(again).subspan(600), false);
    EXPECT_EQ(again, first);
}

TEST(SidetoneTest, APitchChangedWhileSoundingDoesNotJump) {
    const SidetoneSound sound = Sound(800, 5);
    Sidetone tone(sound);
    std::vector<std::int16_t> samples(4000);
    tone.Render(std::span(samples).first(2000), true);
    SidetoneSound higher = sound;
    higher.FrequencyHz = 1200;
    tone.Set(higher);
    tone.Render(std::span(samples).subspan(2000), true);
    EXPECT_LE(LargestStep(samples), SteepestStep(higher, 30000));
}

// The keyer driving the sidetone as the sound thread does, at 300
// characters a minute: every dot, dash and space, measured at half level
// from the samples, is its nominal length to a sample.
TEST(SidetoneTest, KeyerElementsSoundAtTheirLengthsInSamples) {
    const ElementTiming timing = ComputeElementTiming(kRate, 300, 50);
    ASSERT_EQ(timing.DotSamples, 960);  // 20 ms
    const SidetoneSound sound = Sound(700, 4);
    Keyer keyer(KeyerMode::IambicB, timing);
    Sidetone tone(sound);
    const std::int64_t total = kRate * 2;
    std::vector<std::int16_t> samples(static_cast<std::size_t>(total));
    std::vector<std::int64_t> edges;
    bool down = false;
    // A squeeze from 50 ms to 500 ms, the dah first: -.-.-. and so on.
    const std::vector<std::pair<std::int64_t, KeyChange>> moves = {
        {2400, {KeyInput::Dah, true, 50'000}},
        {2450, {KeyInput::Dit, true, 51'000}},
        {24000, {KeyInput::Dah, false, 500'000}},
        {24000, {KeyInput::Dit, false, 500'000}},
    };
    std::size_t next = 0;
    std::int64_t pos = 0;
    while (pos < total) {
        while (next < moves.size() && moves[next].first == pos) keyer.Take(moves[next++].second);
        if (keyer.ToneDown() != down) {
            down = keyer.ToneDown();
            edges.push_back(pos);
        }
        std::int64_t to = std::min(total, keyer.NextEventAt());
        if (next < moves.size()) to = std::min(to, moves[next].first);
        to = std::min(to, pos + 441);  // blocks as a server asks for them
        tone.Render(std::span(samples).subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(to - pos)),
                    down);
        keyer.RunTo(to);
        pos = to;
    }
    ASSERT_GE(edges.size(), 12u);
    const std::vector<std::optional<double>> levels = Levels(sound, samples);
    double from = 0;
    std::vector<double> crossings;
    for (std::size_t k = 0; k < edges.size(); ++k) {
        from = HalfLevelCrossing(levels, static_cast<std::size_t>(std::max<double>(from, 0)) + 1, k % 2 == 0);
        ASSERT_GT(from, 0);
        crossings.push_back(from);
    }
    for (std::size_t k = 1; k < crossings.size(); ++k) {
        SCOPED_TRACE("edge " + std::to_string(k));
        EXPECT_NEAR(crossings[k] - crossings[k - 1], static_cast<double>(edges[k] - edges[k - 1]), 0.5);
        const std::int64_t nominal = k % 2 == 0 ? timing.SpaceSamples
                                                : (k / 2 % 2 == 0 ? timing.DashSamples : timing.DotSamples);
        EXPECT_EQ(edges[k] - edges[k - 1], nominal);
    }
}

}  // namespace
}  // namespace rivek
