// SPDX-License-Identifier: GPL-3.0-or-later
#include "decoding/decoding_table.h"

#include <gtest/gtest.h>

#include "morse/pattern.h"
#include "morse/signs.h"

namespace rivek {
namespace {

// Each pattern is looked up in two full tables built for different scripts, one Latin and one
// kana, and a zero in a case means that table gives no character for the pattern.
TEST(DecodingTableTest, ASharedPatternReadsAsTheCharacterOfItsScript) {
    const DecodingTable latin = FullDecodingTable(CodeScript::Latin);
    const DecodingTable kana = FullDecodingTable(CodeScript::Kana);
    struct Case {
        const char* name;
        const char* pattern;
        unsigned char latin;
        unsigned char kana;
    };
    const Case cases[] = {
        {"A, the kana i", ".-", 'A', 0xB2},
        {"<AR> rather than +, the kana n", ".-.-.", kProsignAR, 0xDD},
        {"<BT> rather than =, the kana me", "-...-", kProsignBT, 0xD2},
        {"<KN> rather than the international (, the kana ru", "-.--.", kProsignKN, 0xD9},
        {"<SK>, in kana texts too", "...-.-", kProsignSK, kProsignSK},
        {"a digit no kana has", "..---", '2', '2'},
        {"the international ) (the kana code's ( in Rivek's table)", "-.--.-", ')', ')'},
        {"the kana a, no Latin character", "--.--", 0, 0xB1},
        {"<BK>, seven elements", "-...-.-", kProsignBK, kProsignBK},
        {"nothing", "........", 0, 0},
    };
    for (const Case& c : cases) {
        // Names the failing case, since all cases run inside one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(latin.Character(Pattern(c.pattern)), c.latin);
        EXPECT_EQ(kana.Character(Pattern(c.pattern)), c.kana);
    }
}

TEST(DecodingTableTest, ReadsTheTableATextIsSentWith) {
    CodeTable table;
    // ResetCodeTable gives the table a text is sent with, with nothing added.
    ResetCodeTable(table);
    // Without the extended signs, .-.-. is nothing in the Latin script.
    EXPECT_EQ(DecodingTable(table, CodeScript::Latin).Character(Pattern(".-.-.")), 0);
    // With the abbreviated numerals 1 is .-, which still reads as A.
    SetNumeralMode(table, true);
    // Built after SetNumeralMode, so this decoding table reads the table with the abbreviated
    // numerals in it.
    const DecodingTable abbreviated(table, CodeScript::Latin);
    EXPECT_EQ(abbreviated.Character(Pattern(".-")), 'A');
    // The international form of 1 no longer reads as anything once the numerals are abbreviated.
    EXPECT_EQ(abbreviated.Character(Pattern(".----")), 0);
    EXPECT_EQ(abbreviated.Character(Pattern("-..")), 'D');
}

// Patterns(n) lists the table's patterns of exactly n elements; in the Latin table they run from 1
// to 7.
TEST(DecodingTableTest, PatternsComeByLength) {
    const DecodingTable latin = FullDecodingTable(CodeScript::Latin);
    // ASSERT rather than EXPECT: if even the shortest list is wrong, the loop below has nothing
    // sound to check.
    ASSERT_EQ(latin.Patterns(1).size(), 2u);  // E, T
    EXPECT_EQ(latin.Patterns(2).size(), 4u);  // I, A, N, M
    EXPECT_EQ(latin.Patterns(7).size(), 1u);  // <BK>
    EXPECT_TRUE(latin.Patterns(0).empty());
    EXPECT_TRUE(latin.Patterns(8).empty());
    // Every listed pattern has the length it is listed under and reads as a character, so no
    // pattern without a character is listed.
    for (int length = 1; length <= DecodingTable::kMaxElements; ++length) {
        for (const std::int32_t pattern : latin.Patterns(length)) {
            EXPECT_EQ(PatternLength(pattern), length);
            EXPECT_NE(latin.Character(pattern), 0);
        }
    }
    // Values no pattern can take (zero, a negative, one far past seven elements) read as zero
    // rather than failing.
    EXPECT_EQ(latin.Character(0), 0);
    EXPECT_EQ(latin.Character(-7), 0);
    EXPECT_EQ(latin.Character(1 << 20), 0);
}

}  // namespace
}  // namespace rivek
