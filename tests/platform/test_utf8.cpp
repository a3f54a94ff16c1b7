// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 character by character: well-formed sequences decode to their
// code, and nothing that is not one (overlong forms, surrogates, codes
// beyond U+10FFFF, sequences cut short) decodes at all.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace rivek {
namespace {

TEST(Utf8Test, DecodesWellFormedSequencesOnly) {
    const struct {
        const char* name;
        std::string bytes;
        std::size_t length;  // 0: no sequence
        char32_t code;
    } rows[] = {
        {"ASCII", "A", 1, U'A'},
        {"two bytes", "\xC3\xA9", 2, U'\u00e9'},
        {"three bytes", "\xE3\x82\xA2", 3, U'\u30a2'},
        {"four bytes", "\xF0\x9F\x98\x80", 4, U'\U0001F600'},
        {"the last code", "\xF4\x8F\xBF\xBF", 4, U'\U0010FFFF'},
        {"a continuation byte alone", "\x80", 0, 0},
        {"an overlong slash", "\xC0\xAF", 0, 0},
        {"an overlong three-byte form", "\xE0\x80\xAF", 0, 0},
        {"an overlong four-byte form", "\xF0\x80\x80\xAF", 0, 0},
        {"a surrogate", "\xED\xA0\x80", 0, 0},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"a byte no sequence starts with", "\xFF", 0, 0},
        {"cut short", "\xE3\x82", 0, 0},
        {"a lead byte before ASCII", "\xC3" "A", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        char32_t code = 0;
        EXPECT_EQ(DecodeUtf8(row.bytes, 0, code), row.length);
        if (row.length > 0) {
            EXPECT_EQ(static_cast<std::uint32_t>(code), static_cast<std::uint32_t>(row.code));
        }
        EXPECT_EQ(IsUtf8(row.bytes), row.length == row.bytes.size());
        EXPECT_EQ(IsUtf8("plain " + row.bytes + " text"), row.length == row.bytes.size());
    }
    EXPECT_TRUE(IsUtf8(""));
}

// Every code there is, written and read back.
TEST(Utf8Test, WritesEveryCodeAsItReadsIt) {
    for (std::uint32_t c = 0; c <= 0x10FFFF; ++c) {
        std::string bytes;
        AppendUtf8(bytes, c);
        char32_t back = 0;
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        ASSERT_EQ(DecodeUtf8(bytes, 0, back), bytes.size()) << std::hex << c;
        ASSERT_EQ(static_cast<std::uint32_t>(back), surrogate ? 0xFFFDu : c) << std::hex << c;
        ASSERT_EQ(Utf8SequenceLength(static_cast<unsigned char>(bytes[0])), bytes.size()) << std::hex << c;
    }
}

}  // namespace
}  // namespace rivek
