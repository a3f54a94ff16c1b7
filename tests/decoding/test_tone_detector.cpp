// SPDX-License-Identifier: GPL-3.0-or-later
// The tone detector on keyed tones: the band's images (its noise and
// receiver, tone/band_steps.h) and plain tones of the tests' own at other
// sample rates, read back through the decoder or held to the keying plan.
#include "decoding/tone_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "keyed_text.h"
#include "morse/signs.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

using testing::Hand;

// What the detector tells the key.
struct Edge {
    // True for a press, false for a release.
    bool Down;
    double AtMs;
    friend bool operator==(const Edge&, const Edge&) = default;
};
// Keeps each press and release in the order the detector reports them, and the time of the latest
// Idle call.
class EdgeRecorder final : public KeyEvents {
public:
    void Press(double atMs) override { Edges.push_back({true, atMs}); }
    void Release(double atMs) override { Edges.push_back({false, atMs}); }
    void Idle(double nowMs) override { LastIdleMs = nowMs; }
    std::vector<Edge> Edges;
    // Stays -1 until Idle is first called.
    double LastIdleMs = -1;
};

// The band's image of `text`: the fist, then the tone at `pitchHz` on the
// air with noise at `snrDb` in 500 Hz (none above 90 dB).
std::vector<std::int16_t> Image(std::string_view text, std::int32_t speedParis, std::int32_t pitchHz, double snrDb,
                                const FistSettings& fist = {}, std::uint64_t seed = 1) {
    // The text becomes a list of key and gap durations with word gaps spaced out, then a wave at
    // the given pitch and speed.
    TimingList list;
    TimingOptions spacing;
    spacing.WordGaps = true;
    BuildTiming(list, testing::KeyingTable(), text, spacing);
    WaveOptions options;
    options.Fist = fist;
    // Noise is added only below 90 dB; at 90 dB or more the tone is clean.
    if (snrDb < 90) {
        options.Band.Noise = true;
        options.Band.SnrDb = snrDb;
        options.Band.BandwidthHz = 500;
    }
    WaveStream image;
    BuildWave(image, list.Durations(), pitchHz, speedParis, options, seed);
    return {image.Samples().begin(), image.Samples().end()};
}

// A pitch of 0 lets the detector find the pitch itself; the detector's key events feed the decoder
// directly.
std::string Heard(std::span<const std::int16_t> samples, double pitchHz = 0, double* pitchRead = nullptr) {
    Decoder decoder(FullDecodingTable(CodeScript::Latin), {});
    ToneDetector detector({kSampleRateHz, pitchHz}, decoder);
    detector.Feed(samples);
    // The detector is finished before the decoder, in the order the key events flow from one to
    // the other.
    detector.Finish();
    decoder.Finish();
    if (pitchRead != nullptr) *pitchRead = detector.PitchHz();
    // Prosign signs are shown as bracketed text, so the result compares with the text as written,
    // with <BT>.
    return ShowProsigns(TextOf(decoder.Take()));
}

// Each case runs at 10 dB in 500 Hz, twice with different seeds, once with the pitch found and
// once with it given.
TEST(ToneDetectorTest, ReadsKeyedTonesInTheBandsNoise) {
    const std::string text = "CQ DE JA1ABC/P TNX FER CALL 599 <BT> HW?";
    struct Case {
        const char* name;
        std::int32_t pitchHz;
        std::int32_t speedParis;
        FistSettings fist;
    };
    const Case cases[] = {
        {"700 Hz, 20 wpm, machine keying", 700, 100, Hand(0)},
        {"300 Hz, 15 wpm, a hand of 15 %", 300, 75, Hand(15)},
        {"1200 Hz, 30 wpm, a bug", 1200, 150, Hand(15, 3.3, true)},
        {"550 Hz, 60 wpm", 550, 300, Hand(0)},
        {"900 Hz, 6 wpm", 900, 30, Hand(10)},
    };
    for (const Case& c : cases) {
        for (std::uint64_t seed = 1; seed <= 2; ++seed) {
            SCOPED_TRACE(std::string(c.name) + ", seed " + std::to_string(seed));
            const std::vector<std::int16_t> samples =
                Image(ReadProsigns(text), c.speedParis, c.pitchHz, 10, c.fist, seed);
            double pitch = 0;
            EXPECT_EQ(Heard(samples, 0, &pitch), text) << "the pitch found by itself";
            // The pitch the detector finds by itself lies within 6 Hz of the one keyed.
            EXPECT_NEAR(pitch, c.pitchHz, 6);
            EXPECT_EQ(Heard(samples, c.pitchHz), text) << "the pitch given";
        }
    }
}

