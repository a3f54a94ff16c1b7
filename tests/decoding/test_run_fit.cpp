// SPDX-License-Identifier: GPL-3.0-or-later
// A run's reading, held to the least cost over every reading tried one by
// one: every cutting of the run into characters and every pattern of the
// table for each, each at its own best speed.
#include "decoding/run_fit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "morse/pattern.h"

namespace rivek {
namespace {

// The least cost over every reading of the run, tried one by one.
ReadingCost LeastCostOfEveryReading(const std::vector<double>& marks, const std::vector<double>& gaps,
                                    const TimingModel& model, const DecodingTable& table,
                                    const FitWeights& weights) {
    ReadingCost best{1, std::numeric_limits<double>::infinity()};
    std::vector<RunCharacter> reading;
    const std::function<void(int)> extend = [&](int from) {
        const int n = static_cast<int>(marks.size());
        if (from == n) {
            const ReadingCost cost = CostOfReading(marks, gaps, reading, model, weights);
            if (cost.Cost < best.Cost) best = cost;
            return;
        }
        for (int length = 1; length <= DecodingTable::kMaxElements && from + length <= n; ++length) {
            for (const std::int32_t pattern : table.Patterns(length)) {
                reading.push_back({pattern, from, length});
                extend(from + length);
                reading.pop_back();
            }
        }
    };
    extend(0);
    return best;
}

// Runs keyed from one to three random characters of the table, with a
// random spread, dash weight and speed off the model's, the gaps between
// the characters now letter gaps, now as short as a learner's.
TEST(RunFitTest, FindsTheLeastCostOfEveryReading) {
    const DecodingTable table = FullDecodingTable(CodeScript::Latin);
    std::mt19937 random(1);
    std::uniform_real_distribution<double> uniform(0, 1);
    std::normal_distribution<double> normal(0, 1);
    int runs = 0;
    for (int trial = 0; trial < 300; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const double unit = 6000.0 / (40 + 160 * uniform(random));
        TimingModel model = TimingModel::AtSpeed(6000.0 / unit);
        model.DashMs *= 0.85 + 0.3 * uniform(random);
        model.LetterGapMs *= 0.7 + 0.4 * uniform(random);
        const double keyedUnit = unit * (0.6 + 0.8 * uniform(random));
        const double spread = 0.35 * uniform(random);
        const double dash = 2.5 + uniform(random);
        std::vector<double> marks, gaps;
        const int characters = 1 + static_cast<int>(random() % 3);
        for (int c = 0; c < characters; ++c) {
            const int length = 1 + static_cast<int>(random() % 4);
            const auto patterns = table.Patterns(length);
            std::int32_t pattern = patterns[random() % patterns.size()];
            if (c > 0) gaps.push_back(keyedUnit * std::max(0.2, (uniform(random) < 0.5 ? 3 : 1.7) + spread * normal(random)));
            for (int t = 0; t < length; ++t, pattern /= 3) {
                if (t > 0) gaps.push_back(keyedUnit * std::max(0.2, 1 + spread * normal(random)));
                marks.push_back(keyedUnit * std::max(0.2, (pattern % 3 == 2 ? dash : 1) + spread * normal(random)));
            }
        }
        if (marks.size() > 8) continue;
        ++runs;
        const FitWeights weights = trial % 3 == 0   ? FitWeights{16, 4, 1}
                                   : trial % 3 == 1 ? FitWeights{16, 4, 400, 20, 4}
                                                    : FitWeights{};
        const RunFit fit = FitRun(marks, gaps, model, table, weights);
        const ReadingCost least = LeastCostOfEveryReading(marks, gaps, model, table, weights);
        EXPECT_NEAR(fit.Cost, least.Cost, 1e-9 * std::max(1.0, least.Cost));
        // The reading found costs what it is said to.
        const ReadingCost own = CostOfReading(marks, gaps, fit.Characters, model, weights);
        EXPECT_NEAR(own.Cost, fit.Cost, 1e-9 * std::max(1.0, fit.Cost));
        EXPECT_NEAR(own.Scale, fit.Scale, 1e-9);
        int covered = 0;
        for (const RunCharacter& character : fit.Characters) {
            EXPECT_EQ(character.FirstMark, covered);
            EXPECT_NE(table.Character(character.Pattern), 0);
            covered += character.Marks;
        }
        EXPECT_EQ(covered, static_cast<int>(marks.size()));
    }
    EXPECT_GT(runs, 200);
}

TEST(RunFitTest, ReadsAnEvenRunAtItsOwnSpeedWhenThatIsAGuess) {
    // C at 12 wpm (a unit of 100 ms) read by a model at 20 wpm that weighs
    // its speed lightly: the gaps inside say the unit.
    const DecodingTable table = FullDecodingTable(CodeScript::Latin);
    const std::vector<double> marks = {300, 100, 300, 100};
    const std::vector<double> gaps = {100, 100, 100};
    const RunFit fit = FitRun(marks, gaps, TimingModel::AtSpeed(100), table, {16, 4, 1});
    ASSERT_EQ(fit.Characters.size(), 1u);
    EXPECT_EQ(fit.Characters[0].Pattern, Pattern("-.-."));
    EXPECT_NEAR(fit.Scale, 0.6, 0.01);
    EXPECT_LT(fit.Cost, 1);
}

TEST(RunFitTest, CutsARunWhereALetterGapFits) {
    // A N keyed with a letter gap of two units: ".-" and "-." rather than P.
    const DecodingTable table = FullDecodingTable(CodeScript::Latin);
    TimingModel learner = TimingModel::AtSpeed(100);
    learner.LetterGapMs = 120;
    const std::vector<double> marks = {60, 180, 180, 60};
    const std::vector<double> gaps = {60, 120, 60};
    const RunFit fit = FitRun(marks, gaps, learner, table, FitWeights{});
    ASSERT_EQ(fit.Characters.size(), 2u);
    EXPECT_EQ(fit.Characters[0].Pattern, Pattern(".-"));
    EXPECT_EQ(fit.Characters[1].Pattern, Pattern("-."));
    // The same run at the usual letter gap of three units is P.
    const RunFit usual = FitRun(marks, gaps, TimingModel::AtSpeed(100), table, FitWeights{});
    ASSERT_EQ(usual.Characters.size(), 1u);
    EXPECT_EQ(usual.Characters[0].Pattern, Pattern(".--."));
}

TEST(RunFitTest, ARunNoTableFitsIsOneCharacterOfNothing) {
    CodeTable empty;
    const DecodingTable table(empty, CodeScript::Latin);
    const std::vector<double> marks = {60, 60};
    const std::vector<double> gaps = {60};
    const RunFit fit = FitRun(marks, gaps, TimingModel::AtSpeed(100), table, FitWeights{});
    ASSERT_EQ(fit.Characters.size(), 1u);
    EXPECT_EQ(fit.Characters[0].Pattern, 0);
    EXPECT_EQ(fit.Characters[0].Marks, 2);
    EXPECT_TRUE(FitRun({}, {}, TimingModel::AtSpeed(100), table, FitWeights{}).Characters.empty());
}

}  // namespace
}  // namespace rivek
