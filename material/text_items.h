// SPDX-License-Identifier: GPL-3.0-or-later
// From the UTF-8 of a data file or a text file to the core's text: code
// page 932, upper case, prosigns as their characters (morse/signs.h), and
// to what a table can sound.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "material/item_draw.h"

namespace rivek {

// Text from a file as the core's text: full-width kana (hiragana too) and
// letters folded to half-width (platform/half_width.h), converted to code
// page 932, the small kana written as the full-size ones (the kana code
// sends a small tsu as ﾂ; ｨ and ｪ stay, they carry wi and we), "<AR>" and
// the like read as prosigns, upper-cased. A character code page 932 lacks
// becomes `replacement`; nullopt instead when the replacement is empty.
std::optional<std::string> CoreTextOf(std::string_view utf8, std::string_view replacement = {});

// One entry of a data file as an item: CoreTextOf it, runs of spaces made
// one. nullopt when the entry holds a character code page 932 lacks, or
// nothing is left.
std::optional<std::string> ItemOfEntry(std::string_view utf8);

// The items of a file's entries, in order; an entry ItemOfEntry refuses is
// passed over.
std::shared_ptr<const ItemList> ItemsOfEntries(const std::vector<std::string>& utf8Entries);

// The full-size kana of a small half-width one (ｧ ｩ ｫ ｬ ｭ ｮ ｯ), as the
// kana code sends them; 0 for any other byte. ｨ and ｪ stay: they carry
// wi and we.
unsigned char FullSizeKana(unsigned char byte);

// `text` (code page 932) with every character that `sounds` lacks left
// out (a double-byte character whole), tabs and line ends as spaces, and
// spaces only between words, one each: what the table can send of it.
std::string SendableText(std::string_view text, const std::array<bool, 256>& sounds);

}  // namespace rivek
