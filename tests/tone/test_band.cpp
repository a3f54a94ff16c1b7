// SPDX-License-Identifier: GPL-3.0-or-later
// The band, measured from the outside: the images it makes are heard
// through an FFT of the tests' own (tests/support/fft_power.h) and an
// envelope detector written here, never through the code that made them.
// A seed gives the same sound; with everything off the image is the plain
// one; the noise has the receiver's shape and the set signal-to-noise
// ratio in the reference bandwidth; fading fades at the set rate; other
// stations sit where they were put; each character's recorded fading
// level is the one it sounded at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "morse/code_table.h"
#include "morse/timing.h"
#include "support/fft_power.h"
#include "tone/band_conditions.h"
#include "tone/band_presets.h"
#include "tone/band_steps.h"
#include "tone/character_signals.h"
#include "tone/fading.h"
#include "tone/interference.h"
#include "tone/keyed_carrier.h"
#include "tone/receiver.h"
#include "tone/static_crashes.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

using rivek::testing::PowerPerBin;

constexpr double kRate = kSampleRateHz;

TimingList Encode(std::string_view text) {
    CodeTable table;
    ResetCodeTable(table);
    TimingList list;
    BuildTiming(list, table, text);
    return list;
}

// A plan whose key is down from `from` to `to` of `seconds` of sound.
KeyingPlan Steady(double seconds, std::int64_t from, std::int64_t to) {
    KeyingPlan plan;
    plan.TotalSamples = static_cast<std::int64_t>(seconds * kRate);
    if (to > from) plan.Tones.push_back({from, to - from});
    plan.SamplesPerUnit = 66;
    return plan;
}

std::vector<double> Doubles(std::span<const std::int16_t> samples) { return {samples.begin(), samples.end()}; }

std::vector<double> Image(const KeyingPlan& plan, std::int32_t pitch, const WaveOptions& options,
                          std::uint64_t seed) {
    WaveStream image;
    BuildWave(image, plan, pitch, options, seed);
    return Doubles(image.Samples());
}

double Db(double ratio) { return 10.0 * std::log10(ratio); }

std::size_t BinOf(double hz, std::size_t n) { return static_cast<std::size_t>(std::lround(hz * static_cast<double>(n) / kRate)); }

// Every preset, and each condition alone, with the fist.
std::vector<std::pair<std::string, WaveOptions>> EveryCondition() {
    std::vector<std::pair<std::string, WaveOptions>> all;
    for (const BandPreset& preset : BandPresets()) {
        all.emplace_back(preset.Key, WaveOptions{.Band = preset.Conditions, .Fist = preset.Fist});
    }
    all.emplace_back("noise", WaveOptions{.Band = {.Noise = true, .SnrDb = 0}});
    all.emplace_back("qsb", WaveOptions{.Band = {.QsbRateHz = 1}});
    all.emplace_back("flutter", WaveOptions{.Band = {.FlutterHz = 20}});
    all.emplace_back("qrn", WaveOptions{.Band = {.StaticLevel = 10}});
    all.emplace_back("qrm", WaveOptions{.Band = {.OtherStations = 3}});
    all.emplace_back("fist", WaveOptions{.Fist = {.JitterPercent = 20, .DashWeight = 4, .Bug = true}});
    return all;
}

// The same plan, options and seed give the same image byte for byte;
// another seed gives another sound (except Clean, which has nothing to
// draw); switching the noise off changes nothing else that was drawn.
TEST(BandTest, TheSameSeedGivesTheSameSamples) {
    const TimingList list = Encode("CQ DX 5NN");
    for (const auto& [name, air] : EveryCondition()) {
        SCOPED_TRACE(name);
        WaveOptions options = air;
        options.RiseTimeMs = 5;
        const auto build = [&](std::uint64_t seed) {
            WaveStream image;
            BuildWave(image, PlanKeying(list, 700, 100, options, seed), 700, options, seed);
            return image;
        };
        const WaveStream first = build(20261213);
        EXPECT_EQ(build(20261213), first);
        if (name != "clean") {
            EXPECT_NE(build(20261214), first);
        }
    }
}

