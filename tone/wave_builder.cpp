// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/wave_builder.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "tone/band_steps.h"
#include "tone/sample_steps.h"
#include "tone/tone_synthesis.h"

namespace rivek {
namespace {

std::uint8_t* PutLe16(std::uint8_t* out, std::uint16_t value) {
    out[0] = static_cast<std::uint8_t>(value & 0xFF);
    out[1] = static_cast<std::uint8_t>(value >> 8);
    return out + 2;
}

std::uint8_t* PutLe32(std::uint8_t* out, std::uint32_t value) {
    out = PutLe16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    return PutLe16(out, static_cast<std::uint16_t>(value >> 16));
}

std::uint8_t* PutTag(std::uint8_t* out, const char (&tag)[5]) {
    std::memcpy(out, tag, 4);
    return out + 4;
}

void WriteHeader(std::uint8_t* out, std::uint32_t sampleBytes) {
    out = PutTag(out, "RIFF");
    out = PutLe32(out, 36 + sampleBytes);
    out = PutTag(out, "WAVE");
    out = PutTag(out, "fmt ");
    out = PutLe32(out, 16);                       // format chunk length [bytes]
    out = PutLe16(out, 1);                        // PCM
    out = PutLe16(out, 1);                        // channels
    out = PutLe32(out, kSampleRateHz);            // [samples/s]
    out = PutLe32(out, 2 * kSampleRateHz);        // [bytes/s]
    out = PutLe16(out, 2);                        // [bytes/frame]
    out = PutLe16(out, 16);                       // [bits/sample]
    out = PutTag(out, "data");
    PutLe32(out, sampleBytes);
}

}  // namespace

std::size_t WaveImageSize(std::span<const std::int16_t> durations, std::int32_t frequencyHz,
                          std::int32_t speedParis) {
    return WaveImageSize(durations, frequencyHz, speedParis, WaveOptions{});
}

std::size_t WaveImageSize(std::span<const std::int16_t> durations, std::int32_t frequencyHz,
                          std::int32_t speedParis, const WaveOptions& options, std::uint64_t seed) {
    if (FistOn(LimitedToRanges(options.Fist))) {
        // The hand lays the tones out: the plan BuildWave makes.
        return kWaveHeaderBytes +
               2 * static_cast<std::size_t>(PlanKeying(durations, frequencyHz, speedParis, options, seed).TotalSamples);
    }
    const WaveTiming timing = ComputeWaveTiming(frequencyHz, speedParis, options);
    return kWaveHeaderBytes + 2 * static_cast<std::size_t>(PlannedSamples(durations, timing));
}

std::array<std::uint8_t, kWaveHeaderBytes> WaveHeader(std::int64_t sampleCount) {
    std::array<std::uint8_t, kWaveHeaderBytes> header{};
    WriteHeader(header.data(), static_cast<std::uint32_t>(2 * std::clamp<std::int64_t>(sampleCount, 0, kMaxWaveSamples)));
    return header;
}

void BuildWave(WaveStream& stream, std::span<const std::int16_t> durations, std::int32_t frequencyHz,
               std::int32_t speedParis) {
    BuildWave(stream, durations, frequencyHz, speedParis, WaveOptions{});
}

void BuildWave(WaveStream& stream, std::span<const std::int16_t> durations, std::int32_t frequencyHz,
               std::int32_t speedParis, const WaveOptions& options, std::uint64_t seed) {
    BuildWave(stream, PlanKeying(durations, frequencyHz, speedParis, options, seed), frequencyHz, options, seed);
}

void BuildWave(WaveStream& stream, const KeyingPlan& plan, std::int32_t frequencyHz, const WaveOptions& given,
               std::uint64_t seed) {
    const std::int32_t f = LimitFrequency(frequencyHz);
    // The band's conditions enter the image here, and come into their
    // ranges once; the steps take them as they come.
    WaveOptions options = given;
    options.Band = LimitedToRanges(given.Band);

    // Sized once, keeping the stream's memory from the last build, so that
    // trial after trial allocates nothing. resize() zero-fills only what it
    // adds beyond the old size; below that the old image still stands, and
    // the keying writes its silence there. Each sample is thus written once
    // before the steps.
    std::vector<std::int16_t>& words = stream.words_;
    const std::size_t oldSamples = words.size() > WaveStream::kHeaderWords ? words.size() - WaveStream::kHeaderWords : 0;
    words.resize(WaveStream::kHeaderWords + static_cast<std::size_t>(plan.TotalSamples));
    const std::span<std::int16_t> samples = std::span(words).subspan(WaveStream::kHeaderWords);
    const SignalLayout layout{plan.Tones, plan.CharacterEnds, f, plan.SamplesPerUnit};
    if (OnTheAir(options.Band)) {
        // The receiver writes every sample, from the plan alone.
        SoundTheBand(samples, layout, options, seed);
    } else {
        SynthesizeKeying(samples, plan, f, static_cast<std::int64_t>(oldSamples));
        ApplySteps(SampleSteps(options), samples, layout, seed);
    }

    // The header last, with the count of what stands behind it.
    WriteHeader(reinterpret_cast<std::uint8_t*>(words.data()), static_cast<std::uint32_t>(2 * plan.TotalSamples));
}

void BuildWave(WaveStream& stream, std::int64_t sampleCount,
               const std::function<void(std::span<std::int16_t> samples)>& write) {
    if (sampleCount < 0 || sampleCount > kMaxWaveSamples) {
        throw std::length_error("BuildWave: no image holds that many samples");
    }
    std::vector<std::int16_t>& words = stream.words_;
    words.assign(WaveStream::kHeaderWords + static_cast<std::size_t>(sampleCount), 0);
    write(std::span(words).subspan(WaveStream::kHeaderWords));
    WriteHeader(reinterpret_cast<std::uint8_t*>(words.data()), static_cast<std::uint32_t>(2 * sampleCount));
}

}  // namespace rivek
