// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/interference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#include "morse/code_table.h"
#include "morse/timing.h"
#include "tone/band_conditions.h"
#include "tone/edge_shaping.h"

namespace rivek {
namespace {

constexpr double kLeastOffsetHz = 50;
constexpr double kMostOffsetHz = 600;
constexpr double kLowestPitchHz = 50;
constexpr double kHighestPitchHz = 5400;
constexpr double kLeastLevelDb = -10;
constexpr double kMostLevelDb = 6;
constexpr double kSlowest = 0.5;
constexpr double kFastest = 1.2;
constexpr std::int32_t kGroupLength = 5;
constexpr std::int32_t kMostGroups = 3;
constexpr double kShortestPauseS = 1;
constexpr double kLongestPauseS = 8;
constexpr double kLatestFirstOverS = 4;
constexpr std::int32_t kEdgeSamples = 55;  // 5 ms
constexpr std::string_view kCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

std::int32_t Below(SoundRandom& random, std::int32_t n) {
    return static_cast<std::int32_t>(Uniform01(random) * n);
}

// One over: its text, encoded and laid out at the station's unit.
OtherStation::Over DrawOver(const CodeTable& table, const WaveTiming& timing, SoundRandom& random) {
    OtherStation::Over over;
    const std::int32_t groups = 1 + Below(random, kMostGroups);
    for (std::int32_t g = 0; g < groups; ++g) {
        if (g > 0) over.text += ' ';
        for (std::int32_t c = 0; c < kGroupLength; ++c) {
            over.text += kCharacters[static_cast<std::size_t>(Below(random, static_cast<std::int32_t>(kCharacters.size())))];
        }
    }
    TimingList list;
    BuildTiming(list, table, over.text, TimingOptions{.wordGaps = true});
    over.plan = PlanKeying(list, timing);
    return over;
}

}  // namespace

std::vector<OtherStation> DrawOtherStations(std::int32_t count, const SignalLayout& layout, std::int64_t samples,
                                            SoundRandom& random) {
    CodeTable table;
    ResetCodeTable(table);
    std::vector<OtherStation> stations;
    const double pitch = layout.frequencyHz;
    for (std::int32_t s = 0; s < std::clamp(count, 0, kMaxOtherStations); ++s) {
        OtherStation station;
        const double offset = UniformIn(random, kLeastOffsetHz, kMostOffsetHz);
        bool above = Uniform01(random) < 0.5;
        if (pitch - offset < kLowestPitchHz) above = true;
        if (pitch + offset > kHighestPitchHz) above = false;
        station.offsetHz = above ? offset : -offset;
        station.levelDb = UniformIn(random, kLeastLevelDb, kMostLevelDb);
        station.speedFactor = UniformIn(random, kSlowest, kFastest);
        station.samplesPerUnit = std::max<std::int32_t>(
            1, static_cast<std::int32_t>(std::lround(layout.samplesPerUnit / station.speedFactor)));
        station.phase = UniformIn(random, 0, 2.0 * std::numbers::pi);
        const WaveTiming timing{{0, station.samplesPerUnit}, 0, 0};
        OtherStation::Over first = DrawOver(table, timing, random);
        double at = UniformIn(random, -static_cast<double>(first.plan.totalSamples), kLatestFirstOverS * kSampleRateHz);
        for (OtherStation::Over over = std::move(first);; over = DrawOver(table, timing, random)) {
            over.start = std::llround(at);
            at += static_cast<double>(over.plan.totalSamples) +
                  UniformIn(random, kShortestPauseS, kLongestPauseS) * kSampleRateHz;
            station.overs.push_back(std::move(over));
            if (at >= static_cast<double>(samples)) break;
        }
        stations.push_back(std::move(station));
    }
    return stations;
}

namespace {

// Two doubles side by side, as one vector of the processor's: the same
// sample of two tones.
typedef double Lanes __attribute__((vector_size(16)));

// One tone of a station as it sounds on the air, from its first sample
// within the image: `count` samples from air sample `first`, the gain of
// each in `gains`, the carrier's phasor at the first in (re, im).
struct Sounding {
    std::int64_t first = 0;
    std::int64_t count = 0;
    const double* gains = nullptr;
    double re = 0;
    double im = 0;
};

// Adds the next `n` samples of `tone` to the air, turning its phasor on a
// sample at a time by (turnRe, turnIm).
void Sound(std::span<AirSample> air, Sounding& tone, std::int64_t n, double turnRe, double turnIm) {
    AirSample* const out = air.data() + tone.first;
    double re = tone.re;
    double im = tone.im;
    for (std::int64_t j = 0; j < n; ++j) {
        const double gain = tone.gains[j];
        out[j] += AirSample(static_cast<float>(re * gain), static_cast<float>(im * gain));
        // Turned on by hand: the library's product checks for infinities
        // at every step.
        const double nextRe = re * turnRe - im * turnIm;
        im = re * turnIm + im * turnRe;
        re = nextRe;
    }
    tone.first += n;
    tone.count -= n;
    tone.gains += n;
    tone.re = re;
    tone.im = im;
}

// The same for two tones of one station at once, `n` samples of each: the
// same operations on each as Sound's, their phasors turning side by side.
// The tones of a station lie apart, so no sample is added to twice.
void SoundTwo(std::span<AirSample> air, Sounding& a, Sounding& b, std::int64_t n, double turnRe, double turnIm) {
    AirSample* const outA = air.data() + a.first;
    AirSample* const outB = air.data() + b.first;
    Lanes re = {a.re, b.re};
    Lanes im = {a.im, b.im};
    for (std::int64_t j = 0; j < n; ++j) {
        const Lanes gain = {a.gains[j], b.gains[j]};
        const Lanes partRe = re * gain;
        const Lanes partIm = im * gain;
        outA[j] += AirSample(static_cast<float>(partRe[0]), static_cast<float>(partIm[0]));
        outB[j] += AirSample(static_cast<float>(partRe[1]), static_cast<float>(partIm[1]));
        const Lanes nextRe = re * turnRe - im * turnIm;
        im = re * turnIm + im * turnRe;
        re = nextRe;
    }
    for (Sounding* tone : {&a, &b}) {
        tone->first += n;
        tone->count -= n;
        tone->gains += n;
    }
    a.re = re[0];
    a.im = im[0];
    b.re = re[1];
    b.im = im[1];
}

}  // namespace

void Interference::Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const {
    const auto samples = static_cast<std::int64_t>(air.size());
    ToneEdges edges(kEdgeSamples);
    // The gain of every sample of a tone of each length: its edges', 1
    // between. A station keys two lengths, a dot's and a dash's.
    std::vector<std::pair<std::int64_t, std::vector<double>>> shapes;
    const auto shapeOf = [&](std::int64_t length) -> const std::vector<double>& {
        for (const auto& [shaped, gains] : shapes) {
            if (shaped == length) return gains;
        }
        const std::span<const double> rise = edges.For(length);
        const auto edge = static_cast<std::int64_t>(rise.size());
        std::vector<double> gains(static_cast<std::size_t>(length), 1.0);
        for (std::int64_t j = 0; j < edge; ++j) {
            gains[static_cast<std::size_t>(j)] = rise[static_cast<std::size_t>(j)];
            gains[static_cast<std::size_t>(length - 1 - j)] = rise[static_cast<std::size_t>(j)];
        }
        return shapes.emplace_back(length, std::move(gains)).second;
    };
    std::vector<Sounding> tones;
    for (const OtherStation& station : DrawOtherStations(stations_, layout, samples, random)) {
        const double amplitude = std::pow(10.0, station.levelDb / 20.0);
        const double turn = 2.0 * std::numbers::pi * station.offsetHz / kSampleRateHz;  // [rad/sample]
        const double turnRe = std::cos(turn);
        const double turnIm = std::sin(turn);
        tones.clear();
        for (const OtherStation::Over& over : station.overs) {
            for (const KeyDown& tone : over.plan.tones) {
                const std::int64_t start = over.start + tone.start;
                const std::int64_t from = std::max<std::int64_t>(start, 0);
                const std::int64_t to = std::min(start + tone.length, samples);
                if (from >= to) continue;
                // The carrier from `from` on: a turning phasor, begun afresh
                // for each tone from the exact angle, so that rounding does
                // not build up over the image.
                const std::complex<double> begin =
                    std::polar(amplitude, station.phase + turn * static_cast<double>(from));
                tones.push_back({from, to - from, shapeOf(tone.length).data() + (from - start), begin.real(),
                                 begin.imag()});
            }
        }
        // Two tones at a time, each turning its own phasor: the turns of
        // one tone wait on each other, those of two tones need not.
        std::size_t next = 0;
        while (next + 1 < tones.size()) {
            Sounding& a = tones[next];
            Sounding& b = tones[next + 1];
            SoundTwo(air, a, b, std::min(a.count, b.count), turnRe, turnIm);
            // The longer goes on beside the tone after both.
            if (a.count == 0) std::swap(a, b);
            if (a.count == 0) {
                next += 2;
            } else {
                std::swap(tones[next + 1], a);
                ++next;
            }
        }
        if (next < tones.size()) Sound(air, tones[next], tones[next].count, turnRe, turnIm);
    }
}

}  // namespace rivek
