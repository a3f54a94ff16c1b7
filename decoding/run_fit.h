// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a run of elements: the marks (key-down lengths) and the gaps
// between them, none of which has ended a character for sure, read as one
// or more characters at the speed that fits them best.
//
// The reading is the one of least cost, over every way of cutting the run
// into characters, every pattern of the table for each, and every speed
// factor v (the run's lengths times v are at the model's speed):
//
//   cost = E * sum over elements of (v * x / u - m)^2
//        + S * (characters - 1)
//        + min(P * (ln v)^2, C + Q * (ln v)^2)
//
// x an element's length [ms], m the model's length for what it is read as
// (a dot, a dash, the gap inside a character, or, where the run is cut,
// the letter gap) in units of u, the model's unit [ms]; E the weight of an
// element (1 / its spread squared, in units), S what cutting costs. The
// last term is what the speed costs: P holds the run close to the model's
// speed, as a sender's speed drifts slowly; or the sender has changed
// speed, which costs C once and Q as it goes further. So an uneven element
// cannot pull the speed far to fit a wrong reading, while a run keyed at a
// new speed is read at it. An element off by half a unit costs E / 4.
//
// For a given reading the best v has no closed form (the cost is in ln v)
// and is found by bisection on the derivative, for each term of the
// minimum. FitRun tries the readings that are best at a few speeds (the
// model's, what the run's own lengths suggest, a grid over the whole
// range), each then at its own best speed and the reading best there,
// until it comes to one already tried. The tests hold it to the least cost
// over every reading on many random runs.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "decoding/decoding_table.h"

namespace rivek {

// The lengths the decoder expects of each kind of element [ms], at the
// sender's speed and in the sender's proportions as last read.
struct TimingModel {
    double DotMs = 60;
    double DashMs = 180;
    double ElementGapMs = 60;  // between the elements of a character
    double LetterGapMs = 180;
    double WordGapMs = 420;

    // The unit [ms]: the mean of a dot and a gap inside a character, which
    // a fist's weight lengthens and shortens alike.
    double UnitMs() const { return (DotMs + ElementGapMs) / 2; }

    // Machine keying at `speedParis` [characters per minute, PARIS]: a
    // unit of 6000 / speed ms (1200 / wpm), a dash and a letter gap 3 units,
    // a word gap 7.
    static TimingModel AtSpeed(double speedParis);

    // Every length times `factor`.
    TimingModel Scaled(double factor) const;
};

// The weights of the cost (the header's E, S, P, C and Q). The default
// C, infinite, has the model's speed term alone.
struct FitWeights {
    double Element = 16;  // an element's spread of a quarter unit
    double Split = 4;
    double Speed = 1000;  // a spread of 3 % in the speed from one run to the next
    double SpeedChange = std::numeric_limits<double>::infinity();
    double NewSpeed = 4;
};

// One character of a reading: `Marks` marks from the run's mark
// `FirstMark`, read as `Pattern`.
struct RunCharacter {
    std::int32_t Pattern = 0;
    std::int32_t FirstMark = 0;
    std::int32_t Marks = 0;

    friend bool operator==(const RunCharacter&, const RunCharacter&) = default;
};

struct RunFit {
    std::vector<RunCharacter> Characters;  // in order, covering every mark
    double Scale = 1;                      // v; the run's unit is u / v
    double Cost = 0;
    bool SpeedChanged = false;  // the cost is the changed speed's, C + Q (ln v)^2
};

// The speed factors a run may be read at, around the model's.
inline constexpr double kMinScale = 0.2;
inline constexpr double kMaxScale = 5;

// The reading of least cost of `marksMs` and the gaps between them
// (`gapsMs`, one fewer; a run of no marks gives no characters). Every
// character is a pattern of `table`; when no cutting of the run fits the
// table (a table without single elements), the run is one character of
// Pattern 0, which reads as nothing.
RunFit FitRun(std::span<const double> marksMs, std::span<const double> gapsMs, const TimingModel& model,
              const DecodingTable& table, const FitWeights& weights);

// The cost of reading the run as `characters` (each a pattern of its
// count of marks), and the v that gives it.
struct ReadingCost {
    double Scale = 1;
    double Cost = 0;
    bool SpeedChanged = false;
};
ReadingCost CostOfReading(std::span<const double> marksMs, std::span<const double> gapsMs,
                          std::span<const RunCharacter> characters, const TimingModel& model,
                          const FitWeights& weights);

}  // namespace rivek
