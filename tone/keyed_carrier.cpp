// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/keyed_carrier.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "tone/wave_options.h"

namespace rivek {
namespace {

// Two doubles side by side, as one vector of the processor's: the same
// sample of two tones.
typedef double Lanes __attribute__((vector_size(16)));

// One tone of a station as it sounds on the air, from its first sample
// within the image: `count` samples from air sample `first`, the gain of
// each in `gains`, the carrier's phasor at the first in (re, im).
struct Sounding {
    std::int64_t first = 0;
    std::int64_t count = 0;
    const double* gains = nullptr;
    double re = 0;
    double im = 0;
};

// Adds the next `n` samples of `tone` to the air, turning its phasor on a
// sample at a time by (turnRe, turnIm).
void Sound(std::span<AirSample> air, Sounding& tone, std::int64_t n, double turnRe, double turnIm) {
    AirSample* const out = air.data() + tone.first;
    double re = tone.re;
    double im = tone.im;
    for (std::int64_t j = 0; j < n; ++j) {
        const double gain = tone.gains[j];
        out[j] += AirSample(static_cast<float>(re * gain), static_cast<float>(im * gain));
        // Turned on by hand: the library's product checks for infinities
        // at every step.
        const double nextRe = re * turnRe - im * turnIm;
        im = re * turnIm + im * turnRe;
        re = nextRe;
    }
    tone.first += n;
    tone.count -= n;
    tone.gains += n;
    tone.re = re;
    tone.im = im;
}

// The same for two tones of one station at once, `n` samples of each: the
// same operations on each as Sound's, their phasors turning side by side.
// The tones of a station lie apart, so no sample is added to twice.
void SoundTwo(std::span<AirSample> air, Sounding& a, Sounding& b, std::int64_t n, double turnRe, double turnIm) {
    AirSample* const outA = air.data() + a.first;
    AirSample* const outB = air.data() + b.first;
    Lanes re = {a.re, b.re};
    Lanes im = {a.im, b.im};
    for (std::int64_t j = 0; j < n; ++j) {
        const Lanes gain = {a.gains[j], b.gains[j]};
        const Lanes partRe = re * gain;
        const Lanes partIm = im * gain;
        outA[j] += AirSample(static_cast<float>(partRe[0]), static_cast<float>(partIm[0]));
        outB[j] += AirSample(static_cast<float>(partRe[1]), static_cast<float>(partIm[1]));
        const Lanes nextRe = re * turnRe - im * turnIm;
        im = re * turnIm + im * turnRe;
        re = nextRe;
    }
    for (Sounding* tone : {&a, &b}) {
        tone->first += n;
        tone->count -= n;
        tone->gains += n;
    }
    a.re = re[0];
    a.im = im[0];
    b.re = re[1];
    b.im = im[1];
}

}  // namespace

// A shape's gains stay where they are when more shapes are added: moving a
// vector keeps its memory.
const std::vector<double>& CarrierKeyer::ShapeOf(std::int64_t length) {
    for (const auto& [shaped, gains] : shapes_) {
        if (shaped == length) return gains;
    }
    const std::span<const double> rise = edges_.For(length);
    const auto edge = static_cast<std::int64_t>(rise.size());
    std::vector<double> gains(static_cast<std::size_t>(length), 1.0);
    for (std::int64_t j = 0; j < edge; ++j) {
        gains[static_cast<std::size_t>(j)] = rise[static_cast<std::size_t>(j)];
        gains[static_cast<std::size_t>(length - 1 - j)] = rise[static_cast<std::size_t>(j)];
    }
    return shapes_.emplace_back(length, std::move(gains)).second;
}

void CarrierKeyer::Add(std::span<AirSample> air, std::span<const KeyDown> tones, const KeyedCarrier& carrier) {
    const auto samples = static_cast<std::int64_t>(air.size());
    const double turn = 2.0 * std::numbers::pi * carrier.OffsetHz / kSampleRateHz;  // [rad/sample]
    const double turnRe = std::cos(turn);
    const double turnIm = std::sin(turn);
    std::vector<Sounding> soundings;
    soundings.reserve(tones.size());
    for (const KeyDown& tone : tones) {
        const std::int64_t from = std::max<std::int64_t>(tone.Start, 0);
        const std::int64_t to = std::min(tone.Start + tone.Length, samples);
        if (from >= to) continue;
        // The carrier from `from` on: a turning phasor, begun afresh for
        // each tone from the exact angle, so that rounding does not build
        // up over the image.
        const std::complex<double> begin =
            std::polar(carrier.Amplitude, carrier.Phase + turn * static_cast<double>(from));
        soundings.push_back(
            {from, to - from, ShapeOf(tone.Length).data() + (from - tone.Start), begin.real(), begin.imag()});
    }
    // Two tones at a time, each turning its own phasor: the turns of one
    // tone wait on each other, those of two tones need not.
    std::size_t next = 0;
    while (next + 1 < soundings.size()) {
        Sounding& a = soundings[next];
        Sounding& b = soundings[next + 1];
        SoundTwo(air, a, b, std::min(a.count, b.count), turnRe, turnIm);
        // The longer goes on beside the tone after both.
        if (a.count == 0) std::swap(a, b);
        if (a.count == 0) {
            next += 2;
        } else {
            std::swap(soundings[next + 1], a);
            ++next;
        }
    }
    if (next < soundings.size()) Sound(air, soundings[next], soundings[next].count, turnRe, turnIm);
}

}  // namespace rivek