// A seed's sound is kept from build to build: a fingerprint (64-bit FNV-1a)
// of the images of each preset, each condition alone and all of them at
// their hardest, at two pitches and speeds and three seeds each. Making
// the band faster must leave every sample as it was, or practice audio
// exported from a seed would no longer sound as the drill did; a row
// changes only where the band is meant to sound otherwise, and its commit
// says why. The band computes in floating point through the C
// library's exp, log, sin and cos, so the fingerprints hold for the
// processor and library Rivek is built on (x86-64, Debian's glibc); a
// processor that fuses multiplications and additions rounds otherwise.
TEST(BandTest, ASeedKeepsItsSoundSampleForSample) {
#if !defined(__x86_64__)
    GTEST_SKIP() << "the fingerprints were taken on x86-64";
#endif
    struct Row {
        const char* name;
        BandConditions band;
        std::uint64_t fingerprint;
        FistSettings fist = {};
    };
    const BandConditions hardest{.Noise = true, .SnrDb = 0, .BandwidthHz = 500, .QsbRateHz = 2,
                                 .FadingDepthDb = 30, .FlutterHz = 30, .StaticLevel = kMaxStaticLevel,
                                 .OtherStations = kMaxOtherStations};
    const FistSettings widestFist{.JitterPercent = kMaxJitterPercent, .DashWeight = kMaxDashWeight, .Bug = true};
    const Row rows[] = {
        {"quiet", FindBandPreset("quiet")->Conditions, 0x28f13da38b6614fe},
        {"weak-dx", FindBandPreset("weak-dx")->Conditions, 0x19eb6162640fcd22},
        {"summer-static", FindBandPreset("summer-static")->Conditions, 0xeddbfceaa665b801},
        {"busy-contest", FindBandPreset("busy-contest")->Conditions, 0xdd346cb0616da66e},
        {"hand-key", FindBandPreset("hand-key")->Conditions, 0x6582581316ef6390, FindBandPreset("hand-key")->Fist},
        {"noise, 2400 Hz", {.Noise = true, .SnrDb = -10, .BandwidthHz = 2400}, 0xe9ea052fbed62d24},
        {"qsb", {.QsbRateHz = 0.05, .FadingDepthDb = 30}, 0x957372ac43b494a7},
        {"flutter", {.FadingDepthDb = 3, .FlutterHz = 30}, 0xa9027324007c2f3d},
        {"qrn", {.BandwidthHz = 250, .StaticLevel = 10}, 0x86365cb7851b1879},
        {"qrm", {.OtherStations = 3}, 0x6bdf2965fa1c1008},
        {"every condition at its hardest", hardest, 0x4c4b4a4f315914f6, widestFist},
    };
    struct Sound {
        const char* text;
        std::int32_t pitch;
        std::int32_t speed;
        std::int32_t riseMs;
    };
    // A trial's group at speed 100; slow and low, where other stations
    // must sit above the pitch, with hard keying.
    const Sound sounds[] = {{"KM5RQ", 800, 100, 5}, {"CQ DX 5NN", 120, 40, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::uint64_t hash = 14695981039346656037u;
        WaveStream image;
        for (const Sound& sound : sounds) {
            const TimingList list = Encode(sound.text);
            WaveOptions options;
            options.Band = row.band;
            options.Fist = row.fist;
            options.RiseTimeMs = sound.riseMs;
            for (const std::uint64_t seed : {1u, 20261213u, 4000000007u}) {
                BuildWave(image, PlanKeying(list, sound.pitch, sound.speed, options, seed), sound.pitch, options,
                          seed);
                for (const std::uint8_t byte : image) {
                    hash ^= byte;
                    hash *= 1099511628211u;
                }
            }
        }
        EXPECT_EQ(hash, row.fingerprint) << std::hex << "0x" << hash;
    }
}

// With nothing of the band on, the image is the plain one whatever the
// seed, and the bug alone keys as a machine does.
TEST(BandTest, EverythingOffLeavesThePlainImage) {
    const TimingList list = Encode("PARIS 0123456789");
    for (const std::int32_t rise : {0, 5}) {
        SCOPED_TRACE(::testing::Message() << "rise " << rise);
        WaveOptions plainOptions;
        plainOptions.RiseTimeMs = rise;
        WaveStream plain;
        BuildWave(plain, list.Durations(), 800, 100, plainOptions);
        for (const std::uint64_t seed : {0u, 1u, 987654321u}) {
            WaveOptions options = plainOptions;
            options.Fist.Bug = true;
            options.Band.SnrDb = -10;  // set, but the noise is off
            options.Band.BandwidthHz = 250;
            options.Band.FadingDepthDb = 30;
            WaveStream image;
            BuildWave(image, PlanKeying(list, 800, 100, options, seed), 800, options, seed);
            EXPECT_EQ(image, plain) << "seed " << seed;
        }
    }
}

// Noise alone (the key never down) through each receiver: the power in
// each part of the band falls off as the filter's response says,
//   1 / (1 + (tan(pi f / 11025) / tan(pi fc / 11025))^8)
// at f Hz from the pitch (a 4th-order Butterworth by the bilinear
// transform), and nothing passes far outside it.
TEST(BandTest, TheNoiseHasTheReceiversShape) {
    constexpr std::size_t n = 4096;
    for (const std::int32_t bandwidth : kReceiverBandwidthsHz) {
        SCOPED_TRACE(::testing::Message() << "B " << bandwidth << " Hz");
        const std::int32_t pitch = 2700;  // twice the widest filter's cut-off stays clear of 0 Hz
        WaveOptions options;
        options.Band = {.Noise = true, .SnrDb = 0, .BandwidthHz = bandwidth};
        const std::vector<double> power = PowerPerBin(Image(Steady(60, 0, 0), pitch, options, 7), n);
        const double fc = Receiver(pitch, options.Band).CutoffHz();
        const auto densityAt = [&](double offset) {
            // The mean of the nine bins around, either side of the pitch.
            double sum = 0;
            int bins = 0;
            for (const double side : {-1.0, 1.0}) {
                const std::size_t at = BinOf(pitch + side * offset, n);
                for (std::size_t b = at - 4; b <= at + 4; ++b, ++bins) sum += power[b];
            }
            return sum / bins;
        };
        // The passband's level: every bin within 0.3 fc of the pitch, where
        // the response is flat to a thousandth of a dB.
        double centre = 0;
        int centreBins = 0;
        for (std::size_t b = BinOf(pitch - 0.3 * fc, n); b <= BinOf(pitch + 0.3 * fc, n); ++b, ++centreBins) {
            centre += power[b];
        }
        centre /= centreBins;
        for (const double ratio : {0.5, 1.0, 1.5, 2.0, 3.0}) {
            if (pitch + ratio * fc > 5400 || pitch - ratio * fc < 100) continue;
            SCOPED_TRACE(::testing::Message() << "at " << ratio << " fc");
            const double warped = std::tan(std::numbers::pi * ratio * fc / kRate) / std::tan(std::numbers::pi * fc / kRate);
            const double expected = Db(1.0 / (1.0 + std::pow(warped, 8)));
            EXPECT_NEAR(Db(densityAt(ratio * fc) / centre), expected, ratio >= 2 ? 1.5 : 0.6);
        }
    }
}

// The signal-to-noise ratio of the image, measured: a key held down for
// 20 s, the tone's power read from the bins at the pitch less the noise
// under them, the noise's power from all the rest. The SNR set is in the
// 500 Hz reference bandwidth, so the ratio heard through a filter of B Hz
// is the set one moved by 10 log10(500 / B), and the noise the three
// filters pass stands in the ratio of their bandwidths.
TEST(BandTest, TheNoiseAFilterPassesFollowsItsBandwidth) {
    constexpr std::size_t n = 8192;
    constexpr std::int32_t pitch = 800;
    for (const double snr : {-10.0, -5.0, 0.0, 10.0, 20.0, 30.0}) {
        std::vector<double> noiseOverTone;
        for (const std::int32_t bandwidth : kReceiverBandwidthsHz) {
            SCOPED_TRACE(::testing::Message() << "B " << bandwidth << " Hz, SNR " << snr << " dB");
            WaveOptions options;
            options.Band = {.Noise = true, .SnrDb = snr, .BandwidthHz = bandwidth};
            const std::vector<double> samples = Image(Steady(21, 0, static_cast<std::int64_t>(21 * kRate)), pitch,
                                                      options, 11);
            // Half a second off each end, where the filter settles.
            const std::vector<double> middle(samples.begin() + 5512, samples.end() - 5512);
            const std::vector<double> power = PowerPerBin(middle, n);
            const std::size_t at = BinOf(pitch, n);
            constexpr std::size_t half = 4;  // a Hann window spreads a tone over 3 bins
            double tone = 0;
            for (std::size_t b = at - half; b <= at + half; ++b) tone += power[b];
            double beside = 0;
            for (std::size_t b = at - 3 * half; b < at - half; ++b) beside += power[b];
            for (std::size_t b = at + half + 1; b <= at + 3 * half; ++b) beside += power[b];
            const double noiseUnderTone = beside / (4 * half) * (2 * half + 1);
            double all = 0;
            for (const double p : power) all += p;
            const double noise = all - tone + noiseUnderTone;
            EXPECT_NEAR(Db((tone - noiseUnderTone) / noise), snr + Db(500.0 / bandwidth), 0.5);
            noiseOverTone.push_back(Db(noise / (tone - noiseUnderTone)));
        }
        SCOPED_TRACE(::testing::Message() << "SNR " << snr << " dB");
        EXPECT_NEAR(noiseOverTone[1] - noiseOverTone[0], Db(500.0 / 250.0), 0.5) << "500 Hz over 250 Hz";
        EXPECT_NEAR(noiseOverTone[2] - noiseOverTone[1], Db(2400.0 / 500.0), 0.5) << "2400 Hz over 500 Hz";
    }
}

// The envelope of a tone at `pitch`: the samples turned down to 0 Hz and
// averaged twice over 2 ms, one value a millisecond.
std::vector<double> Envelope(const std::vector<double>& samples, std::int32_t pitch) {
    constexpr std::size_t window = 22;
    std::vector<std::complex<double>> base(samples.size());
    for (std::size_t k = 0; k < samples.size(); ++k) {
        base[k] = samples[k] * std::polar(1.0, -2.0 * std::numbers::pi * pitch * static_cast<double>(k) / kRate);
    }
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<std::complex<double>> averaged(base.size() - window);
        std::complex<double> sum;
        for (std::size_t k = 0; k < window; ++k) sum += base[k];
        for (std::size_t k = 0; k < averaged.size(); ++k) {
            averaged[k] = sum / static_cast<double>(window);
            sum += base[k + window] - base[k];
        }
        base = std::move(averaged);
    }
    std::vector<double> envelope;
    for (std::size_t k = 0; k < base.size(); k += 11) envelope.push_back(std::abs(base[k]));
    return envelope;
}

