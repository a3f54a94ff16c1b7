// SPDX-License-Identifier: GPL-3.0-or-later
// QSO: contacts in order, phrase by phrase, across trials; the prosigns
// only with the extended signs; contest exchanges with 599 and serial
// numbers that go up, cut numbers as an option.
#include "material/qso.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "material/item_draw.h"
#include "material/material_data.h"
#include "material/text_items.h"
#include "material_test_support.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::MadeBy;
using testing::MaterialData;
using testing::ProblemOf;
using testing::Table;

// The phrases of `count` trials of one phrase each.
std::vector<std::string> Phrases(Material& qso, int count, const CodeTable* table, std::uint32_t seed = 4) {
    RandomSource random(seed);
    DrawRequest request;
    request.Count = 1;
    request.Codes = table;
    std::vector<std::string> phrases;
    for (int i = 0; i < count; ++i) phrases.push_back(qso.Next(random, request));
    return phrases;
}

TEST(QsoTest, ARagchewGoesInOrderWithItsProsignsWhenTheTableHasThem) {
    const CodeTable extended = Table(true);
    const std::unique_ptr<Material> qso = MadeBy(QsoKind(MaterialData()), "ragchew");
    EXPECT_EQ(qso->Id().Text(), "qso:ragchew");
    EXPECT_TRUE(qso->SendsWords());
    const std::vector<std::string> phrases = Phrases(*qso, 60, &extended);
    EXPECT_TRUE(phrases[0].starts_with("CQ CQ")) << phrases[0];
    EXPECT_NE(phrases[1].find(" DE "), std::string::npos);
    std::string all;
    for (const std::string& phrase : phrases) all += ShowProsigns(phrase) + "\n";
    for (const char* expected : {"<KN>", "<BT>", "<AR>", "<SK>", "RST ", "NAME ", "QTH ", "RIG ", "WX ", "73"}) {
        EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
    }
    // A second contact starts after the first, with a CQ of its own.
    EXPECT_EQ(std::count_if(phrases.begin(), phrases.end(), [](const std::string& p) { return p.starts_with("CQ"); }), 3)
        << all;
    // Reports of a ragchew: readability 4 or 5, strength 5 to 9, tone 9.
    std::smatch report;
    ASSERT_TRUE(std::regex_search(all, report, std::regex("RST ([0-9]{3})")));
    EXPECT_TRUE(std::regex_match(report[1].str(), std::regex("[45][5-9]9"))) << report[1];

    // Without the extended signs: the same contact, no prosign, and every
    // character sendable.
    const std::unique_ptr<Material> plain = MadeBy(QsoKind(MaterialData()), "");
    EXPECT_EQ(plain->Id().Text(), "qso:ragchew");
    const CodeTable design = Table(false);
    const std::vector<std::string> plainPhrases = Phrases(*plain, 60, nullptr);
    std::string plainAll;
    for (const std::string& phrase : plainPhrases) {
        EXPECT_TRUE(testing::Sounds(phrase, design)) << ShowProsigns(phrase);
        EXPECT_EQ(phrase.find("  "), std::string::npos);
        EXPECT_FALSE(phrase.ends_with(" ")) << phrase;
        plainAll += (plainAll.empty() ? "" : " ") + phrase;
    }
    std::string extendedAll;
    for (const std::string& phrase : phrases) extendedAll += (extendedAll.empty() ? "" : " ") + phrase;
    const std::string withoutProsigns = SendableText(extendedAll, SoundingCharacters(&design));
    const std::size_t both = std::min(withoutProsigns.size(), plainAll.size());
    EXPECT_EQ(withoutProsigns.substr(0, both), plainAll.substr(0, both));
}

