// SPDX-License-Identifier: GPL-3.0-or-later
#include "drill/group_draw.h"

#include <algorithm>
#include <cstddef>

#include "platform/upper_case.h"

namespace rivek {

std::string DrawGroup(const CharPool& pool, RandomSource& random, std::int32_t length) {
    std::string group;
    if (pool.PoolLength > 0) {
        for (std::int32_t i = 0; i < length; ++i) {
            const std::int32_t k = random.Draw(pool.PoolLength);
            group.push_back(static_cast<char>(pool.CharPool[static_cast<std::size_t>(k)]));
        }
    }
    // The pool holds upper case already; the group is upper-cased all the
    // same, as a trial's group always was.
    UpperCaseInPlace(group);
    return group;
}

std::string DrawWeightedGroup(const CharPool& pool, const WeightedDraw& weights, RandomSource& random,
                              std::int32_t length) {
    std::string group;
    if (pool.PoolLength > 0) {
        for (std::int32_t i = 0; i < length; ++i) {
            // Weights made for another pool never reach past this one.
            const std::int32_t k = std::min(weights.Draw(random), pool.PoolLength - 1);
            group.push_back(static_cast<char>(pool.CharPool[static_cast<std::size_t>(k)]));
        }
    }
    UpperCaseInPlace(group);
    return group;
}

}  // namespace rivek
