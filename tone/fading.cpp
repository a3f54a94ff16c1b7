// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/fading.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace rivek {
namespace {

// tau * rate = 1.4757 / (2 sqrt(2) pi) [s * fades/s]
const double kMedianCrossingsPerSigma = std::sqrt(std::numbers::pi * std::log(2.0));
const double kTauTimesRate = kMedianCrossingsPerSigma / (2.0 * std::numbers::sqrt2 * std::numbers::pi);

constexpr std::int64_t kPointsPerTau = 4;
constexpr std::int64_t kKernelHalf = 4 * kPointsPerTau;  // 4 tau either side

// `count` pairs of independent standard normal numbers, as the real and
// imaginary parts, each over sqrt(2) (complex noise of power 1), by
// Marsaglia's polar method: a point drawn evenly in the unit disc (two
// draws, again about one time in five) scaled by sqrt(-2 ln s / s), s its
// squared distance from the centre; no sine or cosine. The points are
// drawn first, without a branch on whether one is kept, then scaled in a
// loop of their own, whose logarithms need not wait on one another.
void GaussianPairs(SoundRandom& random, std::size_t count, double* re, double* im) {
    std::vector<double> squares(count);
    for (std::size_t kept = 0; kept < count;) {
        const double u = 2.0 * Uniform01(random) - 1.0;
        const double v = 2.0 * Uniform01(random) - 1.0;
        const double s = u * u + v * v;
        re[kept] = u;
        im[kept] = v;
        squares[kept] = s;
        kept += s < 1.0 && s != 0.0 ? 1 : 0;
    }
    for (std::size_t k = 0; k < count; ++k) {
        const double scale = std::sqrt(-2.0 * std::log(squares[k]) / squares[k]);
        re[k] = re[k] * scale / std::numbers::sqrt2;
        im[k] = im[k] * scale / std::numbers::sqrt2;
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
    GaussianPairs(random, whiteRe.size(), whiteRe.data(), whiteIm.data());
    // Four points at a time, each summing its taps in their order in a
    // register of its own.
    std::vector<double> pathRe(points, 0.0);
    std::vector<double> pathIm(points, 0.0);
    constexpr std::size_t kTogether = 4;
    const std::size_t together = points - points % kTogether;
    for (std::size_t m = 0; m < together; m += kTogether) {
        double sumRe[kTogether] = {};
        double sumIm[kTogether] = {};
        for (std::size_t t = 0; t < kernel.size(); ++t) {
            const double tap = kernel[t];
            const double* const re = whiteRe.data() + t + m;
            const double* const im = whiteIm.data() + t + m;
            for (std::size_t j = 0; j < kTogether; ++j) {
                sumRe[j] += tap * re[j];
                sumIm[j] += tap * im[j];
            }
        }
        std::copy_n(sumRe, kTogether, pathRe.data() + m);
        std::copy_n(sumIm, kTogether, pathIm.data() + m);
    }
    for (std::size_t t = 0; t < kernel.size(); ++t) {
        const double tap = kernel[t];
        for (std::size_t m = together; m < points; ++m) {
            pathRe[m] += tap * whiteRe[t + m];
            pathIm[m] += tap * whiteIm[t + m];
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

namespace {

// The gain of each of `Lanes` stretches of `length` samples, `stride`
// samples apart, drawn straight from `points[0]`, `points[1]`... towards
// the next point: each stretch from its own point, independent of the
// others, so that their recurrences run side by side while each keeps its
// own order of operations: a sample's gain is its stretch's point plus the
// slope added once a sample, as a stretch alone would have it.
template <std::size_t Lanes>
void ApplyStretches(AirSample* air, std::int64_t length, std::int64_t stride, const std::complex<float>* points,
                    float perSample) {
    float gainRe[Lanes], gainIm[Lanes], slopeRe[Lanes], slopeIm[Lanes];
    for (std::size_t j = 0; j < Lanes; ++j) {
        const std::complex<float> slope = (points[j + 1] - points[j]) * perSample;
        gainRe[j] = points[j].real();
        gainIm[j] = points[j].imag();
        slopeRe[j] = slope.real();
        slopeIm[j] = slope.imag();
    }
    for (std::int64_t i = 0; i < length; ++i) {
        for (std::size_t j = 0; j < Lanes; ++j) {
            // The products written out: the library's complex product
            // checks for infinities at every sample, and the gain is
            // always finite.
            AirSample& a = air[static_cast<std::int64_t>(j) * stride + i];
            const float re = a.real();
            const float im = a.imag();
            a = AirSample(re * gainRe[j] - im * gainIm[j], re * gainIm[j] + im * gainRe[j]);
            gainRe[j] += slopeRe[j];
            gainIm[j] += slopeIm[j];
        }
    }
}

}  // namespace

void FadingPath::Apply(std::span<AirSample> air) const {
    const std::int64_t count = std::min<std::int64_t>(samples_, static_cast<std::int64_t>(air.size()));
    const float perSample = 1.0f / static_cast<float>(spacing_);
    // Four whole stretches between points at a time, then one by one.
    constexpr std::size_t kLanes = 4;
    std::int64_t from = 0;
    std::size_t m = 0;
    constexpr auto kLanes64 = static_cast<std::int64_t>(kLanes);
    for (; from + kLanes64 * spacing_ <= count; from += kLanes64 * spacing_, m += kLanes) {
        ApplyStretches<kLanes>(air.data() + from, spacing_, spacing_, points_.data() + m, perSample);
    }
    for (; from < count; from += spacing_, ++m) {
        ApplyStretches<1>(air.data() + from, std::min(spacing_, count - from), spacing_, points_.data() + m,
                          perSample);
    }
}

void Fading::Apply(std::span<AirSample> air, const SignalLayout&, SoundRandom& random) const {
    FadingPath(rateHz_, depthDb_, static_cast<std::int64_t>(air.size()), random).Apply(air);
}

GainAt Fading::Gain(std::int64_t samples, SoundRandom& random) const {
    auto path = std::make_shared<const FadingPath>(rateHz_, depthDb_, samples, random);
    return [path](std::int64_t k) { return path->At(k); };
}

}  // namespace rivek
