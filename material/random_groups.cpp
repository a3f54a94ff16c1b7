// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/random_groups.h"

#include <algorithm>
#include <span>

#include "platform/upper_case.h"

namespace rivek {
namespace {

std::span<const unsigned char> Entries(std::string_view pool) {
    return {reinterpret_cast<const unsigned char*>(pool.data()), pool.size()};
}

}  // namespace

RandomGroups::RandomGroups(std::string_view pool) : id_(RandomGroupsId(pool.substr(0, kMaxPoolEntries))) {}

std::string RandomGroups::Next(RandomSource& random, const DrawRequest& request) {
    if (request.Weak == nullptr) return DrawGroup(Pool(), random, request.Count);
    const WeightedDraw weights(WeakCharacterWeights(Entries(Pool()), *request.Weak));
    return DrawWeightedGroup(Pool(), weights, random, request.Count);
}

MaterialKind RandomGroupsKind() {
    return {std::string(kRandomGroupsKind), "Random Groups",
            [](std::string_view choice, std::string_view, MaterialProblem& problem) -> std::unique_ptr<Material> {
                if (choice.size() > kMaxPoolEntries) {
                    problem = MaterialProblem::BadChoice;
                    return nullptr;
                }
                return std::make_unique<RandomGroups>(choice);
            }};
}

std::string DrawGroup(std::string_view pool, RandomSource& random, std::int32_t length) {
    std::string group;
    const auto entries = static_cast<std::int32_t>(pool.size());
    if (entries > 0) {
        for (std::int32_t i = 0; i < length; ++i) {
            const std::int32_t k = random.Draw(entries);
            group.push_back(pool[static_cast<std::size_t>(k)]);
        }
    }
    // The pool holds upper case already; the group is upper-cased all the
    // same, as a trial's group always was.
    UpperCaseInPlace(group);
    return group;
}

std::string DrawWeightedGroup(std::string_view pool, const WeightedDraw& weights, RandomSource& random,
                              std::int32_t length) {
    std::string group;
    const auto entries = static_cast<std::int32_t>(pool.size());
    if (entries > 0) {
        for (std::int32_t i = 0; i < length; ++i) {
            // Weights made for another pool never reach past this one.
            const std::int32_t k = std::min(weights.Draw(random), entries - 1);
            group.push_back(pool[static_cast<std::size_t>(k)]);
        }
    }
    UpperCaseInPlace(group);
    return group;
}

}  // namespace rivek
