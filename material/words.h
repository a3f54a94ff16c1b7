// SPDX-License-Identifier: GPL-3.0-or-later
// Words: the commonest English words, or the abbreviations and Q-codes of
// CW contacts, drawn as items (material/item_draw.h), the Koch lesson's
// filter included. Sent as words, with the word gap between them.
//
//   words:100            the 100 commonest English words (also words:)
//   words:500            the 500 commonest
//   words:1000           the 1000 commonest
//   words:abbreviations  73, TNX, FB, QTH, QRZ? ... and the prosigns
//
// The lists are the data files english-words.txt and cw-abbreviations.txt
// (material/material_data.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "material/item_draw.h"
#include "material/material.h"
#include "material/material_kind.h"

namespace rivek {

inline constexpr std::string_view kWordsKind = "words";

// The Koch lesson picks its words.
class Words final : public ItemListMaterial {
public:
    Words(std::string_view choice, std::shared_ptr<const ItemList> items)
        : ItemListMaterial(kWordsKind, choice, std::move(items), true) {}
    // Shares the list: nothing is read again.
    std::unique_ptr<Material> Copy() const override { return std::make_unique<Words>(*this); }
};

// The kind "words", reading its lists from `dataFolder`. A choice other
// than those above is BadChoice; a list that cannot be read is Unreadable.
MaterialKind WordsKind(std::string dataFolder);

}  // namespace rivek
