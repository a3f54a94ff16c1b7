// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoding/decoding_table.h"

#include <algorithm>

#include "morse/signs.h"

namespace rivek {
namespace {

// Code page 932 puts its half-width katakana at bytes 0xA1 to 0xDF.
constexpr bool IsHalfWidthKana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

// Lower ranks claim a shared pattern first (the order the header gives).
int Rank(unsigned char byte) {
    if (IsHalfWidthKana(byte)) return 0;
    if (IsProsign(byte)) return 1;
    if (byte >= 'A' && byte <= 'Z') return 2;
    if (byte >= '0' && byte <= '9') return 3;
    return 4;
}

}  // namespace

// A first pass gives each pattern the byte of least rank. A second pass lists the claimed patterns
// by length, and since it walks the patterns upward, each list comes out in increasing order.
DecodingTable::DecodingTable(const CodeTable& table, CodeScript script) {
    std::array<int, kPatternValues> claimedRank;
    // This is larger than any rank (0 to 4), so the first byte to reach a pattern always claims
    // it.
    claimedRank.fill(1 << 30);
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        const std::int32_t pattern = table[byte];
        const int length = PatternLength(pattern);
        // A length of 0 is a byte with no code; longer patterns would index past the last of
        // kPatternValues. Example: A, .-, is 1 + 2*3 = 7, two elements.
        if (length == 0 || length > kMaxElements) continue;
        if (script == CodeScript::Latin && IsHalfWidthKana(byte)) continue;
        const auto at = static_cast<std::size_t>(pattern);
        const int rank = Rank(byte);
        // Bytes go in increasing order, so among equal ranks the lower byte stays.
        if (rank < claimedRank[at]) {
            claimedRank[at] = rank;
            characters_[at] = byte;
        }
    }
    for (std::size_t pattern = 1; pattern < kPatternValues; ++pattern) {
        if (characters_[pattern] == 0) continue;
        const std::int32_t value = static_cast<std::int32_t>(pattern);
        byLength_[static_cast<std::size_t>(PatternLength(value))].push_back(value);
    }
}

unsigned char DecodingTable::Character(std::int32_t pattern) const {
    // Zero, negative and too-large patterns read as nothing rather than indexing outside
    // characters_.
    if (pattern <= 0 || static_cast<std::size_t>(pattern) >= kPatternValues) return 0;
    return characters_[static_cast<std::size_t>(pattern)];
}

std::span<const std::int32_t> DecodingTable::Patterns(int elements) const {
    if (elements < 1 || elements > kMaxElements) return {};
    return byLength_[static_cast<std::size_t>(elements)];
}

DecodingTable FullDecodingTable(CodeScript script) {
    CodeTable table;
    ResetCodeTable(table);
    SetExtendedSigns(table, true);
    SetInternationalBrackets(table, true);
    return DecodingTable(table, script);
}

}  // namespace rivek
