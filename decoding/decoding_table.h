// SPDX-License-Identifier: GPL-3.0-or-later
// Which character a run of elements reads as: the code table a text is
// sent with, turned round. Patterns are the code table's base-3 numbers
// (morse/code_table.h): 1 a dot, 2 a dash, the first element least
// significant.
//
// Several characters may share a pattern in one table (the extended signs'
// + and the prosign AR are both .-.-., the kana ｲ and the letter A both .-),
// so each pattern reads as one of them, chosen in this order:
//   - with the kana script, the half-width katakana first (a pattern no
//     kana has reads as in the Latin script: the digits, the signs and the
//     prosigns, which kana texts use too);
//   - the prosigns: <AR> rather than +, <BT> rather than =, <KN> rather
//     than the international (;
//   - the letters A to Z, then the digits (so that the abbreviated 1 reads
//     as A), then the other signs in the order of their bytes.
// The Latin script reads no kana.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "morse/code_table.h"

namespace rivek {

enum class CodeScript : std::uint8_t {
    Latin,  // letters, digits, signs and prosigns
    Kana,   // the kana code (Wabun) first
};

class DecodingTable {
public:
    // The longest pattern a table may hold (<BK>, -...-.-); a run of more
    // elements is always more than one character.
    static constexpr int kMaxElements = 7;

    // The table `table` sends with, read in `script`. Entries of more than
    // kMaxElements elements are left out.
    DecodingTable(const CodeTable& table, CodeScript script);

    // The byte (code page 932; a prosign's byte, morse/signs.h) that the
    // pattern reads as, or 0 when it reads as nothing.
    unsigned char Character(std::int32_t pattern) const;

    // The patterns of `elements` elements (1 to kMaxElements) that read as
    // a character, in increasing order; empty for any other count.
    std::span<const std::int32_t> Patterns(int elements) const;

private:
    // 3^7 - 1 is the largest pattern of seven elements.
    static constexpr std::size_t kPatternValues = 2187;
    std::array<unsigned char, kPatternValues> characters_{};
    std::array<std::vector<std::int32_t>, kMaxElements + 1> byLength_;
};

// The table rivek-tool decode reads with: the table ResetCodeTable makes,
// with the extended signs and prosigns and the international brackets.
DecodingTable FullDecodingTable(CodeScript script);

}  // namespace rivek