TEST(ToneDetectorTest, PlacesTheEdgesWhereTheKeyWas) {
    // A plain keyed tone at 48000 Hz, made here: its edges are the plan's.
    constexpr std::int32_t kRate = 48000;
    const KeyingPlan plan = testing::KeyedPlan("PARIS 73", 125, Hand(10));
    // The plan counts in samples at kSampleRateHz; this ratio places each tone at the 48000 Hz
    // rate.
    const double samplesPerPlanSample = static_cast<double>(kRate) / kSampleRateHz;
    std::vector<float> sound(static_cast<std::size_t>(static_cast<double>(plan.TotalSamples) * samplesPerPlanSample));
    for (const KeyDown& tone : plan.Tones) {
        const auto start = static_cast<std::size_t>(static_cast<double>(tone.Start) * samplesPerPlanSample);
        const auto end = static_cast<std::size_t>(static_cast<double>(tone.Start + tone.Length) * samplesPerPlanSample);
        for (std::size_t i = start; i < end && i < sound.size(); ++i) {
            sound[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 650 * static_cast<double>(i) / kRate));
        }
    }
    EdgeRecorder key;
    ToneDetector detector({kRate, 0}, key);
    detector.Feed(sound);
    detector.Finish();
    // Exactly one press and one release per tone: no tone split, none lost, no edge from the
    // silence.
    ASSERT_EQ(key.Edges.size(), 2 * plan.Tones.size());
    for (std::size_t i = 0; i < plan.Tones.size(); ++i) {
        SCOPED_TRACE("tone " + std::to_string(i));
        // Plan positions turned to milliseconds at the plan's own rate.
        const double start = static_cast<double>(plan.Tones[i].Start) * 1000.0 / kSampleRateHz;
        const double length = static_cast<double>(plan.Tones[i].Length) * 1000.0 / kSampleRateHz;
        EXPECT_TRUE(key.Edges[2 * i].Down);
        EXPECT_FALSE(key.Edges[2 * i + 1].Down);
        EXPECT_NEAR(key.Edges[2 * i].AtMs, start, 3);
        EXPECT_NEAR(key.Edges[2 * i + 1].AtMs - key.Edges[2 * i].AtMs, length, 3);
    }
    // Finish reports Idle at about the end of the sound.
    EXPECT_NEAR(key.LastIdleMs, static_cast<double>(sound.size()) * 1000.0 / kRate, 20);
}

// An amplitude of 2e-4 is 20·log10(2e-4), about -74 dBFS; it lasts from 97 to 139 ms, and the real
// mark runs from 180 to 360 ms.
TEST(ToneDetectorTest, AFaintNoiseInDigitalSilenceKeysNothing) {
    // A lossy file's start: digital silence, then, before the first mark,
    // a stretch of faint noise at the pitch, some 40 ms at -74 dBFS (what
    // an Ogg Vorbis coder leaves there now and then), never a mark.
    constexpr double kPitch = 650;
    std::vector<float> sound(kSampleRateHz, 0.0f);
    const auto at = [](double ms) { return static_cast<std::size_t>(ms * kSampleRateHz / 1000); };
    for (std::size_t i = at(97); i < at(139); ++i) {
        sound[i] = 2e-4f * static_cast<float>(std::sin(2 * std::numbers::pi * kPitch * static_cast<double>(i) / kSampleRateHz));
    }
    for (std::size_t i = at(180); i < at(360); ++i) {
        sound[i] = 0.6f * static_cast<float>(std::sin(2 * std::numbers::pi * kPitch * static_cast<double>(i) / kSampleRateHz));
    }
    // Both with the pitch given and with the detector finding it.
    for (const double pitch : {kPitch, 0.0}) {
        SCOPED_TRACE(pitch == 0 ? "the pitch found" : "the pitch given");
        EdgeRecorder key;
        ToneDetector detector({kSampleRateHz, pitch}, key);
        detector.Feed(sound);
        detector.Finish();
        // Only the real mark's press and release.
        ASSERT_EQ(key.Edges.size(), 2u);
        EXPECT_NEAR(key.Edges[0].AtMs, 180, 3);
        EXPECT_NEAR(key.Edges[1].AtMs, 360, 3);
    }
}

