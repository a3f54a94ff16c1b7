// SPDX-License-Identifier: GPL-3.0-or-later
// Fading, a step of the band: the wanted signal comes by a path that fades,
// slowly (QSB) or fast (flutter, on auroral and polar paths). Each is a
// step of its own, with a name of its own ("qsb", "flutter"), so that the
// two fade independently and multiply when both are on.
//
// The path is Rayleigh fading: the signal is multiplied by a complex
// Gaussian process z(t) of mean power 1 (E|z|^2 = 1), white noise
// low-pass filtered by a Gaussian kernel, so that its spectrum is Gaussian
// with standard deviation sigma [Hz]. Its envelope |z| then falls below its
// median, sqrt(ln 2), on average
//   N = 2 sqrt(pi) rho exp(-rho^2) sigma = 1.4757 sigma   times a second
// (Rice's level-crossing rate at rho = sqrt(ln 2)); that N is the rate set,
// in fades a second, so sigma = rate / 1.4757. The kernel is
//   exp(-t^2 / (2 tau^2)),  tau = 1 / (2 sqrt(2) pi sigma) = 0.16607 / rate  [s]
// sampled every tau / 4 and cut at 4 tau either side; the gain between
// those points is drawn straight from one to the next.
//
// The depth D [dB] bounds the fades: where |z| would take the signal more
// than D dB below its mean level, it stays at -D dB:
//   g = max(|z|, 10^(-D/20)) z / |z|
// The median, and so the rate, is the same for any D of 3 dB or more; the
// peaks rise some 5 to 8 dB above the mean. The phase of z goes with it:
// flutter roughens the tone as a Doppler spread does.
#pragma once

#include <complex>
#include <cstdint>
#include <span>
#include <vector>

#include "tone/band_step.h"

namespace rivek {

// The fading gain of one path over a stretch of samples.
class FadingPath {
public:
    // The path for `samples` samples at `rateHz` fades a second and a depth
    // of `depthDb`, drawn from `random`.
    FadingPath(double rateHz, double depthDb, std::int64_t samples, SoundRandom& random);

    // The complex gain at sample k, 0 <= k < samples.
    std::complex<float> At(std::int64_t k) const;
    // Multiplies the first `samples` of the air by the gain.
    void Apply(std::span<AirSample> air) const;

    // The points the gain is drawn through, every PointSpacing() samples
    // from sample 0.
    std::span<const std::complex<float>> Points() const { return points_; }
    std::int64_t PointSpacing() const { return spacing_; }

private:
    std::int64_t samples_;
    std::int64_t spacing_;
    std::vector<std::complex<float>> points_;
};

enum class FadingKind { Qsb, Flutter };

class Fading final : public BandStep {
public:
    // The rate [fades/s] and the depth [dB] as the caller limited them.
    Fading(FadingKind kind, double rateHz, double depthDb) : kind_(kind), rateHz_(rateHz), depthDb_(depthDb) {}
    std::string_view Identity() const override { return IdentityOf(kind_); }
    void Apply(std::span<AirSample> air, const SignalLayout& layout, SoundRandom& random) const override;
    // The path's gain, FadingPath::At.
    GainAt Gain(std::int64_t samples, SoundRandom& random) const override;

    static std::string_view IdentityOf(FadingKind kind) { return kind == FadingKind::Qsb ? "qsb" : "flutter"; }

private:
    FadingKind kind_;
    double rateHz_;
    double depthDb_;
};

}  // namespace rivek