// How often a sequence falls below its median, per value.
double FallsBelowMedian(const std::vector<double>& values) {
    std::vector<double> sorted = values;
    std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
    const double median = sorted[sorted.size() / 2];
    std::int64_t falls = 0;
    for (std::size_t k = 1; k < values.size(); ++k) falls += values[k - 1] >= median && values[k] < median;
    return static_cast<double>(falls) / static_cast<double>(values.size());
}

// The fades a second of an image with the key held down, through the
// widest receiver and without noise, counted from its envelope; and of
// the slowest rates, whose images would be hours long, from the fading
// path alone. Each within 20 % of the rate set.
TEST(BandTest, MeasuredFadingRateIsTheSetOne) {
    struct Case {
        const char* name;
        BandConditions conditions;
        double rate;
        double seconds;
    };
    const Case cases[] = {
        {"QSB 0.5/s", {.QsbRateHz = 0.5, .FadingDepthDb = 30}, 0.5, 400},
        {"QSB 2/s", {.QsbRateHz = 2, .FadingDepthDb = 10}, 2, 200},
        {"flutter 5/s", {.FadingDepthDb = 20, .FlutterHz = 5}, 5, 60},
        {"flutter 30/s", {.FadingDepthDb = 20, .FlutterHz = 30}, 30, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveOptions options;
        options.Band = c.conditions;
        options.Band.BandwidthHz = 2400;
        const std::vector<double> envelope =
            Envelope(Image(Steady(c.seconds, 0, static_cast<std::int64_t>(c.seconds * kRate)), 1500, options, 5),
                     1500);
        EXPECT_NEAR(FallsBelowMedian(envelope) * 1000, c.rate, 0.2 * c.rate);
    }
    for (const double rate : {0.05, 0.1, 0.2}) {
        SCOPED_TRACE(::testing::Message() << "the path at " << rate << "/s");
        SoundRandom random = StepRandom(3, "qsb");
        const FadingPath path(rate, 20, static_cast<std::int64_t>(5000 / rate * kRate), random);
        std::vector<double> sizes;
        for (const std::complex<float> point : path.Points()) sizes.push_back(std::abs(point));
        const double perSecond = FallsBelowMedian(sizes) * kRate / static_cast<double>(path.PointSpacing());
        EXPECT_NEAR(perSecond, rate, 0.2 * rate);
    }
}

// Fades go no deeper than the depth set below the mean level.
TEST(BandTest, FadesStopAtTheSetDepth) {
    for (const double depth : {3.0, 10.0, 30.0}) {
        SCOPED_TRACE(::testing::Message() << depth << " dB");
        SoundRandom random = StepRandom(9, "qsb");
        const FadingPath path(1, depth, 2000 * kSampleRateHz, random);
        double lowest = 1e9;
        for (const std::complex<float> point : path.Points()) lowest = std::min(lowest, double{std::abs(point)});
        EXPECT_NEAR(20 * std::log10(lowest), -depth, 0.01);
    }
}

// Other stations, without the wanted one: each is heard at the pitch it
// was drawn at, their draws keep to their ranges, and each starts and
// stops.
TEST(BandTest, OtherStationsSitAtTheirPitches) {
    constexpr std::size_t n = 8192;
    constexpr std::int32_t pitch = 900;
    for (const std::uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        WaveOptions options;
        options.Band = {.BandwidthHz = 2400, .OtherStations = 3};
        const KeyingPlan plan = Steady(40, 0, 0);
        const SignalLayout layout{plan.Tones, plan.CharacterEnds, pitch, 100};
        SoundRandom random = StepRandom(seed, "qrm");
        const std::vector<OtherStation> stations = DrawOtherStations(3, layout, plan.TotalSamples, random);
        ASSERT_EQ(stations.size(), 3u);
        KeyingPlan silent = plan;
        silent.SamplesPerUnit = 100;
        const std::vector<double> power = PowerPerBin(Image(silent, pitch, options, seed), n);
        // The quietest station's pitch stands far above the floor.
        std::vector<double> sorted = power;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2), sorted.end());
        const double floor = sorted[sorted.size() / 2];
        double strongest = 0;
        for (const OtherStation& station : stations) {
            const double offset = std::abs(station.OffsetHz);
            EXPECT_GE(offset, 50);
            EXPECT_LE(offset, 600);
            EXPECT_GE(station.LevelDb, -10);
            EXPECT_LE(station.LevelDb, 6);
            EXPECT_GE(station.SpeedFactor, 0.5);
            EXPECT_LE(station.SpeedFactor, 1.2);
            EXPECT_GE(station.Overs.size(), 2u) << "a station keeps sending and pausing over 40 s";
            const std::size_t at = BinOf(pitch + station.OffsetHz, n);
            const double peak = *std::max_element(power.begin() + static_cast<std::ptrdiff_t>(at - 2),
                                                  power.begin() + static_cast<std::ptrdiff_t>(at + 3));
            EXPECT_GT(Db(peak / floor), 40) << "at " << pitch + station.OffsetHz << " Hz";
            strongest = std::max(strongest, peak);
        }
        // And nowhere else: the three pitches, with the keying's sidebands
        // within 200 Hz, hold nearly all the power.
        double all = 0;
        double near = 0;
        for (std::size_t b = 0; b < power.size(); ++b) {
            const double hz = static_cast<double>(b) * kRate / n;
            all += power[b];
            const bool close = std::any_of(stations.begin(), stations.end(), [&](const OtherStation& s) {
                return std::abs(hz - (pitch + s.OffsetHz)) < 200;
            });
            if (close) near += power[b];
        }
        EXPECT_GT(near / all, 0.95);
        EXPECT_GT(strongest, 0);
    }
}

