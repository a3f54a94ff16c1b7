// SPDX-License-Identifier: GPL-3.0-or-later
// The signs beyond the table: their codes against the ITU chart, the table
// byte for byte as ResetCodeTable made it whenever they are off, and the
// prosigns' written form at the edges.
#include "morse/signs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "morse/code_table.h"
#include "morse/timing.h"

namespace rivek {
namespace {

// Reads a stored value back as dots and dashes.
std::string Decode(std::int32_t value) {
    std::string pattern;
    for (; value > 0; value /= 3) pattern += value % 3 == 1 ? '.' : (value % 3 == 2 ? '-' : '0');
    return pattern;
}

CodeTable DesignTable() {
    CodeTable table;
    ResetCodeTable(table);
    return table;
}

// Typed from ITU-R M.1677-1 (section 1.1.3 and part II) where it has the
// sign; the semicolon, the exclamation mark and BK it has not, and they
// stand here in the form of common use.
struct SignRow {
    const char* name;
    unsigned char byte;
    std::string_view pattern;
};

constexpr SignRow kExtended[] = {
    {"fraction bar", '/', "-..-."},
    {"double hyphen", '=', "-...-"},
    {"cross", '+', ".-.-."},
    {"hyphen", '-', "-....-"},
    {"inverted commas", '"', ".-..-."},
    {"colon", ':', "---..."},
    {"semicolon (common use)", ';', "-.-.-."},
    {"commercial at", '@', ".--.-."},
    {"exclamation mark (common use)", '!', "-.-.--"},
    {"AR, end of message (the cross)", kProsignAR, ".-.-."},
    {"SK, end of work", kProsignSK, "...-.-"},
    {"BT, separation (the double hyphen)", kProsignBT, "-...-"},
    {"KN, invitation to a particular station", kProsignKN, "-.--."},
    {"BK, break in (common use)", kProsignBK, "-...-.-"},
    {"SN, understood", kProsignSN, "...-."},
};

TEST(SignsTest, ExtendedSignsHaveTheirInternationalCodes) {
    CodeTable table = DesignTable();
    SetExtendedSigns(table, true);
    const CodeTable design = DesignTable();
    std::vector<bool> extended(256, false);
    for (const SignRow& row : kExtended) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(design[row.byte], 0);
        EXPECT_EQ(Decode(table[row.byte]), row.pattern);
        EXPECT_EQ(PatternLength(table[row.byte]), static_cast<int>(row.pattern.size()));
        extended[row.byte] = true;
    }
    for (int byte = 0; byte < 256; ++byte) {
        if (!extended[static_cast<std::size_t>(byte)]) {
            EXPECT_EQ(table[static_cast<unsigned char>(byte)], design[static_cast<unsigned char>(byte)]) << byte;
        }
    }
    // The brackets keep the kana code's forms until asked otherwise.
    EXPECT_EQ(Decode(table['(']), "-.--.-");
    EXPECT_EQ(Decode(table[')']), ".-..-.");
}

TEST(SignsTest, InternationalBracketsReplaceTheKanaFormsAlone) {
    CodeTable table = DesignTable();
    SetInternationalBrackets(table, true);
    EXPECT_EQ(Decode(table['(']), "-.--.");
    EXPECT_EQ(Decode(table[')']), "-.--.-");
    CodeTable expected = DesignTable();
    expected['('] = table['('];
    expected[')'] = table[')'];
    EXPECT_EQ(table.Entries(), expected.Entries());
}

// Whatever was switched on and off, and in which order, the table with both
// off is the design's, entry for entry, in either numeral form.
TEST(SignsTest, SwitchedOffTheTableIsTheDesignsByteForByte) {
    struct Row {
        const char* name;
        std::vector<std::pair<int, bool>> steps;  // 0 signs, 1 brackets
    };
    const Row rows[] = {
        {"never switched on", {{0, false}, {1, false}}},
        {"signs on and off", {{0, true}, {0, false}}},
        {"brackets on and off", {{1, true}, {1, false}}},
        {"both on, off in the other order", {{0, true}, {1, true}, {0, false}, {1, false}}},
        {"on twice, off once", {{1, true}, {1, true}, {0, true}, {0, true}, {1, false}, {0, false}}},
    };
    for (const bool abbreviated : {false, true}) {
        CodeTable design = DesignTable();
        SetNumeralMode(design, abbreviated);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (abbreviated ? ", abbreviated" : ""));
            CodeTable table = DesignTable();
            SetNumeralMode(table, abbreviated);
            for (const auto& [which, on] : row.steps) {
                if (which == 0) SetExtendedSigns(table, on);
                if (which == 1) SetInternationalBrackets(table, on);
            }
            EXPECT_EQ(table.Entries(), design.Entries());
        }
    }
}

