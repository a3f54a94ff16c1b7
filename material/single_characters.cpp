// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/single_characters.h"

#include <memory>
#include <span>

#include "material/random_groups.h"

namespace rivek {

// The pool is cut to kMaxPoolEntries bytes and kept as the identity's choice. An empty pool leaves
// the choice empty, and Next then draws from each request's pool instead.
SingleCharacters::SingleCharacters(std::string_view pool)
    : id_{std::string(kSingleCharactersKind), std::string(pool.substr(0, kMaxPoolEntries))} {}

std::string SingleCharacters::Next(RandomSource& random, const DrawRequest& request) {
    // The request's pool is cut to the same kMaxPoolEntries bytes as a chosen one.
    const std::string_view pool = id_.Choice.empty() ? request.Pool.substr(0, kMaxPoolEntries) : id_.Choice;
    // A group of one, drawn as random groups draw each of their characters,
    // so that a seed gives the same characters as groups of one.
    if (request.Weak == nullptr) return DrawGroup(pool, random, 1);
    // The pool's bytes are viewed as unsigned so that WeakCharacterWeights can weigh each entry
    // against the recent errors in *request.Weak.
    const std::span<const unsigned char> entries(reinterpret_cast<const unsigned char*>(pool.data()), pool.size());
    const WeightedDraw weights(WeakCharacterWeights(entries, *request.Weak));
    return DrawWeightedGroup(pool, weights, random, 1);
}

MaterialKind SingleCharactersKind() {
    MaterialKind kind{std::string(kSingleCharactersKind), RIVEK_TEXT("Material", "Single Characters"),
            [](std::string_view choice, std::string_view, const JobControl&) -> MaterialMade {
                // A choice that is too long is refused here, where the constructor would only cut
                // it. The position argument is not used.
                if (choice.size() > kMaxPoolEntries) return {MaterialProblem::BadChoice};
                return {std::make_unique<SingleCharacters>(choice)};
            }};
    kind.Description =
        RIVEK_TEXT("Material", "One character at a time, answered by its key alone, without Enter.");
    kind.ToolForm = "single";
    kind.ToolHelp = "Single Characters, the drill of instant\n"
                    "recognition: one character of those above\n"
                    "a group, each followed by the pause to type\n"
                    "it in (--pause; --length does not apply)";
    return kind;
}

}  // namespace rivek
