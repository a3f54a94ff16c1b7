// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoding/run_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "morse/code_table.h"

namespace rivek {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The model's lengths in its own units.
struct Expected {
    double Unit;
    double Dot, Dash, ElementGap, LetterGap;
    explicit Expected(const TimingModel& model)
        : Unit(model.UnitMs()),
          Dot(model.DotMs / Unit),
          Dash(model.DashMs / Unit),
          ElementGap(model.ElementGapMs / Unit),
          LetterGap(model.LetterGapMs / Unit) {}
};

// The sums that give a reading's cost at any v:
//   cost(v) = A v^2 - 2 B v + C + Splits + P (ln v)^2
struct Sums {
    double A = 0, B = 0, C = 0, Splits = 0;
    void Add(double weight, double x, double expected) {
        A += weight * x * x;
        B += weight * x * expected;
        C += weight * expected * expected;
    }
};

// The cost of a reading at v, with one quadratic prior in ln v.
double CostAt(const Sums& sums, double constant, double weight, double v) {
    const double lnV = std::log(v);
    return sums.A * v * v - 2 * sums.B * v + sums.C + sums.Splits + constant + weight * lnV * lnV;
}

// The v of least cost in [kMinScale, kMaxScale] for one prior: the root of
//   cost'(v) / 2 = A v - B + W ln(v) / v,
// which rises with v below e and wherever A outweighs W / (8 v^2); the
// ends are compared too, for the rare reading where it does not.
ReadingCost BestScaleFor(const Sums& sums, double constant, double weight) {
    auto slope = [&](double v) { return sums.A * v - sums.B + weight * std::log(v) / v; };
    double low = kMinScale, high = kMaxScale;
    double v;
    if (slope(low) >= 0) {
        v = low;
    } else if (slope(high) <= 0) {
        v = high;
    } else {
        for (int i = 0; i < 60; ++i) {
            const double middle = 0.5 * (low + high);
            (slope(middle) < 0 ? low : high) = middle;
        }
        v = 0.5 * (low + high);
    }
    ReadingCost best{v, CostAt(sums, constant, weight, v)};
    for (const double end : {kMinScale, kMaxScale}) {
        const double cost = CostAt(sums, constant, weight, end);
        if (cost < best.Cost) best = {end, cost};
    }
    return best;
}

// The least cost of a reading over v: the smaller of the two priors' best.
ReadingCost BestScale(const Sums& sums, const FitWeights& weights) {
    ReadingCost best = BestScaleFor(sums, 0, weights.Speed);
    if (std::isfinite(weights.SpeedChange)) {
        ReadingCost changed = BestScaleFor(sums, weights.SpeedChange, weights.NewSpeed);
        changed.SpeedChanged = true;
        if (changed.Cost < best.Cost) best = changed;
    }
    return best;
}

bool IsDash(std::int32_t pattern, int element) {
    for (int i = 0; i < element; ++i) pattern /= 3;
    return pattern % 3 == 2;
}

Sums SumsOfReading(std::span<const double> marks, std::span<const double> gaps,
                   std::span<const RunCharacter> characters, const Expected& expected, const FitWeights& weights) {
    Sums sums;
    for (std::size_t c = 0; c < characters.size(); ++c) {
        const RunCharacter& character = characters[c];
        for (int t = 0; t < character.Marks; ++t) {
            const auto mark = static_cast<std::size_t>(character.FirstMark + t);
            const bool dash = IsDash(character.Pattern, t);
            sums.Add(weights.Element, marks[mark] / expected.Unit, dash ? expected.Dash : expected.Dot);
            if (mark + 1 < marks.size()) {
                const bool cut = t + 1 == character.Marks;
                sums.Add(weights.Element, gaps[mark] / expected.Unit, cut ? expected.LetterGap : expected.ElementGap);
                if (cut) sums.Splits += weights.Split;
            }
        }
    }
    return sums;
}

// The reading of least cost at a fixed v, by dynamic programming over
// where the run is cut: best[j] is the least cost of marks 0..j-1 read as
// whole characters. Empty when no cutting fits the table.
std::vector<RunCharacter> BestReadingAt(double v, std::span<const double> marks, std::span<const double> gaps,
                                        const Expected& expected, const DecodingTable& table,
                                        const FitWeights& weights) {
    const std::size_t n = marks.size();
    auto cost = [&](double length, double want) {
        const double d = v * length / expected.Unit - want;
        return weights.Element * d * d;
    };
    std::vector<double> dot(n), dash(n), inner(n, 0), cut(n, 0);
    for (std::size_t i = 0; i < n; ++i) {
        dot[i] = cost(marks[i], expected.Dot);
        dash[i] = cost(marks[i], expected.Dash);
        if (i + 1 < n) {
            inner[i] = cost(gaps[i], expected.ElementGap);
            cut[i] = cost(gaps[i], expected.LetterGap) + weights.Split;
        }
    }
    std::vector<double> best(n + 1, kInfinity);
    std::vector<RunCharacter> last(n + 1);
    best[0] = 0;
    for (std::size_t j = 1; j <= n; ++j) {
        for (int length = 1; length <= DecodingTable::kMaxElements && static_cast<std::size_t>(length) <= j;
             ++length) {
            const std::size_t i = j - static_cast<std::size_t>(length);
            if (best[i] == kInfinity) continue;
            double gapsCost = i > 0 ? cut[i - 1] : 0;
            for (std::size_t g = i; g + 1 < j; ++g) gapsCost += inner[g];
            // Each mark's nearer kind, when that is a pattern of the table;
            // else every pattern of the length.
            std::int32_t free = 0;
            double freeCost = 0;
            for (int t = length - 1; t >= 0; --t) {
                const std::size_t at = i + static_cast<std::size_t>(t);
                const bool isDash = dash[at] < dot[at];
                free = free * 3 + (isDash ? 2 : 1);
                freeCost += isDash ? dash[at] : dot[at];
            }
            std::int32_t pattern = 0;
            double marksCost = kInfinity;
            if (table.Character(free) != 0) {
                pattern = free;
                marksCost = freeCost;
            } else {
                for (const std::int32_t candidate : table.Patterns(length)) {
                    double sum = 0;
                    std::int32_t rest = candidate;
                    for (int t = 0; t < length; ++t, rest /= 3) {
                        const std::size_t at = i + static_cast<std::size_t>(t);
                        sum += rest % 3 == 2 ? dash[at] : dot[at];
                    }
                    if (sum < marksCost) {
                        marksCost = sum;
                        pattern = candidate;
                    }
                }
            }
            if (pattern == 0) continue;
            const double total = best[i] + gapsCost + marksCost;
            if (total < best[j]) {
                best[j] = total;
                last[j] = {pattern, static_cast<std::int32_t>(i), length};
            }
        }
    }
    std::vector<RunCharacter> reading;
    if (best[n] == kInfinity) return reading;
    for (std::size_t j = n; j > 0; j -= static_cast<std::size_t>(last[j].Marks)) reading.push_back(last[j]);
    std::reverse(reading.begin(), reading.end());
    return reading;
}

double Median(std::vector<double> values) {
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(middle), values.end());
    return values[middle];
}

}  // namespace

