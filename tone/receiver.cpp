// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/receiver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "tone/receiver_agc.h"
#include "tone/tone_synthesis.h"

namespace rivek {
namespace {

// 2 (pi/8) / sin(pi/8): a 4th-order Butterworth low-pass lets through as
// much white noise as an ideal one 1.0262 times as wide as its cut-off; on
// both sides of the pitch, twice that.
constexpr double kNoiseBandwidthOverCutoff = 2.0 * (std::numbers::pi / 8.0) / 0.38268343236508977;

// The quality of the two sections of a 4th-order Butterworth,
// 1 / (2 cos(pi/8)) and 1 / (2 cos(3pi/8)).
constexpr double kSectionQ[2] = {0.54119610014619699, 1.3065629648763766};

constexpr double kBandLevel = 15000;     // the steady sound's amplitude

// A low-pass section at fc by the bilinear transform, pre-warped at fc
// (the cookbook's form), normalised so that a0 = 1.
Receiver::Biquad LowPass(double cutoffHz, double q) {
    const double w0 = 2.0 * std::numbers::pi * cutoffHz / kSampleRateHz;
    const double alpha = std::sin(w0) / (2.0 * q);
    const double cosine = std::cos(w0);
    const double a0 = 1.0 + alpha;
    const double b0 = (1.0 - cosine) / 2.0 / a0;
    return {b0, 2.0 * b0, b0, -2.0 * cosine / a0, (1.0 - alpha) / a0};
}

// A section's group delay at 0 Hz [samples]:
//   sum(k b_k) / sum(b_k) - sum(k a_k) / sum(a_k),  a_0 = 1
// which for b = (b0, 2 b0, b0) is 1 - (a1 + 2 a2) / (1 + a1 + a2).
double DelayAtCentre(const Receiver::Biquad& s) { return 1.0 - (s.A1 + 2.0 * s.A2) / (1.0 + s.A1 + s.A2); }

// cos and sin of 2 pi r / 11025 for every residue r: the detector's
// oscillator at F is exact and in step with the tone synthesis for any
// whole F.
struct Oscillator {
    std::array<double, kSampleRateHz> Cosine;
    std::array<double, kSampleRateHz> Sine;
};

const Oscillator& Oscillators() {
    static const Oscillator table = [] {
        Oscillator o{};
        for (std::size_t r = 0; r < o.Cosine.size(); ++r) {
            const double angle = 2.0 * std::numbers::pi * static_cast<double>(r) / kSampleRateHz;
            o.Cosine[r] = std::cos(angle);
            o.Sine[r] = std::sin(angle);
        }
        return o;
    }();
    return table;
}

}  // namespace

Receiver::Receiver(std::int32_t frequencyHz, const BandConditions& conditions)
    : frequencyHz_(LimitFrequency(frequencyHz)) {
    cutoffHz_ = conditions.BandwidthHz / kNoiseBandwidthOverCutoff;
    sections_[0] = LowPass(cutoffHz_, kSectionQ[0]);
    sections_[1] = LowPass(cutoffHz_, kSectionQ[1]);
    delaySamples_ = static_cast<std::int32_t>(std::lround(DelayAtCentre(sections_[0]) + DelayAtCentre(sections_[1])));
    // The noise the filter passes over the tone's power: the SNR set is in
    // the reference bandwidth, the filter passes B / Bref of that noise.
    const double inverseSnr =
        conditions.Noise ? std::pow(10.0, -conditions.SnrDb / 10.0) * (conditions.BandwidthHz / double{kSnrReferenceHz}) : 0.0;
    level_ = kBandLevel / std::sqrt(1.0 + inverseSnr);
}

namespace {

// The real and imaginary parts of the air side by side, as one vector of
// the processor's.
typedef double Pair __attribute__((vector_size(16)));

// One section in direct form I over both parts: its numerator is
// b0 (1, 2, 1), so the inputs are summed first and scaled once.
struct Section {
    Pair X1{}, X2{}, Y1{}, Y2{};

