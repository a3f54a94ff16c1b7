// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/tone_synthesis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

namespace rivek {
namespace {

// The 11025 values of
//   Round(30000 * sin(2 pi r / 11025)),  r = 0 .. 11024.
// No residue brings the exact value within 0.00004 of a half, so long
// double gives the correctly rounded sample every time.
using SineTable = std::array<std::int16_t, kSampleRateHz>;

const SineTable& Sines() {
    static const SineTable table = [] {
        SineTable values{};
        for (std::size_t r = 0; r < values.size(); ++r) {
            const long double angle = 2.0L * std::numbers::pi_v<long double> *
                                      static_cast<long double>(r) / static_cast<long double>(kSampleRateHz);
            values[r] = static_cast<std::int16_t>(std::lround(kToneAmplitude * std::sin(angle)));
        }
        return values;
    }();
    return table;
}

// Zeros the samples [from, to) of `out` that lie below `silentFrom`.
void Silence(std::span<std::int16_t> out, std::int64_t from, std::int64_t to, std::int64_t silentFrom) {
    to = std::min(to, silentFrom);
    if (from < to) std::fill(out.begin() + from, out.begin() + to, std::int16_t{0});
}

}  // namespace

void WriteTone(std::span<std::int16_t> out, std::int32_t frequencyHz, std::int64_t first) {
    const SineTable& sines = Sines();
    // residue = (F * k) mod 11025, advanced by F per sample.
    const std::int64_t step = ((frequencyHz % kSampleRateHz) + kSampleRateHz) % kSampleRateHz;
    auto residue = static_cast<std::int32_t>(step * (first % kSampleRateHz) % kSampleRateHz);
    const auto advance = static_cast<std::int32_t>(step);
    for (std::int16_t& sample : out) {
        sample = sines[static_cast<std::size_t>(residue)];
        residue += advance;
        if (residue >= kSampleRateHz) residue -= kSampleRateHz;
    }
}

void SynthesizeKeying(std::span<std::int16_t> out, const KeyingPlan& plan, std::int32_t frequencyHz) {
    SynthesizeKeying(out, plan, frequencyHz, plan.TotalSamples);
}

void SynthesizeKeying(std::span<std::int16_t> out, const KeyingPlan& plan, std::int32_t frequencyHz,
                      std::int64_t silentFrom) {
    // Every tone starts at v(1), so every tone is the start of the longest
    // one: that is computed once, where it stands, and the others are
    // copied from it. Each sample is written once.
    const auto longest = std::max_element(plan.Tones.begin(), plan.Tones.end(),
                                          [](const KeyDown& a, const KeyDown& b) { return a.Length < b.Length; });
    if (longest != plan.Tones.end()) {
        WriteTone(out.subspan(static_cast<std::size_t>(longest->Start), static_cast<std::size_t>(longest->Length)),
                  frequencyHz, 1);
    }
    std::int64_t silenceFrom = 0;
    for (auto tone = plan.Tones.begin(); tone != plan.Tones.end(); ++tone) {
        Silence(out, silenceFrom, tone->Start, silentFrom);
        if (tone != longest) {
            std::memcpy(out.data() + tone->Start, out.data() + longest->Start,
                        static_cast<std::size_t>(tone->Length) * sizeof(std::int16_t));
        }
        silenceFrom = tone->Start + tone->Length;
    }
    Silence(out, silenceFrom, plan.TotalSamples, silentFrom);
}

}  // namespace rivek
