// SPDX-License-Identifier: GPL-3.0-or-later
// Decoding time: a minute of keying at 300 characters a minute (60 wpm,
// the speed field's top), a hand of 10 %, read as a live key gives it
// (Idle every 10 ms), and the same minute as sound in the band's noise at
// +10 dB (11025 Hz) and as a plain keyed tone at 48000 Hz, a sound
// server's usual rate, through the tone detector. Each iteration is one
// minute of keying, so a median of t ms is t / 600 % of a core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "decoding/decoder.h"
#include "decoding/tone_detector.h"
#include "keyed_fists.h"
#include "tone/wave_builder.h"

namespace {

constexpr std::int32_t kSpeedParis = 300;

// Random words and calls, about 300 characters (a minute at the speed).
const rivek::KeyingPlan& MinutePlan() {
    static const rivek::KeyingPlan plan = [] {
        rivek::bench::TextSource texts(1);
        constexpr rivek::bench::FistStyle kHand{"hand", 3, false, false};
        return rivek::bench::KeyedPlan(texts.Next(250), kSpeedParis, 10, kHand, 1);
    }();
    return plan;
}

void BM_DecodeAMinuteOfKeying(benchmark::State& state) {
    const std::vector<double> durations = rivek::PlanDurationsMs(MinutePlan());
    const rivek::DecodingTable table = rivek::FullDecodingTable(rivek::CodeScript::Latin);
    std::size_t characters = 0;
    for (auto _ : state) {
        rivek::Decoder decoder(table, {});
        double t = 0;
        for (std::size_t i = 0; i < durations.size(); ++i) {
            if (i % 2 == 1) {
                decoder.Press(t);
                decoder.Release(t + durations[i]);
            } else {
                for (double tick = t + 10; tick < t + durations[i]; tick += 10) decoder.Idle(tick);
            }
            t += durations[i];
        }
        decoder.Finish();
        characters = decoder.Take().size();
    }
    state.counters["characters"] = static_cast<double>(characters);
    state.counters["keying_s"] = static_cast<double>(MinutePlan().TotalSamples) / rivek::kSampleRateHz;
}
BENCHMARK(BM_DecodeAMinuteOfKeying)->Unit(benchmark::kMillisecond);

void Hear(benchmark::State& state, const std::vector<float>& sound, std::int32_t rateHz) {
    const rivek::DecodingTable table = rivek::FullDecodingTable(rivek::CodeScript::Latin);
    std::size_t characters = 0;
    for (auto _ : state) {
        rivek::Decoder decoder(table, {});
        rivek::ToneDetector detector({rateHz, 0}, decoder);
        // In blocks of 10 ms, as a sound source hands them over.
        const std::size_t block = static_cast<std::size_t>(rateHz / 100);
        for (std::size_t at = 0; at < sound.size(); at += block) {
            detector.Feed(std::span<const float>(sound).subspan(at, std::min(block, sound.size() - at)));
        }
        detector.Finish();
        decoder.Finish();
        characters = decoder.Take().size();
    }
    state.counters["characters"] = static_cast<double>(characters);
    state.counters["keying_s"] = static_cast<double>(sound.size()) / rateHz;
}

void BM_HearAMinuteInTheBandsNoise(benchmark::State& state) {
    rivek::WaveOptions options;
    options.Band.Noise = true;
    options.Band.SnrDb = 10;
    rivek::WaveStream image;
    rivek::BuildWave(image, MinutePlan(), 700, options, 1);
    std::vector<float> sound;
    for (const std::int16_t sample : image.Samples()) sound.push_back(static_cast<float>(sample) / 32768.0f);
    Hear(state, sound, rivek::kSampleRateHz);
}
BENCHMARK(BM_HearAMinuteInTheBandsNoise)->Unit(benchmark::kMillisecond);

void BM_HearAMinuteAt48000Hz(benchmark::State& state) {
    constexpr std::int32_t kRate = 48000;
    const rivek::KeyingPlan& plan = MinutePlan();
    const double scale = static_cast<double>(kRate) / rivek::kSampleRateHz;
    std::vector<float> sound(static_cast<std::size_t>(static_cast<double>(plan.TotalSamples) * scale));
    std::mt19937 random(1);
    std::normal_distribution<float> noise(0, 0.02f);
    for (float& sample : sound) sample = noise(random);
    for (const rivek::KeyDown& tone : plan.Tones) {
        const auto start = static_cast<std::size_t>(static_cast<double>(tone.Start) * scale);
        const auto end = static_cast<std::size_t>(static_cast<double>(tone.Start + tone.Length) * scale);
        for (std::size_t i = start; i < end && i < sound.size(); ++i) {
            sound[i] += 0.3f * static_cast<float>(std::sin(2 * std::numbers::pi * 650 * static_cast<double>(i) / kRate));
        }
    }
    Hear(state, sound, kRate);
}
BENCHMARK(BM_HearAMinuteAt48000Hz)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
