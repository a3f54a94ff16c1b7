// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/receiver_agc.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

#include "tone/wave_options.h"

namespace rivek {
namespace {

// The hang, then the release: the shortfall falls by e in 0.1 s,
// e^(-1 / 1102.5) a sample.
constexpr std::int64_t kHangSamples = kSampleRateHz / 10;
const double kReleaseFactor = std::exp(-1.0 / (0.1 * kSampleRateHz));
// A shortfall below this (0.0001 dB) is none.
constexpr double kLeastShortfall = 1e-5;

// What lrint gives a sample, without a library call a sample (lrint may
// set errno, so the compiler keeps the call): adding and taking away
// 1.5 x 2^52 rounds to a whole number as the processor rounds, to nearest
// and half to even as lrint does, exactly for any |v| below 2^51 (a
// sample is within 32767). Without -ffast-math the compiler keeps both
// steps.
std::int16_t RoundedSample(double v) {
    constexpr double kWhole = 6755399441055744.0;  // 1.5 x 2^52
    return static_cast<std::int16_t>(static_cast<std::int32_t>((v + kWhole) - kWhole));
}

// A running mean of the last kMeanSamples values, kept as their sum; while
// every value it holds is 0 the sum is exactly 0, however the additions
// and subtractions before rounded.
class RunningMean {
public:
    double Next(double value) {
        const double old = values_[next_];
        values_[next_] = value;
        next_ = next_ + 1 == values_.size() ? 0 : next_ + 1;
        nonzero_ += (value != 0) - (old != 0);
        sum_ = nonzero_ == 0 ? 0.0 : sum_ + (value - old);
        return sum_ / static_cast<double>(values_.size());
    }
    bool Empty() const { return nonzero_ == 0; }

private:
    std::array<double, ReceiverAgc::kMeanSamples> values_{};
    std::size_t next_ = 0;
    std::int64_t nonzero_ = 0;
    double sum_ = 0;
};

}  // namespace

void ReceiverAgc::Apply(std::span<const double> detected, std::span<const Loud> loud, std::span<std::int16_t> samples) {
    const auto count = static_cast<std::int64_t>(std::min(detected.size(), samples.size()));
    // The least r from the hang behind to the look-ahead: (index, r) with r
    // rising from the front, each later and smaller than those it put out.
    std::deque<std::pair<std::int64_t, double>> least;
    std::size_t next = 0;  // the next of `loud` to join it
    double shortfall = 0;  // 1 - the held and released gain
    RunningMean first, second;
    // From H - 1 samples before the first, so that a loud sample near the
    // start is held there too: the means then hold its shortfall already.
    for (std::int64_t m = -(kLookAheadSamples - 1); m < count;) {
        // Nothing loud ahead and nothing left of the last: the gain is 1
        // up to the next loud sample's look-ahead.
        if (least.empty() && shortfall == 0 && first.Empty() && second.Empty()) {
            const std::int64_t quietTo =
                next < loud.size() ? std::min(count, loud[next].Index - (kLookAheadSamples - 1)) : count;
            if (m < 0) m = std::max(m, std::min<std::int64_t>(quietTo, 0));
            for (; m < quietTo; ++m) {
                samples[static_cast<std::size_t>(m)] = RoundedSample(detected[static_cast<std::size_t>(m)]);
            }
            if (m >= count) break;
        }
        while (next < loud.size() && loud[next].Index <= m + kLookAheadSamples - 1) {
            const double r = std::min(1.0, kCeiling / std::sqrt(loud[next].EnvelopeSquared));
            while (!least.empty() && least.back().second >= r) least.pop_back();
            least.emplace_back(loud[next].Index, r);
            ++next;
        }
        while (!least.empty() && least.front().first < m - kHangSamples) least.pop_front();
        shortfall *= kReleaseFactor;
        if (shortfall < kLeastShortfall) shortfall = 0;
        if (!least.empty()) shortfall = std::max(shortfall, 1.0 - least.front().second);
        const double gain = 1.0 - second.Next(first.Next(shortfall));
        if (m >= 0) {
            const double y = detected[static_cast<std::size_t>(m)];
            samples[static_cast<std::size_t>(m)] = RoundedSample(gain == 1.0 ? y : gain * y);
        }
        ++m;
    }
}

}  // namespace rivek
