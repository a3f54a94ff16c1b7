// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/pileup_sound.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "morse/code_table.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "tone/fading.h"
#include "tone/keyed_carrier.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

// Every caller's keyer uses this fixed edge, while the learner's message takes its rise time from
// the settings.
constexpr std::int32_t kCallerEdgeSamples = 55;  // 5 ms

}  // namespace

// Pitch and speed pass through LimitFrequency and LimitSpeed, and the rise time is clamped to
// 0..kMaxRiseTimeMs; band conditions are kept as given.
PileupSound::PileupSound(const PileupSettings& settings)
    : pitchHz_(LimitFrequency(settings.PitchHz)),
      speedCpm_(LimitSpeed(settings.SpeedCpm)),
      riseTimeMs_(std::clamp(settings.RiseTimeMs, 0, kMaxRiseTimeMs)),
      band_(settings.Band) {}

void PileupSound::BuildSending(WaveStream& stream, const Sending& sending) const {
    // The plan the run measured the message by.
    CodeTable table;
    ResetCodeTable(table);
    SetExtendedSigns(table, true);
    TimingList list;
    BuildTiming(list, table, sending.Text, TimingOptions{.WordGaps = true});
    WaveOptions options;
    options.RiseTimeMs = riseTimeMs_;
    KeyingPlan plan = PlanKeying(list, pitchHz_, speedCpm_, options);
    // Capping at LengthSamples ends the image with the message's length, so the reply starts on
    // the next sample; a shorter plan keeps its own length.
    plan.TotalSamples = std::min(plan.TotalSamples, sending.LengthSamples);
    BuildWave(stream, plan, pitchHz_, options, 0);
}

void PileupSound::BuildReply(WaveStream& stream, const Reply& reply) {
    // A negative length counts as zero, so every transmission's stretch clamps empty and is
    // skipped.
    const std::int64_t count = std::max<std::int64_t>(reply.LengthSamples, 0);
    // The air is reset to silence for each reply; the vector is a member kept from one reply to
    // the next.
    air_.assign(static_cast<std::size_t>(count), AirSample());
    CarrierKeyer keyer(kCallerEdgeSamples);
    std::vector<KeyDown> tones;
    for (const Transmission& transmission : reply.Transmissions) {
        const KeyingPlan plan = PlanCallerKeying(transmission, pitchHz_);
        if (plan.Tones.empty()) continue;
        // This is the transmission's start on the reply's clock, negative for one begun before the
        // reply; its tones are then cut at sample 0.
        const std::int64_t at = transmission.StartSample - reply.StartSample;
        // The stretch of the air its tones lie in.
        const std::int64_t from = std::clamp<std::int64_t>(at + plan.Tones.front().Start, 0, count);
        const std::int64_t to =
            std::clamp<std::int64_t>(at + plan.Tones.back().Start + plan.Tones.back().Length, 0, count);
        // Tones lying wholly before or after the reply clamp to an empty stretch and add nothing.
        if (from >= to) continue;
        tones.clear();
        // Tone starts are shifted to count from the stretch's start: with at = 200 and a first
        // tone at 30, from is 230 and that tone starts at 0.
        for (const KeyDown& tone : plan.Tones) tones.push_back({at - from + tone.Start, tone.Length});
        const CallerVoice& voice = transmission.Voice;
        SoundRandom carrierRandom = StepRandom(transmission.Seed, "carrier");
        const double phaseAtStart = UniformIn(carrierRandom, 0, 2.0 * std::numbers::pi);
        // This is the carrier's phase step per sample at its offset; the level's amplitude is
        // 10^(dB/20), so -6 dB gives about 0.50.
        const double turn = 2.0 * std::numbers::pi * voice.OffsetHz / kSampleRateHz;
        // The carrier's phase at the stretch's first sample, so that the
        // stretch sounds as the whole air would.
        const KeyedCarrier carrier{voice.OffsetHz, std::pow(10.0, voice.LevelDb / 20.0),
                                   phaseAtStart + turn * static_cast<double>(from)};
        const std::span<AirSample> stretch = std::span(air_).subspan(static_cast<std::size_t>(from),
                                                                     static_cast<std::size_t>(to - from));
        // A voice that does not fade is keyed straight into the shared air.
        if (voice.QsbRateHz <= 0 && voice.FlutterHz <= 0) {
            keyer.Add(stretch, tones, carrier);
            continue;
        }
        // Its own path's fading, over its own signal alone.
        path_.assign(stretch.size(), AirSample());
        // The caller is keyed into its own buffer first, so the fading below scales this caller
        // alone.
        keyer.Add(path_, tones, carrier);
        if (voice.QsbRateHz > 0) {
            SoundRandom random = StepRandom(transmission.Seed, "qsb");
            FadingPath(voice.QsbRateHz, voice.FadingDepthDb, to - from, random).Apply(path_);
        }
        if (voice.FlutterHz > 0) {
            SoundRandom random = StepRandom(transmission.Seed, "flutter");
            // Flutter multiplies onto the QSB already applied, and both use the same
            // FadingDepthDb.
            FadingPath(voice.FlutterHz, voice.FadingDepthDb, to - from, random).Apply(path_);
        }
        for (std::size_t i = 0; i < path_.size(); ++i) stretch[i] += path_[i];
    }
    const SignalLayout layout{{}, {}, pitchHz_, ComputeUnitLength(pitchHz_, speedCpm_).SamplesPerUnit};
    WaveOptions options;
    options.Band = band_;
    BuildWave(stream, count, [&](std::span<std::int16_t> samples) { HearTheBand(samples, air_, layout, options, reply.Seed); });
}

}  // namespace rivek