// The fading level each character is recorded with is the one it sounded
// at: measured as the power of the image over the character's tones (no
// noise, the widest receiver), against the steady tone's. Around the
// loudest peaks the receiver's AGC turns the sound down (it holds them at
// 0.9 of full scale, where the image then stands, hangs 0.1 s and comes
// back over about a second): a character sounded there is only quieter.
TEST(BandTest, EachCharacterKeepsTheLevelItSoundedAt) {
    const TimingList list = Encode("THEQUICKBROWNFOXJUMPSOVERTHELAZYDOG0123456789");
    WaveOptions options;
    options.Band = {.BandwidthHz = 2400, .QsbRateHz = 2, .FadingDepthDb = 30};
    constexpr std::uint64_t seed = 42;
    const KeyingPlan plan = PlanKeying(list, 800, 60, options, seed);
    const std::vector<double> samples = Image(plan, 800, options, seed);
    const std::vector<std::optional<CharacterSignal>> signals = SignalsOfCharacters(plan, options, seed);
    ASSERT_EQ(signals.size(), plan.CharacterEnds.size());
    const double steady = std::pow(Receiver(800, options.Band).ToneAmplitude(), 2) / 2;
    std::vector<std::int64_t> held;  // where the AGC held a peak
    for (std::size_t k = 0; k < samples.size(); ++k) {
        if (std::abs(samples[k]) > 28000) held.push_back(static_cast<std::int64_t>(k));
    }
    const auto nearHeld = [&](std::int64_t from, std::int64_t to) {
        return std::any_of(held.begin(), held.end(), [&](std::int64_t k) {
            return k >= from - static_cast<std::int64_t>(0.01 * kRate) && k <= to + static_cast<std::int64_t>(1.5 * kRate);
        });
    };
    std::size_t tone = 0;
    double lowest = 0;
    int compared = 0;
    for (std::size_t c = 0; c < signals.size(); ++c) {
        SCOPED_TRACE(::testing::Message() << "character " << c);
        ASSERT_TRUE(signals[c]);
        EXPECT_FALSE(signals[c]->SnrDb) << "no noise, no ratio";
        double sum = 0;
        std::int64_t count = 0;
        const std::int64_t from = plan.Tones[tone].Start;
        for (; tone < plan.Tones.size() && plan.Tones[tone].Start < plan.CharacterEnds[c]; ++tone) {
            // The middle of each tone, clear of the filter's edges.
            const KeyDown& down = plan.Tones[tone];
            for (std::int64_t k = down.Start + 30; k < down.Start + down.Length - 30; ++k) {
                sum += samples[static_cast<std::size_t>(k)] * samples[static_cast<std::size_t>(k)];
                ++count;
            }
        }
        const double measured = Db(sum / static_cast<double>(count) / steady);
        if (nearHeld(from, plan.CharacterEnds[c])) {
            EXPECT_LT(measured, signals[c]->FadingDb + 1.0);
        } else {
            EXPECT_NEAR(signals[c]->FadingDb, measured, 1.0);
            ++compared;
        }
        lowest = std::min(lowest, signals[c]->FadingDb);
    }
    EXPECT_LT(lowest, -6) << "a fade at 2/s over 45 characters";
    EXPECT_GE(compared, 10) << "characters clear of the AGC";

    // With noise, each character's ratio is the set one moved by its level.
    options.Band.Noise = true;
    options.Band.SnrDb = 6;
    const std::vector<std::optional<CharacterSignal>> noisy = SignalsOfCharacters(plan, options, seed);
    for (std::size_t c = 0; c < noisy.size(); ++c) {
        ASSERT_TRUE(noisy[c] && noisy[c]->SnrDb);
        EXPECT_DOUBLE_EQ(*noisy[c]->SnrDb, 6 + signals[c]->FadingDb);
    }
    // A space sounds nothing and has nothing to say.
    const TimingList words = Encode("A B");
    const KeyingPlan wordPlan = PlanKeying(words, 800, 60, options, seed);
    const std::vector<std::optional<CharacterSignal>> spaced = SignalsOfCharacters(wordPlan, options, seed);
    ASSERT_EQ(spaced.size(), 3u);
    EXPECT_TRUE(spaced[0] && spaced[2]);
    EXPECT_FALSE(spaced[1]);
}

