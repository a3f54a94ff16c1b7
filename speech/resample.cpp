// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/resample.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rivek {
namespace {

constexpr double kZeroCrossings = 16;  // of the sinc, a side
constexpr double kPassband = 0.95;     // of the lower rate's half

double Blackman(double x) {  // x in -1..1
    const double a = std::numbers::pi * (x + 1);
    return 0.42 - 0.5 * std::cos(a) + 0.08 * std::cos(2 * a);
}

}  // namespace

std::vector<std::int16_t> Resample(std::span<const std::int16_t> samples, int fromHz, int toHz) {
    if (fromHz == toHz) return {samples.begin(), samples.end()};
    const double step = static_cast<double>(fromHz) / toHz;  // input samples an output sample
    // The cut in cycles an input sample, and the kernel's half width in
    // input samples:
    //   y(t) = sum_k x[k] * 2c * sinc(2c (t - k)) * w((t - k) / h),  h = Z / (2c)
    const double cut = 0.5 * kPassband * std::min(1.0, static_cast<double>(toHz) / fromHz);
    const double half = kZeroCrossings / (2 * cut);
    const auto count = static_cast<std::size_t>(static_cast<std::int64_t>(samples.size()) * toHz / fromHz);
    std::vector<std::int16_t> out(count);
    const auto last = static_cast<std::int64_t>(samples.size()) - 1;
    for (std::size_t n = 0; n < count; ++n) {
        const double t = static_cast<double>(n) * step;
        const auto first = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::ceil(t - half)));
        const auto end = std::min<std::int64_t>(last, static_cast<std::int64_t>(std::floor(t + half)));
        double sum = 0;
        for (std::int64_t k = first; k <= end; ++k) {
            const double d = t - static_cast<double>(k);
            const double x = 2 * cut * d;
            const double sinc = x == 0 ? 1 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x);
            sum += samples[static_cast<std::size_t>(k)] * 2 * cut * sinc * Blackman(d / half);
        }
        out[n] = static_cast<std::int16_t>(std::clamp(std::lround(sum), -32768L, 32767L));
    }
    return out;
}

}  // namespace rivek
