// SPDX-License-Identifier: GPL-3.0-or-later
// Wabun: common Japanese words, or the phrases of a CW contact in
// Japanese, in half-width katakana for the kana code, drawn as items
// (material/item_draw.h), weak characters included. A voiced or
// semi-voiced kana is the kana and its mark after it (ｶﾞ, ﾊﾟ), so that a
// mark never stands alone at the start of an item, nor after a kana that
// takes no mark. Sent as words, with the word gap between them.
//
//   wabun:words     common words (also wabun:)
//   wabun:phrases   phrases of a contact: ﾖﾋﾞﾀﾞｼ ｱﾘｶﾞﾄｳ
//
// The Koch lessons are of Latin characters, so no lesson picks the kana.
// The data file is wabun.txt (material/material_data.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "material/item_draw.h"
#include "material/material.h"
#include "material/material_kind.h"

namespace rivek {

inline constexpr std::string_view kWabunKind = "wabun";

// Whether a kana text (code page 932) has its marks where they belong:
// ﾞ only after ｳ, ｶ to ﾄ and ﾊ to ﾎ; ﾟ only after ﾊ to ﾎ; never first.
bool MarksInPlace(std::string_view kana);

// No Koch lesson picks the kana.
class Wabun final : public ItemListMaterial {
public:
    Wabun(std::string_view choice, std::shared_ptr<const ItemList> items)
        : ItemListMaterial(kWabunKind, choice, std::move(items), false) {}
    // Shares the list: nothing is read again.
    std::unique_ptr<Material> Copy() const override { return std::make_unique<Wabun>(*this); }
};

// The kind "wabun", reading wabun.txt from `dataFolder`; an entry that is
// not kana with its marks in place is passed over. A choice other than
// those above is BadChoice; a file without the choice's section is
// Unreadable.
MaterialKind WabunKind(std::string dataFolder);

}  // namespace rivek