// The same image is fed once whole as int16 samples and once in random pieces of 1 to 3000 float
// samples; the edges and the pitch must come out exactly equal.
TEST(ToneDetectorTest, HearsTheSameHoweverTheSoundIsHandedOver) {
    const std::vector<std::int16_t> samples = Image("QRL? DE K1ABC", 110, 650, 12, Hand(10));
    EdgeRecorder whole;
    ToneDetector wholeDetector({kSampleRateHz, 0}, whole);
    wholeDetector.Feed(samples);
    wholeDetector.Finish();
    ASSERT_FALSE(whole.Edges.empty());

    // In pieces of every size, as floats.
    std::mt19937 random(3);
    EdgeRecorder pieces;
    ToneDetector pieceDetector({kSampleRateHz, 0}, pieces);
    std::vector<float> floats;
    // Dividing by 32768 gives the int16 values as floats in [-1, 1).
    for (const std::int16_t sample : samples) floats.push_back(static_cast<float>(sample) / 32768.0f);
    for (std::size_t at = 0; at < floats.size();) {
        const std::size_t n = std::min<std::size_t>(floats.size() - at, 1 + random() % 3000);
        pieceDetector.Feed(std::span<const float>(floats).subspan(at, n));
        at += n;
    }
    pieceDetector.Finish();
    EXPECT_EQ(pieces.Edges, whole.Edges);
    EXPECT_EQ(pieceDetector.PitchHz(), wholeDetector.PitchHz());
}

TEST(ToneDetectorTest, KeysNothingWithoutATone) {
    struct Case {
        const char* name;
        std::vector<float> sound;
        double pitchHz;
    };
    std::mt19937 random(5);
    std::normal_distribution<float> noise(0, 0.1f);
    std::vector<float> hiss(3 * kSampleRateHz);
    for (float& sample : hiss) sample = noise(random);
    std::vector<float> high(3 * kSampleRateHz);
    for (std::size_t i = 0; i < high.size(); ++i) {
        high[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 2000 * static_cast<double>(i) / kSampleRateHz));
    }
    // NaN samples, fed with a pitch given.
    std::vector<float> broken(1000, std::numeric_limits<float>::quiet_NaN());
    const Case cases[] = {
        {"silence", std::vector<float>(3 * kSampleRateHz, 0), 0},
        {"noise alone", hiss, 0},
        {"noise alone, the pitch given", hiss, 700},
        {"a steady tone above the band searched", high, 0},
        {"samples that are no number", broken, 700},
        {"nothing at all", {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EdgeRecorder key;
        ToneDetector detector({kSampleRateHz, c.pitchHz}, key);
        detector.Feed(c.sound);
        detector.Finish();
        // No case yields a single press or release.
        EXPECT_TRUE(key.Edges.empty());
    }
}

// 7200 samples at 48000 Hz are 150 ms; samples 3840 to 6720 are the mark from 80 to 140 ms, all of
// it inside less than one search frame.
TEST(ToneDetectorTest, FindsTheToneOfASoundShorterThanAFrame) {
    // At 48000 Hz a frame of the search is 171 ms: a single mark of 60 ms,
    // from 80 ms on, in 150 ms of sound.
    constexpr std::int32_t kRate = 48000;
    std::vector<float> sound(7200, 0);
    for (std::size_t i = 3840; i < 6720; ++i) {
        sound[i] = 0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 800 * static_cast<double>(i) / kRate));
    }
    EdgeRecorder key;
    ToneDetector detector({kRate, 0}, key);
    detector.Feed(sound);
    detector.Finish();
    // The pitch is still found within 10 Hz from that one mark.
    EXPECT_NEAR(detector.PitchHz(), 800, 10);
    ASSERT_EQ(key.Edges.size(), 2u);
    EXPECT_NEAR(key.Edges[0].AtMs, 80, 3);
    EXPECT_NEAR(key.Edges[1].AtMs - key.Edges[0].AtMs, 60, 3);
}

}  // namespace
}  // namespace rivek
