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

namespace {

// Round half away from zero; |x| <= 30000.
std::int16_t RoundedSample(double x) { return static_cast<std::int16_t>(x < 0 ? x - 0.5 : x + 0.5); }

}  // namespace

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
    step4Cos_ = std::cos(4 * step);
    step4Sin_ = std::sin(4 * step);
    turnSamples_ = 0;
    turnCos_ = 1;
    turnSin_ = 0;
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
        // The caller renders in pieces of the same few lengths: the turn
        // of the last length is kept.
        if (out.size() != turnSamples_) {
            const double turn = 2.0 * std::numbers::pi * sound_.FrequencyHz / sound_.SampleRateHz *
                                static_cast<double>(out.size());
            turnSamples_ = out.size();
            turnCos_ = std::cos(turn);
            turnSin_ = std::sin(turn);
        }
        const double turnedCos = cos_ * turnCos_ - sin_ * turnSin_;
        sin_ = sin_ * turnCos_ + cos_ * turnSin_;
        cos_ = turnedCos;
        n = out.size();
    }
    // An edge, a sample at a time, up to the full tone (or on in silence
    // once a fall has ended).
    double c = cos_;
    double s = sin_;
    std::int64_t level = level_;
    for (; n < out.size(); ++n) {
        double gain = 0.0;
        if (keyDown) {
            if (level == edge_) break;
            gain = gains_[static_cast<std::size_t>(level++)];
        } else if (level > 0) {
            gain = gains_[static_cast<std::size_t>(--level)];
        }
        out[n] = RoundedSample(peak_ * gain * s);
        const double turnedCos = c * stepCos_ - s * stepSin_;
        s = s * stepCos_ + c * stepSin_;
        c = turnedCos;
    }
    cos_ = c;
    sin_ = s;
    level_ = level;
    if (n < out.size()) RenderFull(out.subspan(n));
    Normalize();
    // A new edge length waits for the tone to be silent.
    if (level_ == 0 && edge_ != wantedEdge_) MakeEdge(wantedEdge_);
}

// The full tone, where most samples of a key held down are: no gain to
// look up, and four phases a sample apart, each turned four steps at a
// time, so that the four rotations do not wait on one another.
void Sidetone::RenderFull(std::span<std::int16_t> out) {
    std::size_t n = 0;
    if (out.size() >= 8) {
        double c[4] = {cos_};
        double s[4] = {sin_};
        for (int k = 1; k < 4; ++k) {
            c[k] = c[k - 1] * stepCos_ - s[k - 1] * stepSin_;
            s[k] = s[k - 1] * stepCos_ + c[k - 1] * stepSin_;
        }
        for (; n + 4 <= out.size(); n += 4) {
            for (int k = 0; k < 4; ++k) {
                out[n + static_cast<std::size_t>(k)] = RoundedSample(peak_ * s[k]);
                const double turnedCos = c[k] * step4Cos_ - s[k] * step4Sin_;
                s[k] = s[k] * step4Cos_ + c[k] * step4Sin_;
                c[k] = turnedCos;
            }
        }
        cos_ = c[0];
        sin_ = s[0];
    }
    for (; n < out.size(); ++n) {
        out[n] = RoundedSample(peak_ * sin_);
        const double turnedCos = cos_ * stepCos_ - sin_ * stepSin_;
        sin_ = sin_ * stepCos_ + cos_ * stepSin_;
        cos_ = turnedCos;
    }
}

void Sidetone::Normalize() {
    // Back to unit length: each turn is off by a rounding at most.
    const double length = std::sqrt(cos_ * cos_ + sin_ * sin_);
    cos_ /= length;
    sin_ /= length;
}

}  // namespace rivek