TEST(QsoTest, TrialsOfSeveralPhrasesSendTheSameContactAsSinglePhrases) {
    const std::unique_ptr<Material> one = MadeBy(QsoKind(MaterialData()), "ragchew");
    const std::unique_ptr<Material> many = MadeBy(QsoKind(MaterialData()), "ragchew");
    const std::vector<std::string> single = Phrases(*one, 30, nullptr, 9);
    RandomSource random(9);
    DrawRequest request;
    request.Count = 3;
    // As many phrases (or parts of one) as the result box shows on a row.
    std::size_t i = 0;
    while (i + 3 <= single.size()) {
        const std::string trial = many->Next(random, request);
        EXPECT_LE(CharacterCount(trial), kMaxItemCharacters) << trial;
        std::string expected = single[i++];
        for (int more = 1; more < 3 && CharacterCount(expected + " " + single[i]) <= kMaxItemCharacters; ++more) {
            expected += " " + single[i++];
        }
        EXPECT_EQ(trial, expected);
    }
    // Every phrase in parts that fit, cut between words.
    for (const std::string& phrase : single) EXPECT_LE(CharacterCount(phrase), kMaxItemCharacters) << phrase;
}

TEST(QsoTest, ContestExchangesCarrySerialNumbersThatGoUp) {
    struct Row {
        const char* choice;
        const char* report;
        const char* serial;  // the pattern of a serial number
    };
    const Row rows[] = {
        {"contest", "599", "[0-9]{3,4}"},
        {"contest,cut", "5NN", "[1-8TN]{3,4}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.choice);
        const std::unique_ptr<Material> qso = MadeBy(QsoKind(MaterialData()), row.choice);
        EXPECT_EQ(qso->Id().Text(), std::string("qso:") + row.choice);
        std::vector<int> serials;
        const std::vector<std::string> phrases = Phrases(*qso, 50, nullptr);
        for (const std::string& phrase : phrases) {
            std::smatch exchange;
            // The runner's exchange: the caller's call, the report, its number.
            if (std::regex_match(phrase, exchange,
                                 std::regex(std::string("[A-Z0-9]*[0-9][A-Z0-9]* ") + row.report + " (" + row.serial + ")( \\1)?"))) {
                std::string number = exchange[1].str();
                for (char& c : number) c = c == 'T' ? '0' : (c == 'N' ? '9' : c);
                serials.push_back(std::stoi(number));
            }
        }
        ASSERT_EQ(serials.size(), 10u);
        EXPECT_TRUE(std::is_sorted(serials.begin(), serials.end()));
        EXPECT_TRUE(phrases[0].find("TEST") != std::string::npos);
    }
    EXPECT_EQ(MadeBy(QsoKind(MaterialData()), "ragchew,cut")->Id().Text(), "qso:ragchew,cut");
}

TEST(QsoTest, RefusesOtherChoicesAndIncompletePhrases) {
    const MaterialKind kind = QsoKind(MaterialData());
    for (const char* choice : {"dx", ",cut", "cut", "contest,", "Contest"}) {
        EXPECT_EQ(ProblemOf(kind, choice), MaterialProblem::BadChoice) << choice;
    }
    testing::TempDir dir;
    EXPECT_EQ(ProblemOf(QsoKind(dir.Path().string()), "ragchew"), MaterialProblem::Unreadable);
    auto entries = ReadDataEntries(MaterialData() + "/qso-phrases.txt");
    ASSERT_TRUE(entries);
    EXPECT_TRUE(ReadQsoPhrases(*entries));
    // Without its names a contact cannot be made.
    std::vector<std::string> withoutNames;
    bool names = false;
    for (const std::string& entry : *entries) {
        if (entry.starts_with("[")) names = entry == "[NAME]";
        if (!names) withoutNames.push_back(entry);
    }
    EXPECT_FALSE(ReadQsoPhrases(withoutNames));
    testing::TempDir::WriteFile(dir / "qso-phrases.txt", "[RAGCHEW]\nCQ\n");
    EXPECT_EQ(ProblemOf(QsoKind(dir.Path().string()), "ragchew"), MaterialProblem::Unreadable);
}

}  // namespace
}  // namespace rivek