    Pair Step(Pair x, const Receiver::Biquad& s) {
        const Pair y = s.B0 * (x + 2.0 * X1 + X2) - s.A1 * Y1 - s.A2 * Y2;
        X2 = X1;
        X1 = x;
        Y2 = Y1;
        Y1 = y;
        return y;
    }
};

}  // namespace

void Receiver::Listen(std::span<const AirSample> air, std::span<std::int16_t> samples) const {
    Hear<false>(air, nullptr, samples);
}

void Receiver::Listen(std::span<const AirSample> air, Noise::Draws& noise, std::span<std::int16_t> samples) const {
    Hear<true>(air, &noise, samples);
}

template <bool kWithNoise>
void Receiver::Hear(std::span<const AirSample> air, Noise::Draws* noise, std::span<std::int16_t> samples) const {
    const Oscillator& oscillator = Oscillators();
    const std::int64_t count = static_cast<std::int64_t>(std::min(air.size(), samples.size()));
    Section first, second;
    const Biquad& p = sections_[0];
    const Biquad& q = sections_[1];
    // A constant far below the 16-bit step keeps the filter's state out of
    // the subnormal numbers in long silences, which would slow it a
    // hundredfold; it comes out as a tone some 300 dB down.
    constexpr double kBias = 1e-15;
    const auto heard = [&](const AirSample& a) { return Pair{kBias + a.real(), a.imag()}; };
    constexpr Pair kSilence = {kBias, 0};
    // The detector's samples at the steady level, and those whose envelope
    // passes the AGC's ceiling, for the AGC to turn into the image's
    // samples (tone/receiver_agc.h). Kept from the last image on this
    // thread, as the air is.
    thread_local std::vector<double> detected;
    thread_local std::vector<ReceiverAgc::Loud> loud;
    detected.resize(static_cast<std::size_t>(count));
    loud.clear();
    const double loudOver = (ReceiverAgc::kCeiling / level_) * (ReceiverAgc::kCeiling / level_);  // |w|^2
    // residue = (F * k) mod 11025 for output sample k.
    const std::int32_t step = frequencyHz_ % kSampleRateHz;
    std::int32_t residue = 0;
    const auto output = [&](std::int64_t k, Pair w) {
        const auto r = static_cast<std::size_t>(residue);
        const double y = w[0] * oscillator.Cosine[r] - w[1] * oscillator.Sine[r];
        detected[static_cast<std::size_t>(k)] = level_ * y;
        const double size = w[0] * w[0] + w[1] * w[1];
        if (size > loudOver) loud.push_back({k, level_ * level_ * size});
        residue += step;
        if (residue >= kSampleRateHz) residue -= kSampleRateHz;
    };
    const auto filtered = [&](Pair x) { return second.Step(first.Step(x, p), q); };
    // Output k - D for input k: the filter's first D outputs fall before
    // the image (its delay). The air a stretch at a time, with its noise;
    // then the filter's tail, on silence.
    const std::int64_t delay = delaySamples_;
    constexpr std::int64_t kStretch = 256;
    AirSample stretch[kStretch];
    std::int64_t k = 0;
    for (; k < count; k += kStretch) {
        const std::int64_t n = std::min(kStretch, count - k);
        const AirSample* in = air.data() + k;
        if constexpr (kWithNoise) {
            noise->AddNext(std::span(in, static_cast<std::size_t>(n)), std::span(stretch, static_cast<std::size_t>(n)));
            in = stretch;
        }
        const std::int64_t early = std::clamp<std::int64_t>(delay - k, 0, n);
        for (std::int64_t i = 0; i < early; ++i) filtered(heard(in[i]));
        for (std::int64_t i = early; i < n; ++i) output(k + i - delay, filtered(heard(in[i])));
    }
    k = count;
    for (; k < delay; ++k) filtered(kSilence);
    for (; k < count + delay; ++k) output(k - delay, filtered(kSilence));
    ReceiverAgc::Apply(detected, loud, samples);
}

}  // namespace rivek