// BK has seven elements, one more than any character of the design's table.
TEST(SignsTest, AProsignIsEncodedAsOneCharacter) {
    CodeTable table = DesignTable();
    SetExtendedSigns(table, true);
    TimingList list;
    BuildTiming(list, table, std::string(1, static_cast<char>(kProsignBK)) + "E");
    const std::vector<std::int16_t> expected = {3, 3, 1, 1, 1, 1, 1, 1, 1, 3, 1, 1, 1, 3, 3, 1, 3};
    EXPECT_EQ(std::vector<std::int16_t>(list.Durations().begin(), list.Durations().end()), expected);
    ASSERT_EQ(list.CharacterEnds().size(), 2u);
    EXPECT_EQ(list.CharacterEnds()[0], 14);
}

TEST(SignsTest, ProsignsAreWrittenAsTheirNamesAtTheEdges) {
    const std::string ar(1, static_cast<char>(kProsignAR));
    const std::string kn(1, static_cast<char>(kProsignKN));
    const std::string sk(1, static_cast<char>(kProsignSK));
    struct Row {
        const char* name;
        std::string outside;  // as typed
        std::string inside;   // ReadProsigns
        std::string shown;    // ShowProsigns of inside
    };
    const Row rows[] = {
        {"plain text", "CQ DE JA1ABC", "CQ DE JA1ABC", "CQ DE JA1ABC"},
        {"prosigns among words", "73 <SK> TU", "73 " + sk + " TU", "73 <SK> TU"},
        {"lower case and run together", "<ar><Kn>", ar + kn, "<AR><KN>"},
        {"no such prosign", "<XY> <A> <AR", "<XY> <A> <AR", "<XY> <A> <AR"},
        {"a bare prosign byte is dropped", "R" + ar + "R", "RR", "RR"},
        {"brackets round a name", "<<BT>>", "<" + std::string(1, static_cast<char>(kProsignBT)) + ">", "<<BT>>"},
        // 0x83 0x41 is one character whose second byte reads as an 'A'.
        {"double-byte characters", "\x82\xa0<AR>\x83\x41", "\x82\xa0" + ar + "\x83\x41", "\x82\xa0<AR>\x83\x41"},
        {"a lone lead byte at the end", "<KN>\x82", kn + "\x82", "<KN>\x82"},
        {"half-width kana", "\xbb\xdd<BT>", "\xbb\xdd" + std::string(1, static_cast<char>(kProsignBT)), "\xbb\xdd<BT>"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ReadProsigns(row.outside), row.inside);
        EXPECT_EQ(ShowProsigns(row.inside), row.shown);
    }
    // Every prosign round trip, and its byte is one no other sign uses.
    const CodeTable design = DesignTable();
    for (const Prosign& prosign : kProsigns) {
        SCOPED_TRACE(std::string(prosign.Name));
        EXPECT_TRUE(IsProsign(prosign.Byte));
        EXPECT_EQ(design[prosign.Byte], 0);
        const std::string written = "<" + std::string(prosign.Name) + ">";
        EXPECT_EQ(ReadProsigns(written), std::string(1, static_cast<char>(prosign.Byte)));
        EXPECT_EQ(ShowProsigns(ReadProsigns(written)), written);
    }
    EXPECT_FALSE(IsProsign(0));
    EXPECT_FALSE(IsProsign('\t'));
}

}  // namespace
}  // namespace rivek
