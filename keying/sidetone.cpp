// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/sidetone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tone/tone_synthesis.h"
#include "tone/wave_options.h"

namespace rivek {

std::int64_t SidetoneEdgeSamples(const SidetoneSound& sound) {
    const std::int64_t rise = std::clamp(sound.RiseTimeMs, kMinSidetoneRiseMs, kMaxRiseTimeMs);
    const std::int64_t rate = std::clamp(sound.SampleRateHz, 8000, 192000);
    // Round(r * rise / 1000): r is a whole number of hertz, so r * rise is
    // a multiple of 1000 at every usual rate; halves go up.
    return (rate * rise + 500) / 1000;
}

Sidetone::Sidetone(const SidetoneSound& sound) {
    Set(sound);
    MakeEdge(wantedEdge_);
}

void Sidetone::Set(const SidetoneSound& sound) {
    sound_ = sound;
    sound_.SampleRateHz = std::clamp(sound.SampleRateHz, 8000, 192000);
    sound_.FrequencyHz = LimitFrequency(sound.FrequencyHz);
    sound_.VolumePercent = std::clamp(sound.VolumePercent, 0, 100);
    sound_.RiseTimeMs = std::clamp(sound.RiseTimeMs, 0, kMaxRiseTimeMs);
    const double gain = sound_.VolumePercent / 100.0;
    peak_ = kToneAmplitude * gain * gain * gain;
    step_ = static_cast<double>(sound_.FrequencyHz) / sound_.SampleRateHz;
    wantedEdge_ = SidetoneEdgeSamples(sound_);
    if (level_ == 0) MakeEdge(wantedEdge_);
}

void Sidetone::MakeEdge(std::int64_t edge) {
    edge_ = edge;
    gains_.resize(static_cast<std::size_t>(edge));
    for (std::int64_t j = 0; j < edge; ++j) {
        const double angle = std::numbers::pi * (static_cast<double>(j) + 0.5) / static_cast<double>(edge);
        gains_[static_cast<std::size_t>(j)] = (1.0 - std::cos(angle)) / 2.0;
    }
}

void Sidetone::Restore(const State& state) {
    phase_ = state.Phase;
    if (state.Edge != edge_) MakeEdge(state.Edge);
    level_ = std::clamp<std::int64_t>(state.Level, 0, edge_);
}

void Sidetone::Render(std::span<std::int16_t> out, bool keyDown) {
    for (std::int16_t& sample : out) {
        double gain = 0;
        if (keyDown) {
            gain = level_ < edge_ ? gains_[static_cast<std::size_t>(level_++)] : 1.0;
        } else if (level_ > 0) {
            gain = gains_[static_cast<std::size_t>(--level_)];
            // A new edge length waits for the tone to be silent.
            if (level_ == 0 && edge_ != wantedEdge_) MakeEdge(wantedEdge_);
        }
        sample = gain == 0 ? std::int16_t{0}
                           : static_cast<std::int16_t>(
                                 std::lround(peak_ * gain * std::sin(2.0 * std::numbers::pi * phase_)));
        phase_ += step_;
        if (phase_ >= 1.0) phase_ -= 1.0;
    }
    if (level_ == 0 && edge_ != wantedEdge_) MakeEdge(wantedEdge_);
}

}  // namespace rivek
