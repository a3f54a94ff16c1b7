// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/edge_shaping.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace rivek {
namespace {

// The gains of one edge of e samples, g(j) = (1 - cos(pi (j + 1/2) / e)) / 2.
void ComputeEdgeGains(std::int64_t edge, std::span<double> gains) {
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

ToneEdges::ToneEdges(std::int32_t edgeSamples)
    : edgeSamples_(std::clamp<std::int64_t>(edgeSamples, 0, kMaxEdgeSamples)) {
    ComputeEdgeGains(edgeSamples_, full_);
}

std::span<const double> ToneEdges::For(std::int64_t toneLength) {
    const std::int64_t edge = std::clamp<std::int64_t>(toneLength / 2, 0, edgeSamples_);
    if (edge == edgeSamples_) return std::span(full_).first(static_cast<std::size_t>(edge));
    if (edge != shorterEdge_) ComputeEdgeGains(edge, shorter_);
    shorterEdge_ = edge;
    return std::span(shorter_).first(static_cast<std::size_t>(edge));
}

EdgeShaping::EdgeShaping(std::int32_t edgeSamples)
    : edgeSamples_(std::clamp<std::int32_t>(edgeSamples, 1, kMaxEdgeSamples)) {}

void EdgeShaping::Apply(std::span<std::int16_t> samples, const SignalLayout& layout, SoundRandom&) const {
    ToneEdges edges(edgeSamples_);
    for (const KeyDown& tone : layout.Tones) {
        const std::span<const double> gains = edges.For(tone.Length);
        if (gains.empty()) continue;
        std::int16_t* const first = samples.data() + tone.Start;
        std::int16_t* const last = first + tone.Length - 1;
        for (std::size_t j = 0; j < gains.size(); ++j) {
            first[j] = Scaled(first[j], gains[j]);
            *(last - j) = Scaled(*(last - j), gains[j]);
        }
    }
}

}  // namespace rivek
