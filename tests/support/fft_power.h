// SPDX-License-Identifier: GPL-3.0-or-later
// An FFT of the tests' own, to measure sound without trusting the code that
// made it: a plain radix-2 transform and Welch's averaged periodogram.
#pragma once

#include <cmath>
#include <complex>
#include <cstddef>
#include <numbers>
#include <span>
#include <stdexcept>
#include <vector>

namespace rivek::testing {

// In place, forward, unscaled; the size a power of two.
inline void Fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    if (n == 0 || (n & (n - 1)) != 0) throw std::invalid_argument("the FFT's size must be a power of two");
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(x[i], x[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2.0 * std::numbers::pi / static_cast<double>(length);
        for (std::size_t start = 0; start < n; start += length) {
            for (std::size_t k = 0; k < length / 2; ++k) {
                const std::complex<double> w = std::polar(1.0, angle * static_cast<double>(k));
                const std::complex<double> a = x[start + k];
                const std::complex<double> b = x[start + k + length / 2] * w;
                x[start + k] = a + b;
                x[start + k + length / 2] = a - b;
            }
        }
    }
}

// The one-sided power of each bin (0 .. n/2) of `samples`, averaged over
// Hann-windowed segments of n samples that overlap by half, scaled so that
// the bins of a stationary signal sum to its mean square: a tone of
// amplitude A gives A^2 / 2 over the few bins around it. Bin i lies at
// i * rate / n Hz.
inline std::vector<double> PowerPerBin(std::span<const double> samples, std::size_t n) {
    std::vector<double> window(n);
    double windowSquares = 0;
    for (std::size_t i = 0; i < n; ++i) {
        window[i] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n));
        windowSquares += window[i] * window[i];
    }
    std::vector<double> power(n / 2 + 1, 0.0);
    std::size_t segments = 0;
    std::vector<std::complex<double>> x(n);
    for (std::size_t start = 0; start + n <= samples.size(); start += n / 2, ++segments) {
        for (std::size_t i = 0; i < n; ++i) x[i] = samples[start + i] * window[i];
        Fft(x);
        for (std::size_t i = 0; i <= n / 2; ++i) {
            const double twoSided = (i == 0 || i == n / 2) ? 1.0 : 2.0;
            power[i] += twoSided * std::norm(x[i]) / (windowSquares * static_cast<double>(n));
        }
    }
    if (segments == 0) throw std::invalid_argument("fewer samples than one segment");
    for (double& p : power) p /= static_cast<double>(segments);
    return power;
}

}  // namespace rivek::testing
