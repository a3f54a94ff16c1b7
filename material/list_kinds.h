// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of material that are items drawn from a word list, each one
// row of a table (list_kinds.cpp): its key, its texts, and its lists, each
// a data file (material/material_data.h) or its first lines. A new such
// kind is its row and its data file (docs/developers.md, "Adding a kind of
// material"); it needs no class of its own.
//
// A kind with one list has no options: its choice is empty. A kind with
// several has them as one radio group, the first the default; its empty
// choice is the first list's, and its material's identity names the list
// ("words:100"). Each list is read when a material is made of it, an entry
// a line (text_items.h: ItemsOfEntries), and drawn as items
// (material/item_draw.h), sent as words with the word gap between them.
//
//   words:100            the 100 commonest English words (also words:)
//   words:500            the 500 commonest
//   words:1000           the 1000 commonest
//   words:abbreviations  73, TNX, FB, QTH, QRZ? ... and the prosigns
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "material/item_draw.h"
#include "material/material.h"
#include "material/material_kind.h"
#include "settings/translatable_text.h"

namespace rivek {

// One list of a kind: the option that picks it (its part of the choice,
// its menu item's title, its tag; for a kind of one list, only its Part,
// empty), and where its items are.
struct WordList {
    MaterialOption Option{};
    std::string_view File{};  // in the data folder: "english-words.txt"
    std::size_t Lines = 0;    // the file's first entries; 0: all of them
};

struct ListKindRow {
    std::string_view Key{};           // "words"
    TranslatableText Title{};         // RIVEK_TEXT("Material", "Words")
    TranslatableText Description{};   // what it sends (MaterialKind::Description)
    std::string_view ToolForm{};      // "words[:LIST]" (MaterialKind::ToolForm)
    std::string_view ToolHelp{};      // rivek-tool's words, a '\n' a line
    bool KeepsToLessons = false;      // whether a Koch lesson picks its items
    TranslatableText OptionsTitle{};  // the menu of its lists; none for one list
    std::vector<WordList> Lists{};    // the first is the default
};

// The list kinds, in the order Practice > Material lists them.
const std::vector<ListKindRow>& ListKindRows();

// The kind of `row`, reading its lists from `dataFolder`. A choice that
// names none of its lists is BadChoice; a list that cannot be read, or
// holds no entry, is Unreadable.
MaterialKind ListKind(const ListKindRow& row, std::string dataFolder);
// The kind of the row of `key`; a kind without a Make when there is none.
MaterialKind ListKind(std::string_view key, std::string dataFolder);

// A material of one list.
class ListMaterial final : public ItemListMaterial {
public:
    ListMaterial(std::string_view kind, std::string_view choice, std::shared_ptr<const ItemList> items,
                 bool keepsToLessons)
        : ItemListMaterial(kind, choice, std::move(items), keepsToLessons) {}
    // Shares the list: nothing is read again.
    std::unique_ptr<Material> Copy() const override { return std::make_unique<ListMaterial>(*this); }
};

}  // namespace rivek