// The static's crashes against the wanted signal, level by level, from
// the air's samples: the crashes alone over 60 s, their power in the
// 500 Hz reference bandwidth (white noise puts 500 / 11025 of its power
// there) over each 5 ms, against the tone's, whose envelope on the air is
// 1. The loudest window of each level stands where the guide's table puts
// the loudest crashes, 4 L - 20 dB: level 5 reaches the signal's level,
// level 10 is 10 to 20 dB over it; and they come in bursts.
TEST(BandTest, TheStaticPeaksWhereItsLevelSays) {
    constexpr std::int64_t window = 55;  // 5 ms
    const std::int64_t samples = 60 * kSampleRateHz;
    for (std::int32_t level = 1; level <= kMaxStaticLevel; ++level) {
        SCOPED_TRACE(::testing::Message() << "level " << level);
        std::vector<AirSample> air(static_cast<std::size_t>(samples));
        const KeyingPlan plan = Steady(60, 0, 0);
        SoundRandom random = StepRandom(static_cast<std::uint64_t>(level), "qrn");
        StaticCrashes(level).Apply(air, SignalLayout{plan.Tones, {}, 700, 66}, random);
        std::vector<double> sums(air.size() + 1);
        for (std::size_t k = 0; k < air.size(); ++k) sums[k + 1] = sums[k] + std::norm(std::complex<double>(air[k]));
        std::vector<double> windowsDb;  // every 5 ms window, a millisecond apart
        for (std::int64_t k = 0; k + window <= samples; k += 11) {
            const double mean = (sums[static_cast<std::size_t>(k + window)] - sums[static_cast<std::size_t>(k)]) / window;
            windowsDb.push_back(Db(mean * 500.0 / kRate + 1e-30));
        }
        const double loudest = *std::max_element(windowsDb.begin(), windowsDb.end());
        const double top = 4.0 * level - 20.0;
        EXPECT_GT(loudest, top - 1.5);
        EXPECT_LT(loudest, top + 2.5);
        // Loud in bursts, not all the time: within 10 dB of the top for
        // no more than a tenth of the time.
        const auto loud = std::count_if(windowsDb.begin(), windowsDb.end(), [&](double db) { return db > top - 10; });
        EXPECT_GT(loud, 0);
        EXPECT_LT(static_cast<double>(loud) / static_cast<double>(windowsDb.size()), 0.1);
        if (level == 5) {
            EXPECT_NEAR(loudest, 0, 2) << "level 5 reaches the signal's level";
        }
        if (level == 10) {
            EXPECT_GT(loudest, 10) << "level 10 crashes 10 to 20 dB over the signal";
        }
    }
}

