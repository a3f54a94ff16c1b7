// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/edge_shaping.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace rivek {
namespace {

constexpr std::size_t kMaxEdgeSamples = 110;  // R at 10 ms

// The gains of one edge of e samples, g(j) = (1 - cos(pi (j + 1/2) / e)) / 2.
using EdgeGains = std::array<double, kMaxEdgeSamples>;

void ComputeEdgeGains(std::int64_t edge, EdgeGains& gains) {
    for (std::int64_t j = 0; j < edge; ++j) {
        const double angle = std::numbers::pi * (static_cast<double>(j) + 0.5) / static_cast<double>(edge);
        gains[static_cast<std::size_t>(j)] = (1.0 - std::cos(angle)) / 2.0;
    }
}

// lround(sample * gain), half away from zero, without a call into the
// library: the product is below 2^15 in size, so its whole part and the
// fraction beside it are exact.
std::int16_t Scaled(std::int16_t sample, double gain) {
    const double x = sample * gain;
    auto whole = static_cast<std::int32_t>(x);  // toward zero
    const double fraction = x - whole;
    if (fraction >= 0.5) {
        ++whole;
    } else if (fraction <= -0.5) {
        --whole;
    }
    return static_cast<std::int16_t>(whole);
}

}  // namespace

EdgeShaping::EdgeShaping(std::int32_t edgeSamples)
    : edgeSamples_(std::clamp<std::int32_t>(edgeSamples, 1, kMaxEdgeSamples)) {}

void EdgeShaping::Apply(std::span<std::int16_t> samples, const SignalLayout& layout, SoundRandom&) const {
    // Nearly every tone has the full edge; the gains of a shorter one (a
    // tone shorter than two edges) are computed for it alone.
    EdgeGains full;
    ComputeEdgeGains(edgeSamples_, full);
    EdgeGains shorter;
    std::int64_t shorterEdge = 0;
    for (const KeyDown& tone : layout.tones) {
        const std::int64_t edge = std::min<std::int64_t>(edgeSamples_, tone.length / 2);
        if (edge == 0) continue;
        const EdgeGains* gains = &full;
        if (edge < edgeSamples_) {
            if (edge != shorterEdge) ComputeEdgeGains(edge, shorter);
            shorterEdge = edge;
            gains = &shorter;
        }
        std::int16_t* const first = samples.data() + tone.start;
        std::int16_t* const last = first + tone.length - 1;
        for (std::int64_t j = 0; j < edge; ++j) {
            const double gain = (*gains)[static_cast<std::size_t>(j)];
            first[j] = Scaled(first[j], gain);
            *(last - j) = Scaled(*(last - j), gain);
        }
    }
}

}  // namespace rivek
