// SPDX-License-Identifier: GPL-3.0-or-later
// Random groups from the character pool, the design's practice material:
// each character of a group drawn from the pool's entries. The one rule
// behind every trial's group and every group of practice audio, so that
// the same seed gives the same groups in both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "history/weak_characters.h"
#include "material/material.h"
#include "material/material_kind.h"
#include "platform/random_source.h"

namespace rivek {

// The most entries a pool holds, as the character-set file's pool does.
inline constexpr std::size_t kMaxPoolEntries = 2048;

// Groups drawn from a pool: the pool's entries in order, code page 932,
// repeats included (a character that stands m times is drawn m times as
// often). Next draws a group of request.Count characters: with DrawGroup,
// or with weights from request.Weak when it is set (DrawWeightedGroup);
// with request.Confusions set, mixed with their pairs (DrawConfusionGroup).
class RandomGroups final : public Material {
public:
    // At most kMaxPoolEntries entries; the rest is passed over.
    explicit RandomGroups(std::string_view pool);

    const MaterialId& Id() const override { return id_; }
    std::string Next(RandomSource& random, const DrawRequest& request) override;
    // The entries drawn from, the identity's choice.
    const std::string& Pool() const { return id_.Choice; }

private:
    MaterialId id_;
};

// The kind "groups" (kRandomGroupsKind, RandomGroupsId in
// history/material_id.h): the choice is the pool; one of more than
// kMaxPoolEntries bytes is no choice (BadChoice).
MaterialKind RandomGroupsKind();

// `length` characters (none for a length below 1), each drawn uniformly
// from the pool's entries with one Draw(entries) of `random`, in order;
// then the group is upper-cased. An empty pool gives an empty group and
// draws nothing.
std::string DrawGroup(std::string_view pool, RandomSource& random, std::int32_t length);

// The same with weights: each character is the pool entry that one
// `weights`.Draw(random) gives, `weights` made for this pool's entries
// (WeakCharacterWeights). An empty pool gives an empty group.
std::string DrawWeightedGroup(std::string_view pool, const WeightedDraw& weights, RandomSource& random,
                              std::int32_t length);

// Practise My Confusions: of every 3 characters, 2 on average come from
// the pairs the learner confuses most.
inline constexpr std::int32_t kConfusionShareOf3 = 2;

// `length` characters (none for a length below 1), each drawn so: with
// random.Draw(3) < kConfusionShareOf3, one of the two characters of a pair
// of `pairs` (the pair with Draw(pairs), then the character with Draw(2));
// otherwise the pool's entry, with `weights` (made for this pool) when
// given, else uniformly with Draw(entries). An empty pool leaves every
// character to the pairs; no pairs is DrawGroup or DrawWeightedGroup.
// Then the group is upper-cased.
std::string DrawConfusionGroup(std::string_view pool, const WeightedDraw* weights,
                               const std::vector<ConfusionPair>& pairs, RandomSource& random, std::int32_t length);

}  // namespace rivek