// A preset with every condition it turns on at its hardest: the lowest
// SNR, the fastest and deepest fading, the stormiest static, every other
// station; and its fist at its widest.
BandConditions Hardest(BandConditions c) {
    if (c.Noise) c.SnrDb = kMinSnrDb;
    if (c.QsbRateHz > 0) c.QsbRateHz = kMaxQsbRateHz;
    if (c.QsbRateHz > 0 || c.FlutterHz > 0) c.FadingDepthDb = kMaxFadingDepthDb;
    if (c.FlutterHz > 0) c.FlutterHz = kMaxFlutterHz;
    if (c.StaticLevel > 0) c.StaticLevel = kMaxStaticLevel;
    if (c.OtherStations > 0) c.OtherStations = kMaxOtherStations;
    return c;
}

FistSettings Hardest(FistSettings fist) {
    if (fist.JitterPercent > 0) fist.JitterPercent = kMaxJitterPercent;
    return fist;
}

// Every preset as it is and at its hardest, and every condition at its
// hardest, through each filter, under the loudest a band makes: the wanted
// signal keyed for 12 s, three seeds. The receiver's AGC holds them all:
// no sample passes 0.95 of full scale.
TEST(BandTest, NoPresetClips) {
    std::vector<std::pair<std::string, WaveOptions>> cases;
    for (const BandPreset& preset : BandPresets()) {
        if (!OnTheAir(preset.Conditions)) continue;
        cases.emplace_back(std::string(preset.Key), WaveOptions{.Band = preset.Conditions, .Fist = preset.Fist});
        cases.emplace_back(std::string(preset.Key) + " at its hardest",
                           WaveOptions{.Band = Hardest(preset.Conditions), .Fist = Hardest(preset.Fist)});
    }
    for (const std::int32_t bandwidth : kReceiverBandwidthsHz) {
        cases.emplace_back("every condition at its hardest, " + std::to_string(bandwidth) + " Hz",
                           WaveOptions{.Band = {.Noise = true, .SnrDb = kMinSnrDb, .BandwidthHz = bandwidth,
                                                .QsbRateHz = kMaxQsbRateHz, .FadingDepthDb = kMaxFadingDepthDb,
                                                .FlutterHz = kMaxFlutterHz, .StaticLevel = kMaxStaticLevel,
                                                .OtherStations = kMaxOtherStations}});
        cases.emplace_back("loud and clear: stations and static, no noise, " + std::to_string(bandwidth) + " Hz",
                           WaveOptions{.Band = {.BandwidthHz = bandwidth, .QsbRateHz = kMaxQsbRateHz,
                                                .FadingDepthDb = kMaxFadingDepthDb, .StaticLevel = kMaxStaticLevel,
                                                .OtherStations = kMaxOtherStations}});
    }
    const TimingList list = Encode("CQ CQ TEST DE KM5RQ KM5RQ TEST 5NN 0123456789");
    constexpr double kMostAllowed = 0.95 * 32767;
    for (const auto& [name, air] : cases) {
        SCOPED_TRACE(name);
        WaveOptions options = air;
        options.RiseTimeMs = 5;
        double loudest = 0;
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            for (const double sample : Image(PlanKeying(list, 700, 100, options, seed), 700, options, seed)) {
                loudest = std::max(loudest, std::abs(sample));
            }
        }
        EXPECT_LE(loudest, kMostAllowed);
        EXPECT_GT(loudest, 15000) << "the band still sounds at its level";
    }
}

