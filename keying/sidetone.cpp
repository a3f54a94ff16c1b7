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
    const double step = 2.0 * std::numbers::pi * sound_.FrequencyHz / sound_.SampleRateHz;
    stepCos_ = std::cos(step);
    stepSin_ = std::sin(step);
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
    cos_ = state.Cos;
    sin_ = state.Sin;
    if (state.Edge != edge_) MakeEdge(state.Edge);
    level_ = std::clamp<std::int64_t>(state.Level, 0, edge_);
}

void Sidetone::Render(std::span<std::int16_t> out, bool keyDown) {
    std::size_t n = 0;
    // Silence: no sample to make, the phase turned all at once.
    if (!keyDown && level_ == 0) {
        std::fill(out.begin(), out.end(), std::int16_t{0});
        const double turn = 2.0 * std::numbers::pi * sound_.FrequencyHz / sound_.SampleRateHz *
                            static_cast<double>(out.size());
        const double turnCos = std::cos(turn);
        const double turnSin = std::sin(turn);
        const double turnedCos = cos_ * turnCos - sin_ * turnSin;
        sin_ = sin_ * turnCos + cos_ * turnSin;
        cos_ = turnedCos;
        n = out.size();
    }
    for (; n < out.size(); ++n) {
        double gain = 1.0;
        if (keyDown) {
            if (level_ < edge_) gain = gains_[static_cast<std::size_t>(level_++)];
        } else if (level_ > 0) {
            gain = gains_[static_cast<std::size_t>(--level_)];
        } else {
            gain = 0.0;
        }
        // Round half away from zero; |x| <= 30000.
        const double x = peak_ * gain * sin_;
        out[n] = static_cast<std::int16_t>(x < 0 ? x - 0.5 : x + 0.5);
        const double turnedCos = cos_ * stepCos_ - sin_ * stepSin_;
        sin_ = sin_ * stepCos_ + cos_ * stepSin_;
        cos_ = turnedCos;
    }
    // Back to unit length: each turn is off by a rounding at most.
    const double length = std::sqrt(cos_ * cos_ + sin_ * sin_);
    cos_ /= length;
    sin_ /= length;
    // A new edge length waits for the tone to be silent.
    if (level_ == 0 && edge_ != wantedEdge_) MakeEdge(wantedEdge_);
}

}  // namespace rivek