TimingModel TimingModel::AtSpeed(double speedParis) {
    const double unit = 6000.0 / speedParis;
    return {unit, 3 * unit, unit, 3 * unit, 7 * unit};
}

TimingModel TimingModel::Scaled(double factor) const {
    return {DotMs * factor, DashMs * factor, ElementGapMs * factor, LetterGapMs * factor, WordGapMs * factor};
}

ReadingCost CostOfReading(std::span<const double> marksMs, std::span<const double> gapsMs,
                          std::span<const RunCharacter> characters, const TimingModel& model,
                          const FitWeights& weights) {
    const Expected expected(model);
    return BestScale(SumsOfReading(marksMs, gapsMs, characters, expected, weights), weights);
}

RunFit FitRun(std::span<const double> marksMs, std::span<const double> gapsMs, const TimingModel& model,
              const DecodingTable& table, const FitWeights& weights) {
    RunFit fit;
    if (marksMs.empty()) return fit;
    const Expected expected(model);

    // Where to start: the model's speed, the speeds at which the run's own
    // lengths would be what they most likely are (its gaps all inside one
    // character; its shortest mark a dot or a dash; its longest a dash or
    // a dot), and a grid over every speed, finer near the model's, so
    // that a reading best only between two starts is still reached.
    const auto [shortest, longest] = std::minmax_element(marksMs.begin(), marksMs.end());
    std::vector<double> starts = {1};
    auto addStart = [&](double want, double length) {
        if (length > 0) starts.push_back(std::clamp(want * expected.Unit / length, kMinScale, kMaxScale));
    };
    if (!gapsMs.empty()) addStart(expected.ElementGap, Median({gapsMs.begin(), gapsMs.end()}));
    addStart(expected.Dot, *shortest);
    addStart(expected.Dash, *shortest);
    addStart(expected.Dot, *longest);
    addStart(expected.Dash, *longest);
    constexpr int kGrid = 32;
    for (int i = 0; i < kGrid; ++i) {
        starts.push_back(kMinScale * std::pow(kMaxScale / kMinScale, static_cast<double>(i) / (kGrid - 1)));
    }
    for (int i = -6; i <= 6; ++i) starts.push_back(std::exp(0.025 * i));

    fit.Cost = kInfinity;
    std::vector<std::vector<RunCharacter>> tried;
    for (const double start : starts) {
        double v = start;
        // Each round's reading is the best at the last v, and v the best for
        // that reading, so the cost never rises; it stops at a reading
        // already tried.
        for (int round = 0; round < 12; ++round) {
            std::vector<RunCharacter> reading = BestReadingAt(v, marksMs, gapsMs, expected, table, weights);
            if (reading.empty() || std::find(tried.begin(), tried.end(), reading) != tried.end()) break;
            const ReadingCost best = BestScale(SumsOfReading(marksMs, gapsMs, reading, expected, weights), weights);
            v = best.Scale;
            if (best.Cost < fit.Cost) fit = {reading, v, best.Cost, best.SpeedChanged};
            tried.push_back(std::move(reading));
        }
    }
    if (!fit.Characters.empty()) return fit;

    // No cutting fits the table: the run is one character that reads as
    // nothing.
    const RunCharacter whole{0, 0, static_cast<std::int32_t>(marksMs.size())};
    const ReadingCost cost = CostOfReading(marksMs, gapsMs, std::span(&whole, 1), model, weights);
    return {{whole}, cost.Scale, cost.Cost, cost.SpeedChanged};
}

}  // namespace rivek
