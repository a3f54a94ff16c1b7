// SPDX-License-Identifier: GPL-3.0-or-later
// The resampler: a tone below the new rate's half keeps its pitch and
// loudness, one above it is gone rather than folded back.
#include "speech/resample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rivek {
namespace {

std::vector<std::int16_t> Sine(double hz, int rateHz, int count, double amplitude) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        samples[static_cast<std::size_t>(k)] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * hz * k / rateHz)));
    }
    return samples;
}

// The loudest sample and the zero crossings a second, away from the ends
// where the filter has nothing to lean on.
struct Measure {
    int peak = 0;
    double crossingsPerSecond = 0;
};
Measure Measured(const std::vector<std::int16_t>& samples, int rateHz) {
    Measure m;
    const std::size_t edge = samples.size() / 10;
    int crossings = 0;
    for (std::size_t k = edge; k + edge < samples.size(); ++k) {
        m.peak = std::max(m.peak, std::abs(static_cast<int>(samples[k])));
        if (k > edge && (samples[k - 1] < 0) != (samples[k] < 0)) ++crossings;
    }
    m.crossingsPerSecond = crossings * static_cast<double>(rateHz) / static_cast<double>(samples.size() - 2 * edge);
    return m;
}

TEST(ResampleTest, KeepsWhatTheNewRateHoldsAndDropsTheRest) {
    const struct {
        const char* name;
        double hz;
        int fromHz;
        int toHz;
        int peakLow;
        int peakHigh;
    } cases[] = {
        {"speech's rate halved, 1 kHz", 1000, 22050, 11025, 19600, 20400},
        {"halved, 4.5 kHz", 4500, 22050, 11025, 18000, 20600},
        {"halved, 7 kHz above the new half", 7000, 22050, 11025, 0, 200},
        {"16 kHz to 11025 Hz, 2 kHz", 2000, 16000, 11025, 19600, 20400},
        {"up, 8 kHz to 11025 Hz, 1 kHz", 1000, 8000, 11025, 19600, 20400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto in = Sine(c.hz, c.fromHz, c.fromHz, 20000);  // one second
        const auto out = Resample(in, c.fromHz, c.toHz);
        EXPECT_EQ(out.size(), static_cast<std::size_t>(c.toHz));
        const Measure m = Measured(out, c.toHz);
        EXPECT_GE(m.peak, c.peakLow);
        EXPECT_LE(m.peak, c.peakHigh);
        if (c.peakLow > 0) {
            EXPECT_NEAR(m.crossingsPerSecond, 2 * c.hz, 0.01 * 2 * c.hz);
        }
    }
}

TEST(ResampleTest, SameRateAndEdges) {
    const std::vector<std::int16_t> in{1, -2, 32767, -32768};
    EXPECT_EQ(Resample(in, 11025, 11025), in);
    EXPECT_TRUE(Resample({}, 22050, 11025).empty());
    EXPECT_EQ(Resample(in, 22050, 11025).size(), 2u);
    // Full scale square waves ring past the 16-bit range: held to it.
    std::vector<std::int16_t> square(2000);
    for (std::size_t k = 0; k < square.size(); ++k) square[k] = (k / 20) % 2 == 0 ? 32767 : -32768;
    const auto held = Resample(square, 22050, 11025);
    EXPECT_EQ(*std::max_element(held.begin(), held.end()), 32767);
    EXPECT_EQ(*std::min_element(held.begin(), held.end()), -32768);
}

}  // namespace
}  // namespace rivek
