// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/random_groups.h"

#include <algorithm>
#include <span>

#include "platform/upper_case.h"

namespace rivek {
namespace {

// Views the bytes as unsigned, so entries of 0x80 and up, such as code page 932 kana, stay in 0 to
// 255 for WeakCharacterWeights.
std::span<const unsigned char> Entries(std::string_view pool) {
    return {reinterpret_cast<const unsigned char*>(pool.data()), pool.size()};
}

}  // namespace

// The pool is cut to kMaxPoolEntries before it becomes the identity, so Pool() never exceeds it;
// RandomGroupsKind refuses longer choices before this.
RandomGroups::RandomGroups(std::string_view pool) : id_(RandomGroupsId(pool.substr(0, kMaxPoolEntries))) {}

std::string RandomGroups::Next(RandomSource& random, const DrawRequest& request) {
    // A null or empty confusion list both mean no confusions.
    const bool confusions = request.Confusions != nullptr && !request.Confusions->empty();
    if (request.Weak == nullptr) {
        return confusions ? DrawConfusionGroup(Pool(), nullptr, *request.Confusions, random, request.Count)
                          : DrawGroup(Pool(), random, request.Count);
    }
    // Weights are rebuilt from the pool and the weak characters on each call, so they are made for
    // this pool's entries.
    const WeightedDraw weights(WeakCharacterWeights(Entries(Pool()), *request.Weak));
    return confusions ? DrawConfusionGroup(Pool(), &weights, *request.Confusions, random, request.Count)
                      : DrawWeightedGroup(Pool(), weights, random, request.Count);
}

MaterialKind RandomGroupsKind() {
    MaterialKind kind{std::string(kRandomGroupsKind), RIVEK_TEXT("Material", "Random Groups"),
            [](std::string_view choice, std::string_view, const JobControl&) -> MaterialMade {
                if (choice.size() > kMaxPoolEntries) return {MaterialProblem::BadChoice};
                return {std::make_unique<RandomGroups>(choice)};
            }};
    kind.Description = RIVEK_TEXT("Material", "Random groups of the character set's characters.");
    kind.ToolForm = "groups";
    kind.ToolHelp = "random groups of the characters above";
    return kind;
}

std::string DrawGroup(std::string_view pool, RandomSource& random, std::int32_t length) {
    std::string group;
    const auto entries = static_cast<std::int32_t>(pool.size());
    // An empty pool, or a length of 0 or below, makes no draws, leaving the random stream as it
    // was.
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

std::string DrawConfusionGroup(std::string_view pool, const WeightedDraw* weights,
                               const std::vector<ConfusionPair>& pairs, RandomSource& random, std::int32_t length) {
    if (pairs.empty()) {
        return weights != nullptr ? DrawWeightedGroup(pool, *weights, random, length) : DrawGroup(pool, random, length);
    }
    std::string group;
    const auto entries = static_cast<std::int32_t>(pool.size());
    const auto pairCount = static_cast<std::int32_t>(pairs.size());
    for (std::int32_t i = 0; i < length; ++i) {
        // Per character the draws are Draw(3), skipped for an empty pool by the ||, then either
        // Draw(pairs) and Draw(2) when it gives 0 or 1, or one pool draw when it gives 2.
        if (entries == 0 || random.Draw(3) < kConfusionShareOf3) {
            const ConfusionPair& pair = pairs[static_cast<std::size_t>(random.Draw(pairCount))];
            group += random.Draw(2) == 0 ? pair.First : pair.Second;
        } else if (weights != nullptr) {
            group.push_back(pool[static_cast<std::size_t>(std::min(weights->Draw(random), entries - 1))]);
        } else {
            group.push_back(pool[static_cast<std::size_t>(random.Draw(entries))]);
        }
    }
    // Upper-casing comes after the mixing, so the pairs' characters come out in upper case too.
    UpperCaseInPlace(group);
    return group;
}

}  // namespace rivek
