// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/material_id.h"

namespace rivek {

std::string MaterialId::Text() const { return Kind + ':' + Choice; }

MaterialId MaterialId::FromText(std::string_view text) {
    const std::size_t colon = text.find(':');
    // Without a colon the whole text is the kind, so "groups" reads as {"groups", ""}.
    if (colon == std::string_view::npos) return {std::string(text), {}};
    // Only the first colon splits, so "groups:A:B" gives the choice "A:B", which Text() writes
    // back unchanged.
    return {std::string(text.substr(0, colon)), std::string(text.substr(colon + 1))};
}

MaterialId RandomGroupsId(std::string_view pool) { return {std::string(kRandomGroupsKind), std::string(pool)}; }

}  // namespace rivek
