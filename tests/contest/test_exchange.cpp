// SPDX-License-Identifier: GPL-3.0-or-later
// The exchanges of each style as sent, as Cabrillo's fields and as read
// back from what a learner types; cut numbers; the call areas and
// prefectures of ALL JA.
#include <gtest/gtest.h>

#include <set>

#include "contest/exchange.h"

namespace rivek {
namespace {

// Each row is checked five ways: plain text, cut text, the two Cabrillo fields, and both texts
// parsed back to the same exchange. The number is padded by style: a WPX serial to three digits (1
// gives "001", 1234 stays four), a CQ WW zone to two, an ALL JA prefecture to two and then its
// power letter.
TEST(ExchangeTest, EachStyleSendsItsExchange) {
    struct Row {
        ContestStyle style;
        ContestExchange exchange;
        const char* sent;
        const char* cut;
        const char* rstField;
        const char* partField;
    };
    // The third member is the power letter, 0 where the style has none; cutting turns 0 into T and
    // 9 into N, so "599 001" becomes "5NN TT1".
    const Row rows[] = {
        {ContestStyle::Wpx, {599, 1, 0}, "599 001", "5NN TT1", "599", "001"},
        {ContestStyle::Wpx, {599, 190, 0}, "599 190", "5NN 1NT", "599", "190"},
        {ContestStyle::Wpx, {579, 1234, 0}, "579 1234", "57N 1234", "579", "1234"},
        {ContestStyle::CqWw, {599, 5, 0}, "599 05", "5NN T5", "599", "05"},
        {ContestStyle::CqWw, {599, 40, 0}, "599 40", "5NN 4T", "599", "40"},
        {ContestStyle::AllJa, {599, 10, 'M'}, "599 10M", "5NN 1TM", "599", "10M"},
        {ContestStyle::AllJa, {599, 1, 'P'}, "599 01P", "5NN T1P", "599", "01P"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sent);
        EXPECT_TRUE(ValidExchange(row.style, row.exchange));
        EXPECT_EQ(ExchangeText(row.style, row.exchange), row.sent);
        EXPECT_EQ(ExchangeText(row.style, row.exchange, true), row.cut);
        // The RST field holds the report alone and the other field all the rest, padding and power
        // letter included, so "10M" keeps its letter.
        const auto [rst, part] = ExchangeFields(row.style, row.exchange);
        EXPECT_EQ(rst, row.rstField);
        EXPECT_EQ(part, row.partField);
        // What is sent reads back, cut or not.
        EXPECT_EQ(ParseExchange(row.style, row.sent), row.exchange);
        EXPECT_EQ(ParseExchange(row.style, row.cut), row.exchange);
    }
}

// A typed line is upper-cased and its cut letters read as digits, and a missing RST is taken as
// 599. The rows probe a serial of 1 to 9999, a zone of 1 to 40 (a lone "T" reads as zone 0), a
// prefecture of 1 to 47 and a three-digit RST no higher than 599.
TEST(ExchangeTest, ATypedExchangeIsReadAsALoggerReadsIt) {
    struct Row {
        const char* name;
        ContestStyle style;
        const char* typed;
        std::optional<ContestExchange> read;
    };
    // For ALL JA the power letter may follow the prefecture or stand as its own word, but it
    // cannot be left out, and X is refused.
    const Row rows[] = {
        {"the number alone: RST 599", ContestStyle::Wpx, "12", ContestExchange{599, 12, 0}},
        {"lower case and cut numbers", ContestStyle::Wpx, " 5nn  t12 ", ContestExchange{599, 12, 0}},
        {"an RST of its own", ContestStyle::Wpx, "579 3", ContestExchange{579, 3, 0}},
        {"a serial beyond 9999", ContestStyle::Wpx, "10000", std::nullopt},
        {"serial 0", ContestStyle::Wpx, "599 0", std::nullopt},
        {"three words", ContestStyle::Wpx, "599 1 2", std::nullopt},
        {"a letter in the number", ContestStyle::Wpx, "599 1X", std::nullopt},
        {"an RST of two digits", ContestStyle::Wpx, "59 12", std::nullopt},
        {"an RST beyond 599", ContestStyle::Wpx, "699 12", std::nullopt},
        {"nothing", ContestStyle::Wpx, "  ", std::nullopt},
        {"a zone", ContestStyle::CqWw, "5NN 14", ContestExchange{599, 14, 0}},
        {"zone 41", ContestStyle::CqWw, "41", std::nullopt},
        {"zone 0", ContestStyle::CqWw, "T", std::nullopt},
        {"prefecture and power", ContestStyle::AllJa, "599 25h", ContestExchange{599, 25, 'H'}},
        {"the power apart", ContestStyle::AllJa, "599 25 H", ContestExchange{599, 25, 'H'}},
        {"the power apart, no RST", ContestStyle::AllJa, "25 L", ContestExchange{599, 25, 'L'}},
        {"no power", ContestStyle::AllJa, "599 25", std::nullopt},
        {"a power no one has", ContestStyle::AllJa, "599 25X", std::nullopt},
        {"prefecture 48", ContestStyle::AllJa, "48M", std::nullopt},
        {"the power alone", ContestStyle::AllJa, "M", std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ParseExchange(row.style, row.typed), row.read);
    }
}

// Key and Cabrillo name each round-trip for the three styles; an unknown key gives nullopt, and
// the SSB name of WPX is not taken for the CW style.
TEST(ExchangeTest, StylesHaveKeysAndCabrilloNames) {
    for (const ContestStyle style : {ContestStyle::Wpx, ContestStyle::CqWw, ContestStyle::AllJa}) {
        EXPECT_EQ(StyleOfKey(StyleKey(style)), style);
        EXPECT_EQ(StyleOfCabrilloName(CabrilloContestName(style)), style);
    }
    EXPECT_EQ(CabrilloContestName(ContestStyle::Wpx), "CQ-WPX-CW");
    EXPECT_EQ(CabrilloContestName(ContestStyle::CqWw), "CQ-WW-CW");
    EXPECT_EQ(StyleOfKey("iaru"), std::nullopt);
    EXPECT_EQ(StyleOfCabrilloName("CQ-WPX-SSB"), std::nullopt);
}

// Letters and the other digits pass through unchanged, and a digit is cut wherever it stands in a
// word.
TEST(ExchangeTest, CutNumbersChangeOnlyZeroAndNine) { EXPECT_EQ(CutNumbers("5990 1239 AB"), "5NNT 123N AB"); }

// Every prefecture 1..47 belongs to exactly one call area.
TEST(ExchangeTest, TheCallAreasShareThePrefectures) {
    // A multiset keeps duplicates, so a prefecture listed under two areas, or under none, makes
    // the comparison with 1..kMaxPrefecture fail.
    std::multiset<std::int32_t> all;
    for (std::int32_t area = 0; area <= 9; ++area) {
        const std::span<const std::int32_t> prefectures = PrefecturesOfArea(area);
        EXPECT_FALSE(prefectures.empty()) << area;
        all.insert(prefectures.begin(), prefectures.end());
    }
    std::multiset<std::int32_t> expected;
    for (std::int32_t p = 1; p <= kMaxPrefecture; ++p) expected.insert(p);
    EXPECT_EQ(all, expected);
    // Areas outside 0..9 give an empty span.
    EXPECT_TRUE(PrefecturesOfArea(-1).empty());
    EXPECT_TRUE(PrefecturesOfArea(10).empty());
}

TEST(ExchangeTest, JapaneseCallsAndTheirAreas) {
    struct Row {
        const char* call;
        bool japanese;
        std::int32_t area;
    };
    // CallArea reads the digit whatever the country, so DL1ABC and JT1BV still give 1, and a call
    // without a digit, as "JA", gives -1. JT and 7A are not Japanese although J and 7 begin
    // Japanese calls.
    const Row rows[] = {{"JA1ZZZ", true, 1}, {"JS6ABC", true, 6}, {"JT1BV", false, 1}, {"7K3XYZ", true, 3},
                        {"8N0A", true, 0},   {"7A1ZZ", false, 1}, {"DL1ABC", false, 1}, {"JA", false, -1}};
    for (const Row& row : rows) {
        EXPECT_EQ(IsJapaneseCall(row.call), row.japanese) << row.call;
        EXPECT_EQ(CallArea(row.call), row.area) << row.call;
    }
}

}  // namespace
}  // namespace rivek
