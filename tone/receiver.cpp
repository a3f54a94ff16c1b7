// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/receiver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <numbers>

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
constexpr double kLimitFrom = 26000;     // where Limit starts to bend
constexpr double kFullScale = 32767;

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
double DelayAtCentre(const Receiver::Biquad& s) { return 1.0 - (s.a1 + 2.0 * s.a2) / (1.0 + s.a1 + s.a2); }

// cos and sin of 2 pi r / 11025 for every residue r: the detector's
// oscillator at F is exact and in step with the tone synthesis for any
// whole F.
struct Oscillator {
    std::array<double, kSampleRateHz> cosine;
    std::array<double, kSampleRateHz> sine;
};

const Oscillator& Oscillators() {
    static const Oscillator table = [] {
        Oscillator o{};
        for (std::size_t r = 0; r < o.cosine.size(); ++r) {
            const double angle = 2.0 * std::numbers::pi * static_cast<double>(r) / kSampleRateHz;
            o.cosine[r] = std::cos(angle);
            o.sine[r] = std::sin(angle);
        }
        return o;
    }();
    return table;
}

double Limit(double v) {
    const double size = std::abs(v);
    if (size <= kLimitFrom) return v;
    const double room = kFullScale - kLimitFrom;
    return std::copysign(kLimitFrom + room * std::tanh((size - kLimitFrom) / room), v);
}

}  // namespace

Receiver::Receiver(std::int32_t frequencyHz, const BandConditions& conditions)
    : frequencyHz_(LimitFrequency(frequencyHz)) {
    const BandConditions limited = LimitedToRanges(conditions);
    cutoffHz_ = limited.bandwidthHz / kNoiseBandwidthOverCutoff;
    sections_[0] = LowPass(cutoffHz_, kSectionQ[0]);
    sections_[1] = LowPass(cutoffHz_, kSectionQ[1]);
    delaySamples_ = static_cast<std::int32_t>(std::lround(DelayAtCentre(sections_[0]) + DelayAtCentre(sections_[1])));
    const double inverseSnr = limited.noise ? std::pow(10.0, -limited.snrDb / 10.0) : 0.0;
    level_ = kBandLevel / std::sqrt(1.0 + inverseSnr);
}

void Receiver::Listen(std::span<const AirSample> air, std::span<std::int16_t> samples) const {
    const Oscillator& oscillator = Oscillators();
    const std::int64_t count = static_cast<std::int64_t>(std::min(air.size(), samples.size()));
    // Direct form II transposed, two sections, over the real and imaginary
    // parts at once.
    std::complex<double> s1a, s1b, s2a, s2b;
    const Biquad& p = sections_[0];
    const Biquad& q = sections_[1];
    // A constant far below the 16-bit step keeps the filter's state out of
    // the subnormal numbers in long silences, which would slow it a
    // hundredfold; it comes out as a tone some 300 dB down.
    const std::complex<double> bias(1e-15, 0.0);
    // residue = (F * k) mod 11025 for output sample k.
    const std::int32_t step = frequencyHz_ % kSampleRateHz;
    std::int32_t residue = 0;
    for (std::int64_t k = 0; k < count + delaySamples_; ++k) {
        const std::complex<double> x =
            (k < count ? std::complex<double>(air[static_cast<std::size_t>(k)]) : std::complex<double>()) + bias;
        const std::complex<double> y1 = p.b0 * x + s1a;
        s1a = p.b1 * x - p.a1 * y1 + s1b;
        s1b = p.b2 * x - p.a2 * y1;
        const std::complex<double> w = q.b0 * y1 + s2a;
        s2a = q.b1 * y1 - q.a1 * w + s2b;
        s2b = q.b2 * y1 - q.a2 * w;
        if (k < delaySamples_) continue;
        const auto r = static_cast<std::size_t>(residue);
        const double y = w.real() * oscillator.cosine[r] - w.imag() * oscillator.sine[r];
        samples[static_cast<std::size_t>(k - delaySamples_)] = static_cast<std::int16_t>(std::lrint(Limit(level_ * y)));
        residue += step;
        if (residue >= kSampleRateHz) residue -= kSampleRateHz;
    }
}

}  // namespace rivek
