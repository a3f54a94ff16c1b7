// SPDX-License-Identifier: GPL-3.0-or-later
// What the tests of the kinds of material share: their data files, the
// tables with and without the extended signs, and a draw that counts.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "material/material_kinds.h"
#include "morse/code_table.h"
#include "morse/signs.h"

namespace rivek::testing {

// The data files in the source tree.
inline std::string MaterialData() { return RIVEK_MATERIAL_DATA_DIR; }

inline CodeTable Table(bool extendedSigns) {
    CodeTable table;
    ResetCodeTable(table);
    SetExtendedSigns(table, extendedSigns);
    return table;
}

// A material made by `kind`, failing the test when it cannot be.
inline std::unique_ptr<Material> MadeBy(const MaterialKind& kind, std::string_view choice,
                                        std::string_view position = {}) {
    MaterialMade made = kind.Make(choice, position, {});
    EXPECT_EQ(made.Problem, MaterialProblem::None) << choice;
    EXPECT_NE(made.Made, nullptr) << choice;
    return std::move(made.Made);
}

inline MaterialProblem ProblemOf(const MaterialKind& kind, std::string_view choice, std::string_view position = {}) {
    const MaterialMade made = kind.Make(choice, position, {});
    return made.Made ? MaterialProblem::None : made.Problem;
}

// The words of a text, split at its spaces.
inline std::vector<std::string> SpaceSplit(std::string_view text) {
    std::vector<std::string> words;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        words.emplace_back(text.substr(at, space - at));
        at = space + 1;
    }
    return words;
}

// Whether every character of `text` has a code in `table` (the space
// excepted).
inline bool Sounds(std::string_view text, const CodeTable& table) {
    for (const char c : text) {
        if (c != ' ' && table[static_cast<unsigned char>(c)] == 0) return false;
    }
    return true;
}

}  // namespace rivek::testing