// What the band sounds outside the receiver's filter, where the filter
// itself lets through less than a millionth (60 dB down): nothing the
// receiver makes of loud moments (fading peaks, stations over the wanted
// one, crashes) may put more there than 60 dB below the whole sound.
TEST(BandTest, NothingSoundsOutsideTheFilter) {
    constexpr std::size_t n = 4096;
    constexpr std::int32_t pitch = 800;
    struct Case {
        std::string name;
        BandConditions conditions;
    };
    std::vector<Case> cases;
    for (const char* key : {"busy-contest", "summer-static", "weak-dx", "quiet"}) {
        const BandConditions preset = FindBandPreset(key)->Conditions;
        cases.push_back({key, preset});
        cases.push_back({std::string(key) + " at its hardest", Hardest(preset)});
    }
    cases.push_back({"stations and static without noise",
                     {.QsbRateHz = kMaxQsbRateHz, .FadingDepthDb = kMaxFadingDepthDb, .StaticLevel = kMaxStaticLevel,
                      .OtherStations = kMaxOtherStations}});
    const TimingList list = Encode("CQ CQ TEST DE KM5RQ KM5RQ TEST 5NN 0123456789");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WaveOptions options;
        options.Band = c.conditions;
        options.RiseTimeMs = 5;
        // [Hz] from the pitch, beyond which the filter lets through less than
        // 60 dB: 5.6 cut-offs, some 690 Hz at 250 Hz and 1370 Hz at 500 Hz.
        const double outside = options.Band.BandwidthHz == 250 ? 700 : 1400;
        double inside = 0;
        double beyond = 0;
        for (const std::uint64_t seed : {4u, 5u}) {
            const std::vector<double> power =
                PowerPerBin(Image(PlanKeying(list, pitch, 100, options, seed), pitch, options, seed), n);
            for (std::size_t b = 0; b < power.size(); ++b) {
                const double hz = static_cast<double>(b) * kRate / n;
                (hz >= pitch + outside ? beyond : inside) += power[b];
            }
        }
        EXPECT_LT(Db(beyond / inside), -60);
    }
}

// The receiver's AGC, heard from the samples: the wanted signal held down
// for 3 s, and from 1.0 to 1.5 s another station 87.5 Hz above it, 20 dB
// stronger. While it sounds everything is turned down alike, the station
// held below full scale and still 20 dB over the wanted signal; before it
// nothing moves, and after it the gain hangs a moment and the wanted
// signal comes back within 0.6 s.
TEST(BandTest, TheAgcTurnsEverythingDownAlikeAndBackUp) {
    constexpr std::int32_t pitch = 700;
    constexpr double offset = 87.5;
    const KeyingPlan plan = Steady(3.0, 0, static_cast<std::int64_t>(3.0 * kRate));
    const WaveOptions options{.Band = {.BandwidthHz = 500}};
    const SignalLayout layout{plan.Tones, {}, pitch, plan.SamplesPerUnit};
    std::vector<AirSample> air(static_cast<std::size_t>(plan.TotalSamples));
    AddWantedSignal(air, layout, 55);
    const KeyDown burst{static_cast<std::int64_t>(1.0 * kRate), static_cast<std::int64_t>(0.5 * kRate)};
    CarrierKeyer(55).Add(air, std::span(&burst, 1), {offset, 10, 0.3});
    std::vector<std::int16_t> heard(air.size());
    HearTheBand(heard, air, layout, options, 1);
    const std::vector<double> samples = Doubles(heard);
    // The amplitude of what sounds at `hz` over 252 samples (23 ms) from
    // `seconds`: whole periods of the wanted tone, of the station and of
    // the 87.5 Hz between them, so that each is read without the other.
    const auto amplitude = [&](double hz, double seconds) {
        const auto from = static_cast<std::size_t>(seconds * kRate);
        constexpr std::size_t length = 252;
        std::complex<double> sum;
        for (std::size_t k = from; k < from + length; ++k) {
            sum += samples[k] * std::polar(1.0, -2.0 * std::numbers::pi * hz * static_cast<double>(k) / kRate);
        }
        return 2.0 * std::abs(sum) / static_cast<double>(length);
    };
    const double steady = Receiver(pitch, options.Band).ToneAmplitude();
    EXPECT_NEAR(Db(std::pow(amplitude(pitch, 0.5) / steady, 2)), 0, 0.05) << "before: the steady level";
    EXPECT_NEAR(Db(std::pow(amplitude(pitch, 0.97) / steady, 2)), 0, 0.05) << "nothing moves ahead of it";
    for (const double at : {1.1, 1.25, 1.4}) {
        SCOPED_TRACE(::testing::Message() << at << " s");
        const double wanted = amplitude(pitch, at);
        const double station = amplitude(pitch + offset, at);
        EXPECT_NEAR(Db(std::pow(station / wanted, 2)), 20, 0.5) << "the two alike";
        EXPECT_LT(Db(std::pow(wanted / steady, 2)), -12) << "turned down";
    }
    double loudest = 0;
    for (const double sample : samples) loudest = std::max(loudest, std::abs(sample));
    EXPECT_LE(loudest, 0.9 * 32767 + 1);
    const double held = Db(std::pow(amplitude(pitch, 1.4) / steady, 2));
    EXPECT_NEAR(Db(std::pow(amplitude(pitch, 1.55) / steady, 2)), held, 0.1) << "it hangs";
    const double releasing = Db(std::pow(amplitude(pitch, 1.75) / steady, 2));
    EXPECT_GT(releasing, held + 3) << "then comes back";
    EXPECT_LT(releasing, -1) << "taking its time";
    EXPECT_NEAR(Db(std::pow(amplitude(pitch, 2.1) / steady, 2)), 0, 0.5) << "within 0.6 s";
    EXPECT_NEAR(Db(std::pow(amplitude(pitch, 2.9) / steady, 2)), 0, 0.01) << "and wholly";
}

// The band's end alone, over an air that holds the wanted signal, is the
// whole band without fading: the seam a drill with stations of its own
// puts them on the air through.
TEST(BandTest, HearingAFilledAirIsTheBandsEnd) {
    const KeyingPlan plan = Steady(2.0, 3000, 12000);
    const WaveOptions options{.Band = {.Noise = true, .SnrDb = 3, .StaticLevel = 4, .OtherStations = 2}};
    const SignalLayout layout{plan.Tones, {}, 700, plan.SamplesPerUnit};
    std::vector<std::int16_t> whole(static_cast<std::size_t>(plan.TotalSamples));
    SoundTheBand(whole, layout, options, 77);
    std::vector<AirSample> air(whole.size());
    AddWantedSignal(air, layout, ComputeEdgeSamples(options.RiseTimeMs));
    std::vector<std::int16_t> heard(whole.size());
    HearTheBand(heard, air, layout, options, 77);
    EXPECT_EQ(heard, whole);
}

