// SPDX-License-Identifier: GPL-3.0-or-later
// Practice material named for the user, from its identity as the history
// keeps it (history/material_id.h).
#pragma once

#include <QString>

#include <string_view>
#include <vector>

#include "drill/example_sets.h"
#include "history/material_id.h"
#include "material/material_kinds.h"

namespace rivek {

// A set's name for the user: "Koch lesson 5" (translated in the context of
// Practice › Character Set, rivek::CharacterSetMenu, whose items show it),
// else its name with a capital first letter ("Digits").
QString SetTitle(std::string_view name);

// The design's pool, the letters A to Z, drawn from when there is no
// "Rivek.dat"; Practice › Character Set's first item writes it.
inline constexpr std::string_view kLettersPool = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Random groups of the letters A to Z by the material's own title ("Random
// Groups"), from another shipped set's pool by the set's title ("Koch
// lesson 5", "Digits"), from another pool by its characters (the first 23
// and "…" when longer than 24), from no pool as "(empty pool)"; another
// kind of `kinds` by its title and the tags of the options its choice
// picks ("Words 500", "QSO Contest 5NN"), translated (context
// "Material"); a kind not among them (a newer Rivek's history) by its
// identity.
QString MaterialName(std::string_view identity, const std::vector<ExampleSet>& sets, const MaterialKinds& kinds);
// The same for an identity already read; a kind not among them by its
// text (MaterialId::Text).
QString MaterialName(const MaterialId& id, const std::vector<ExampleSet>& sets, const MaterialKinds& kinds);

}  // namespace rivek
