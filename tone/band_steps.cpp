// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/band_steps.h"

#include <cmath>
#include <numbers>

#include "tone/edge_shaping.h"
#include "tone/fading.h"
#include "tone/interference.h"
#include "tone/noise.h"
#include "tone/receiver.h"
#include "tone/static_crashes.h"

namespace rivek {

// These steps only scale the wanted signal. QSB runs before flutter, and both take the same
// FadingDepthDb. A rate of 0 or below leaves that fading out, so a band with both rates at 0 gives
// an empty list.
std::vector<std::unique_ptr<const BandStep>> PathSteps(const WaveOptions& options) {
    const BandConditions& band = options.Band;
    std::vector<std::unique_ptr<const BandStep>> steps;
    if (band.QsbRateHz > 0) steps.push_back(std::make_unique<Fading>(FadingKind::Qsb, band.QsbRateHz, band.FadingDepthDb));
    if (band.FlutterHz > 0) {
        steps.push_back(std::make_unique<Fading>(FadingKind::Flutter, band.FlutterHz, band.FadingDepthDb));
    }
    return steps;
}

// These steps add signals of their own instead of scaling the wanted one. Other stations come
// before static, and a count or level of 0 leaves each out.
std::vector<std::unique_ptr<const BandStep>> JoiningSteps(const WaveOptions& options) {
    const BandConditions& band = options.Band;
    std::vector<std::unique_ptr<const BandStep>> steps;
    if (band.OtherStations > 0) steps.push_back(std::make_unique<Interference>(band.OtherStations));
    if (band.StaticLevel > 0) steps.push_back(std::make_unique<StaticCrashes>(band.StaticLevel));
    return steps;
}

// Path steps come first, so in SoundTheBand the fading multiplies only the wanted signal, before
// the other stations and static are added on top.
std::vector<std::unique_ptr<const BandStep>> BandSteps(const WaveOptions& options) {
    std::vector<std::unique_ptr<const BandStep>> steps = PathSteps(options);
    for (std::unique_ptr<const BandStep>& step : JoiningSteps(options)) steps.push_back(std::move(step));
    return steps;
}

void AddWantedSignal(std::span<AirSample> air, const SignalLayout& layout, std::int32_t edgeSamples) {
    ToneEdges edges(edgeSamples);
    const std::int64_t f = layout.FrequencyHz;
    for (const KeyDown& tone : layout.Tones) {
        // Tone sample k (from 1) is sin(2 pi F k / 11025): at air sample
        // n = start + k - 1 that is Re{p e^(i 2 pi F n / 11025)} with
        // p = -i e^(i 2 pi F (1 - start) / 11025), whose angle is taken
        // from the whole residue F (1 - start) mod 11025.
        const std::int64_t residue = ((f * (1 - tone.Start)) % kSampleRateHz + kSampleRateHz) % kSampleRateHz;
        // The double modulo keeps the residue in 0 .. 11024 even though 1 - Start is negative for
        // every tone after sample 1. The angle is then in [0, 2π).
        const double angle = 2.0 * std::numbers::pi * static_cast<double>(residue) / kSampleRateHz;
        // sin(a) - i cos(a) is -i e^(ia). For example, F = 600 and Start = 1 give residue 0 and
        // phase -i. Air sample 1 then has real part sin(2π·600/11025), which is tone sample 1.
        const std::complex<double> phase(std::sin(angle), -std::cos(angle));
        // The phase is narrowed to float once and reused for every full-gain sample in the middle
        // of the tone.
        const AirSample whole(phase);
        const std::span<const double> gains = edges.For(tone.Length);
        // e = min(R, Length div 2), as ToneEdges::For computes it. For example, Length 5 with R
        // 110 gives e = 2: only sample 2 gets the full phase, samples 0 and 4 get g(0), and
        // samples 1 and 3 get g(1).
        const auto edge = static_cast<std::int64_t>(gains.size());
        AirSample* const first = air.data() + tone.Start;
        AirSample* const last = first + tone.Length - 1;
        // Each tone is added to the air, so whatever the air already holds is kept. Every tone
        // must lie inside the air, because nothing checks Start + Length against air.size().
        for (std::int64_t k = edge; k < tone.Length - edge; ++k) first[k] += whole;
        // Sample j from the start and sample j from the end share g(j), so the fall mirrors the
        // rise.
        for (std::size_t j = 0; j < gains.size(); ++j) {
            const AirSample shaped(phase * gains[j]);
            first[j] += shaped;
            *(last - j) += shaped;
        }
    }
}

void SoundTheBand(std::span<std::int16_t> samples, const SignalLayout& layout, const WaveOptions& options,
                  std::uint64_t seed) {
    // The air of the last build on this thread is kept, so that trial
    // after trial allocates nothing, as the image's stream does.
    thread_local std::vector<AirSample> air;
    // The thread_local buffer keeps its capacity between builds, and assign zeroes every sample so
    // nothing from the previous image remains. The air is exactly as long as `samples`.
    air.assign(samples.size(), AirSample());
    AddWantedSignal(air, layout, ComputeEdgeSamples(options.RiseTimeMs));
    for (const std::unique_ptr<const BandStep>& step : PathSteps(options)) {
        // Each step's generator is seeded from the trial's seed and the step's own name. Its draws
        // therefore do not depend on which other steps are on: turning flutter on leaves QSB's
        // path the same.
        SoundRandom random = StepRandom(seed, step->Identity());
        step->Apply(air, layout, random);
    }
    // The joining steps and the receiver run in HearTheBand, so a caller with an air it filled
    // itself gets the same ending.
    HearTheBand(samples, air, layout, options, seed);
}

void HearTheBand(std::span<std::int16_t> samples, std::span<AirSample> air, const SignalLayout& layout,
                 const WaveOptions& options, std::uint64_t seed) {
    for (const std::unique_ptr<const BandStep>& step : JoiningSteps(options)) {
        SoundRandom random = StepRandom(seed, step->Identity());
        step->Apply(air, layout, random);
    }
    const Receiver receiver(layout.FrequencyHz, options.Band);
    if (options.Band.Noise) {
        // The noise has its own seed under Noise::kIdentity, so both callers draw the same noise
        // for the same seed.
        SoundRandom random = StepRandom(seed, Noise::kIdentity);
        Noise::Draws noise = Noise(options.Band.SnrDb).Start(random);
        receiver.Listen(air, noise, samples);
    } else {
        receiver.Listen(air, samples);
    }
}

}  // namespace rivek