// A keyed carrier's tone cut by the air's ends keeps the gains and the
// phase it has in the whole tone, and sounds at its offset.
TEST(BandTest, AKeyedCarrierCutAtTheAirsEndsIsTheWholeTonesMiddle) {
    const KeyDown tone{500, 1000};
    const KeyedCarrier carrier{-230, 0.5, 1.1};
    std::vector<AirSample> whole(2000);
    CarrierKeyer(55).Add(whole, std::span(&tone, 1), carrier);
    // The air from sample 700 to 1200: the tone begins before it and ends
    // after it.
    const double turn = 2.0 * std::numbers::pi * carrier.OffsetHz / kRate;
    const KeyDown shifted{tone.Start - 700, tone.Length};
    std::vector<AirSample> part(500);
    CarrierKeyer(55).Add(part, std::span(&shifted, 1), {carrier.OffsetHz, carrier.Amplitude, carrier.Phase + turn * 700});
    for (std::size_t k = 0; k < part.size(); ++k) {
        ASSERT_NEAR(std::abs(part[k] - whole[700 + k]), 0.0, 1e-5) << k;
    }
    // The edges: silent before, rising to A over 55 samples, steady, silent after.
    EXPECT_EQ(whole[499], AirSample());
    EXPECT_LT(std::abs(whole[500]), 0.01);
    EXPECT_NEAR(std::abs(whole[560]), 0.5, 1e-6);
    EXPECT_EQ(whole[1500], AirSample());
    // Sample to sample the phasor turns by the offset.
    EXPECT_NEAR(std::arg(whole[801] / whole[800]), turn, 1e-6);
    EXPECT_NEAR(std::arg(whole[800]), std::remainder(carrier.Phase + turn * 800, 2 * std::numbers::pi), 1e-5);
}

// Every preset's conditions stay within their ranges, Clean is the plain
// image, and the keys are found again.
TEST(BandTest, PresetsKeepToTheirRanges) {
    ASSERT_FALSE(BandPresets().empty());
    EXPECT_EQ(BandPresets().front().Conditions, BandConditions{});
    EXPECT_EQ(BandPresets().front().Fist, FistSettings{});
    for (const BandPreset& preset : BandPresets()) {
        SCOPED_TRACE(std::string(preset.Key));
        EXPECT_EQ(LimitedToRanges(preset.Conditions), preset.Conditions);
        EXPECT_EQ(LimitedToRanges(preset.Fist), preset.Fist);
        EXPECT_EQ(FindBandPreset(preset.Key), &preset);
    }
    EXPECT_EQ(FindBandPreset("stormy"), nullptr);
}

// Settings out of range are brought to the nearer bound, a rate at or
// below 0 is off, and a number that is none falls back to its default.
TEST(BandTest, SettingsAreLimitedToTheirRanges) {
    struct Case {
        const char* name;
        BandConditions given;
        BandConditions limited;
    };
    const double nan = std::nan("");
    const Case cases[] = {
        {"SNR too high, bandwidth between", {.SnrDb = 45, .BandwidthHz = 1000}, {.SnrDb = 30, .BandwidthHz = 500}},
        {"SNR too low, bandwidth wide", {.SnrDb = -40, .BandwidthHz = 99999}, {.SnrDb = -10, .BandwidthHz = 2400}},
        {"SNR not a number, bandwidth none", {.SnrDb = nan, .BandwidthHz = -5}, {.SnrDb = 10, .BandwidthHz = 250}},
        {"slow rates raised, depth", {.QsbRateHz = 0.001, .FadingDepthDb = 1, .FlutterHz = 1},
         {.QsbRateHz = 0.05, .FadingDepthDb = 3, .FlutterHz = 5}},
        {"fast rates lowered", {.QsbRateHz = 9, .FadingDepthDb = 99, .FlutterHz = 99},
         {.QsbRateHz = 2, .FadingDepthDb = 30, .FlutterHz = 30}},
        {"rates below 0 are off", {.QsbRateHz = -1, .FlutterHz = nan}, {}},
        {"counts", {.StaticLevel = 99, .OtherStations = -2}, {.StaticLevel = 10, .OtherStations = 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LimitedToRanges(c.given), c.limited);
    }
    struct FistCase {
        const char* name;
        FistSettings given;
        FistSettings limited;
    };
    const FistCase fists[] = {
        {"fist", {.JitterPercent = 80, .DashWeight = 1}, {.JitterPercent = 30, .DashWeight = 2.5}},
        {"fist heavy, jitter below 0", {.JitterPercent = -4, .DashWeight = 7, .Bug = true},
         {.JitterPercent = 0, .DashWeight = 4.5, .Bug = true}},
        {"fist not a number", {.JitterPercent = nan, .DashWeight = nan}, {}},
    };
    for (const FistCase& c : fists) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LimitedToRanges(c.given), c.limited);
    }
}

}  // namespace
}  // namespace rivek
