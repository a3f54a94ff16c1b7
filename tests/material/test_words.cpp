// SPDX-License-Identifier: GPL-3.0-or-later
// Words, a kind of a word list (material/list_kinds.h): the levels of the
// English list and the abbreviations, from the data files of the source tree; the draw for a seed, the Koch lesson's
// filter, weak characters, and the choices the kind refuses.
#include "material/list_kinds.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "material/material_data.h"
#include "material_test_support.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::MadeBy;
using testing::MaterialData;
using testing::ProblemOf;
using testing::SpaceSplit;
using testing::Table;

const ListMaterial& AsWords(const Material& material) { return dynamic_cast<const ListMaterial&>(material); }

MaterialKind WordsKind(std::string dataFolder) { return ListKind("words", std::move(dataFolder)); }

std::set<std::string> ItemsOf(const ListMaterial& words) {
    std::set<std::string> items;
    for (std::size_t i = 0; i < words.Items().Size(); ++i) items.emplace(words.Items()[i]);
    return items;
}

TEST(WordsDataTest, TheEnglishListHoldsAThousandWordsOfLettersOnce) {
    const auto entries = ReadDataEntries(MaterialData() + "/english-words.txt");
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), 1000u);
    EXPECT_EQ(std::set<std::string>(entries->begin(), entries->end()).size(), entries->size());
    for (const std::string& word : *entries) {
        EXPECT_TRUE(!word.empty() && std::all_of(word.begin(), word.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            << word;
    }
    // The commonest come first.
    EXPECT_EQ(std::vector<std::string>(entries->begin(), entries->begin() + 4),
              (std::vector<std::string>{"the", "of", "and", "to"}));
}

TEST(WordsDataTest, TheAbbreviationsAreThoseOfTheAirEachSendable) {
    const std::unique_ptr<Material> made = MadeBy(WordsKind(MaterialData()), "abbreviations");
    const std::set<std::string> items = ItemsOf(AsWords(*made));
    for (const char* expected : {"73", "TNX", "FB", "QTH", "QSL", "QRZ?", "CQ", "5NN", "RST", "WX"}) {
        EXPECT_EQ(items.count(expected), 1u) << expected;
    }
    // The prosigns are characters of their own, sent with the extended signs.
    EXPECT_EQ(items.count(std::string(1, static_cast<char>(kProsignSK))), 1u);
    const CodeTable extended = Table(true);
    for (const std::string& item : items) EXPECT_TRUE(testing::Sounds(item, extended)) << ShowProsigns(item);
}

TEST(WordsTest, EachChoiceHasItsList) {
    const MaterialKind kind = WordsKind(MaterialData());
    struct Row {
        const char* choice;
        const char* id;
        std::size_t items;
    };
    const Row rows[] = {{"", "words:100", 100}, {"100", "words:100", 100}, {"500", "words:500", 500},
                        {"1000", "words:1000", 1000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.choice);
        const std::unique_ptr<Material> words = MadeBy(kind, row.choice);
        EXPECT_EQ(words->Id().Text(), row.id);
        EXPECT_EQ(AsWords(*words).Items().Size(), row.items);
        EXPECT_TRUE(words->SendsWords());
        EXPECT_EQ(words->Position(), "");
    }
    EXPECT_EQ(ProblemOf(kind, "2000"), MaterialProblem::BadChoice);
    EXPECT_EQ(ProblemOf(kind, "Abbreviations"), MaterialProblem::BadChoice);
    testing::TempDir empty;
    EXPECT_EQ(ProblemOf(WordsKind(empty.Path().string()), "100"), MaterialProblem::Unreadable);
    EXPECT_EQ(ProblemOf(WordsKind(""), "abbreviations"), MaterialProblem::Unreadable);
}

TEST(WordsTest, ASeedGivesTheSameWordsOfTheLevel) {
    const std::unique_ptr<Material> first = MadeBy(WordsKind(MaterialData()), "500");
    const std::unique_ptr<Material> second = MadeBy(WordsKind(MaterialData()), "500");
    const std::set<std::string> level = ItemsOf(AsWords(*first));
    RandomSource a(7);
    RandomSource b(7);
    DrawRequest request;
    request.Count = 6;
    for (int trial = 0; trial < 50; ++trial) {
        const std::string text = first->Next(a, request);
        EXPECT_EQ(second->Next(b, request), text);
        const std::vector<std::string> words = SpaceSplit(text);
        ASSERT_EQ(words.size(), 6u) << text;
        for (const std::string& word : words) EXPECT_EQ(level.count(word), 1u) << word;
    }
}

// Koch lesson 12 (K M U R E S N A P T L W) holds enough of the thousand
// words (WE, AS, AT, ...): only they come; lesson 2 (K M) holds none, and
// is passed over.
TEST(WordsTest, KeepsToTheKochLessonsCharactersWhenEnoughWordsAreMadeOfThem) {
    const std::unique_ptr<Material> words = MadeBy(WordsKind(MaterialData()), "1000");
    RandomSource random(3);
    DrawRequest request;
    request.Count = 10;
    request.Lesson = "KMURESNAPTLW";
    std::set<std::string> drawn;
    for (int trial = 0; trial < 100; ++trial) {
        for (const std::string& word : SpaceSplit(words->Next(random, request))) {
            drawn.insert(word);
            EXPECT_EQ(word.find_first_not_of("KMURESNAPTLW"), std::string::npos) << word;
        }
    }
    EXPECT_GE(drawn.size(), kEnoughLessonItems);
    request.Lesson = "KM";
    EXPECT_EQ(SpaceSplit(words->Next(random, request)).size(), 10u);
}

TEST(WordsTest, WordsHoldingAWeakCharacterComeMoreOften) {
    // Q missed every time lately, every other letter and digit right: the
    // words with a Q (QRZ?, QTH, QSL ...) weigh about eight times as much
    // as the rest.
    std::vector<CharOutcome> outcomes;
    for (const char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) {
        CharOutcome outcome;
        outcome.Sent = std::string(1, c);
        outcome.Typed = c == 'Q' ? "" : outcome.Sent;
        outcome.Result = c == 'Q' ? CharResult::Missing : CharResult::Right;
        outcomes.push_back(outcome);
    }
    RecentErrors recent;
    for (int k = 0; k < kWeakWindow; ++k) recent.Add(outcomes);
    const std::unique_ptr<Material> words = MadeBy(WordsKind(MaterialData()), "abbreviations");
    const std::set<std::string> items = ItemsOf(AsWords(*words));
    const double share = static_cast<double>(std::count_if(items.begin(), items.end(), [](const std::string& w) {
                             return w.find('Q') != std::string::npos;
                         })) / static_cast<double>(items.size());
    const auto countQ = [&](const RecentErrors* weak) {
        RandomSource random(11);
        DrawRequest request;
        request.Count = 1;
        request.Weak = weak;
        int withQ = 0;
        for (int i = 0; i < 4000; ++i) withQ += words->Next(random, request).find('Q') != std::string::npos;
        return withQ / 4000.0;
    };
    EXPECT_NEAR(countQ(nullptr), share, 0.03);
    EXPECT_GT(countQ(&recent), 2 * share);
}

}  // namespace
}  // namespace rivek
