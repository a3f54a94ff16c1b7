// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/fading.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rivek {
namespace {

// tau * rate = 1.4757 / (2 sqrt(2) pi) [s * fades/s]
const double kMedianCrossingsPerSigma = std::sqrt(std::numbers::pi * std::log(2.0));
const double kTauTimesRate = kMedianCrossingsPerSigma / (2.0 * std::numbers::sqrt2 * std::numbers::pi);

constexpr std::int64_t kPointsPerTau = 4;
constexpr std::int64_t kKernelHalf = 4 * kPointsPerTau;  // 4 tau either side

// Two independent standard normal numbers, as the real and imaginary
// parts, by Marsaglia's polar method: a point drawn evenly in the unit
// disc (two draws, again about one time in five) scaled by
// sqrt(-2 ln s / s), s its squared distance from the centre; no sine or
// cosine.
std::complex<double> GaussianPair(SoundRandom& random) {
    for (;;) {
        const double u = 2.0 * Uniform01(random) - 1.0;
        const double v = 2.0 * Uniform01(random) - 1.0;
        const double s = u * u + v * v;
        if (s >= 1.0 || s == 0.0) continue;
        const double scale = std::sqrt(-2.0 * std::log(s) / s);
        return {u * scale, v * scale};
    }
}

// The kernel's taps, scaled so that white noise of power 1 comes out with
// power 1: the sum of their squares is 1.
std::vector<double> Kernel() {
    std::vector<double> taps;
    double squares = 0;
    for (std::int64_t t = -kKernelHalf; t <= kKernelHalf; ++t) {
        const double x = static_cast<double>(t) / kPointsPerTau;
        taps.push_back(std::exp(-x * x / 2.0));
        squares += taps.back() * taps.back();
    }
    for (double& tap : taps) tap /= std::sqrt(squares);
    return taps;
}

}  // namespace

FadingPath::FadingPath(double rateHz, double depthDb, std::int64_t samples, SoundRandom& random)
    : samples_(std::max<std::int64_t>(samples, 0)) {
    const double tauSeconds = kTauTimesRate / rateHz;
    spacing_ = std::max<std::int64_t>(1, std::llround(kSampleRateHz * tauSeconds / kPointsPerTau));
    // Points 0 .. last, the last at or beyond the last sample.
    const std::int64_t count = (samples_ > 0 ? (samples_ - 1) / spacing_ + 1 : 0) + 1;
    static const std::vector<double> kernel = Kernel();
    // White complex noise of power 1, kKernelHalf points beyond either end
    // so that the path is as still at its ends as in its middle.
    // Its real and imaginary parts apart, so that the kernel runs over
    // many points at once (each point still sums its taps in their order).
    const auto points = static_cast<std::size_t>(count);
    std::vector<double> whiteRe(points + 2 * static_cast<std::size_t>(kKernelHalf));
    std::vector<double> whiteIm(whiteRe.size());
    for (std::size_t k = 0; k < whiteRe.size(); ++k) {
        const std::complex<double> w = GaussianPair(random) / std::numbers::sqrt2;
        whiteRe[k] = w.real();
        whiteIm[k] = w.imag();
    }
    std::vector<double> pathRe(points, 0.0);
    std::vector<double> pathIm(points, 0.0);
    for (std::size_t t = 0; t < kernel.size(); ++t) {
        const double tap = kernel[t];
        const double* const re = whiteRe.data() + t;
        const double* const im = whiteIm.data() + t;
        for (std::size_t m = 0; m < points; ++m) {
            pathRe[m] += tap * re[m];
            pathIm[m] += tap * im[m];
        }
    }
    const double lowest = std::pow(10.0, -depthDb / 20.0);
    points_.reserve(points);
    for (std::size_t m = 0; m < points; ++m) {
        const std::complex<double> z(pathRe[m], pathIm[m]);
        // Compared squared: the square root only for a point held at the depth.
        const double power = std::norm(z);
        if (power >= lowest * lowest) {
            points_.push_back(std::complex<float>(z));
        } else {
            const double size = std::sqrt(power);
            points_.push_back(std::complex<float>(size > 0 ? z * (lowest / size) : lowest));
        }
    }
}

std::complex<float> FadingPath::At(std::int64_t k) const {
    const std::int64_t m = k / spacing_;
    const auto share = static_cast<float>(k - m * spacing_) / static_cast<float>(spacing_);
    const std::complex<float> from = points_[static_cast<std::size_t>(m)];
    return from + (points_[static_cast<std::size_t>(m) + 1] - from) * share;
}

void FadingPath::Apply(std::span<AirSample> air) const {
    const std::int64_t count = std::min<std::int64_t>(samples_, static_cast<std::int64_t>(air.size()));
    const float perSample = 1.0f / static_cast<float>(spacing_);
    for (std::int64_t from = 0, m = 0; from < count; from += spacing_, ++m) {
        const std::complex<float> start = points_[static_cast<std::size_t>(m)];
        const std::complex<float> slope = (points_[static_cast<std::size_t>(m) + 1] - start) * perSample;
        const std::int64_t to = std::min(from + spacing_, count);
        // The products written out: the library's complex product checks
        // for infinities at every sample, and the gain is always finite.
        float gainRe = start.real();
        float gainIm = start.imag();
        for (std::int64_t k = from; k < to; ++k) {
            AirSample& a = air[static_cast<std::size_t>(k)];
            const float re = a.real();
            const float im = a.imag();
            a = AirSample(re * gainRe - im * gainIm, re * gainIm + im * gainRe);
            gainRe += slope.real();
            gainIm += slope.imag();
        }
    }
}

void Fading::Apply(std::span<AirSample> air, const SignalLayout&, SoundRandom& random) const {
    FadingPath(rateHz_, depthDb_, static_cast<std::int64_t>(air.size()), random).Apply(air);
}

}  // namespace rivek
