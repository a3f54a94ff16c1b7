// SPDX-License-Identifier: GPL-3.0-or-later
// Key changes at moments in milliseconds, run through a keyer at 8000 Hz
// and speed 60, where a unit is 100 ms (800 samples), and the elements it
// made written as text: each "<start><kind><length>" in ms, kind "." for
// a dit, "-" for a dah, "h" by hand ("0.100 200-300 600h250").
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "keying/keyer.h"

namespace rivek::testing {

inline constexpr std::int32_t kRunRateHz = 8000;
inline constexpr std::int32_t kRunSpeed = 60;  // U = 100 ms

inline std::int64_t SampleOfMs(double ms) { return std::llround(ms * kRunRateHz / 1000.0); }
inline double MsOfSamples(std::int64_t samples) { return static_cast<double>(samples) * 1000.0 / kRunRateHz; }

// A key change at `AtMs`; the key's own moment is that too unless `StampMs`
// says otherwise (a change that arrives late).
struct Move {
    double AtMs = 0;
    KeyInput Input = KeyInput::Straight;
    bool Down = false;
    double StampMs = -1;
};

inline Move Press(double atMs, KeyInput input) { return {atMs, input, true}; }
inline Move Release(double atMs, KeyInput input) { return {atMs, input, false}; }

inline std::string Written(const std::vector<KeyerElement>& elements) {
    std::string text;
    for (const KeyerElement& element : elements) {
        if (!text.empty()) text += ' ';
        const auto ms = [](std::int64_t samples) {
            const double value = MsOfSamples(samples);
            return value == std::floor(value) ? std::to_string(static_cast<std::int64_t>(value)) : std::to_string(value);
        };
        text += ms(element.StartSample);
        text += element.Kind == ElementKind::Dit ? "." : element.Kind == ElementKind::Dah ? "-" : "h";
        text += ms(element.LengthSamples);
    }
    return text;
}

// Runs the moves in order (each taken when the keyer reaches its moment),
// then on to `untilMs`.
inline std::vector<KeyerElement> RunMoves(Keyer& keyer, const std::vector<Move>& moves, double untilMs) {
    std::vector<KeyerElement> elements;
    for (const Move& move : moves) {
        keyer.RunTo(SampleOfMs(move.AtMs));
        const double stampMs = move.StampMs >= 0 ? move.StampMs : move.AtMs;
        keyer.Take({move.Input, move.Down, std::llround(stampMs * 1000.0)});
    }
    keyer.RunTo(SampleOfMs(untilMs));
    for (const KeyerElement& element : keyer.TakeElements()) elements.push_back(element);
    return elements;
}

inline Keyer MakeKeyer(KeyerMode mode, std::int32_t weightPercent = 50) {
    return Keyer(mode, ComputeElementTiming(kRunRateHz, kRunSpeed, weightPercent));
}

}  // namespace rivek::testing
