// SPDX-License-Identifier: GPL-3.0-or-later
// Practise My Confusions: the pairs of characters the learner confuses
// most, from the statistics' confusions (a sent character taken for a
// typed one). A pair counts both ways: K taken for R and R taken for K are
// the pair K/R. Random groups mix the pairs' characters into their draw
// (DrawConfusionGroup, material/random_groups.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "history/statistics.h"

namespace rivek {

// How many pairs are practised: the most frequent.
inline constexpr std::size_t kConfusionPairsPractised = 5;

struct ConfusionPair {
    std::string First;   // the lower of the two in byte order
    std::string Second;
    std::int64_t Times = 0;  // confused either way
    friend bool operator==(const ConfusionPair&, const ConfusionPair&) = default;
};

// The `count` most frequent pairs of `confusions`, most frequent first;
// among equals by their characters' bytes. A confusion of a character with
// itself, or one never counted, makes no pair.
std::vector<ConfusionPair> MostConfusedPairs(const std::vector<Confusion>& confusions,
                                             std::size_t count = kConfusionPairsPractised);

}  // namespace rivek
