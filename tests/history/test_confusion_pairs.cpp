// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/confusion_pairs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rivek {
namespace {

TEST(ConfusionPairsTest, APairCountsBothWaysAndTheMostFrequentComeFirst) {
    struct Row {
        const char* name;
        std::vector<Confusion> confusions;
        std::size_t count;
        std::vector<ConfusionPair> expected;
    };
    // Each row expects both directions merged into one pair with the smaller character first (S,H
    // becomes H,S), the result cut to the count, equal counts ordered by their characters,
    // self-confusions and counts of zero or below dropped, and INT64_MAX plus 5 held at INT64_MAX.
    const Row rows[] = {
        {"none", {}, 5, {}},
        {"both ways make one pair", {{"K", "R", 3}, {"R", "K", 4}, {"S", "H", 6}}, 5,
         {{"K", "R", 7}, {"H", "S", 6}}},
        {"only the most frequent", {{"A", "B", 1}, {"C", "D", 5}, {"E", "F", 3}}, 2,
         {{"C", "D", 5}, {"E", "F", 3}}},
        {"equals by their characters", {{"U", "V", 2}, {"4", "V", 2}}, 5, {{"4", "V", 2}, {"U", "V", 2}}},
        {"nothing from itself or from no times", {{"E", "E", 9}, {"T", "M", 0}, {"T", "N", -2}}, 5, {}},
        {"counts that overflow saturate", {{"K", "R", INT64_MAX}, {"R", "K", 5}}, 5, {{"K", "R", INT64_MAX}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Whole vectors are compared, so order as well as content must match; the trace above
        // names the failing row.
        EXPECT_EQ(MostConfusedPairs(row.confusions, row.count), row.expected);
    }
}

}  // namespace
}  // namespace rivek
