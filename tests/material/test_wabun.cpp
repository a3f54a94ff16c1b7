// SPDX-License-Identifier: GPL-3.0-or-later
// Wabun: the kana words and phrases of the data file, each mark after the
// kana it belongs to and never first, the draw for a seed and weak
// characters.
#include "material/wabun.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "material_test_support.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::MadeBy;
using testing::MaterialData;
using testing::ProblemOf;
using testing::SpaceSplit;
using testing::Table;

// Downcasts with dynamic_cast on a reference, so a material that is not a Wabun throws
// std::bad_cast instead of giving null; items are copied in list order with repeats kept, which
// lets the caller detect them.
std::vector<std::string> ItemsOf(const Material& material) {
    const ItemList& items = dynamic_cast<const Wabun&>(material).Items();
    std::vector<std::string> all;
    for (std::size_t i = 0; i < items.Size(); ++i) all.emplace_back(items[i]);
    return all;
}

// Each row pairs a kana byte string with the verdict MarksInPlace must give; the false rows cover
// a mark with nothing before it, a mark after kana it cannot follow, a doubled mark and a mark
// after a space.
TEST(WabunTest, MarksStandAfterTheKanaTheyBelongTo) {
    struct Row {
        const char* name;
        std::string kana;
        bool inPlace;
    };
    const Row rows[] = {
        {"ｶﾞ", "\xb6\xde", true},
        {"ﾊﾟ and ﾊﾞ", "\xca\xdf\xca\xde", true},
        {"ｳﾞ", "\xb3\xde", true},
        {"a voiced mark first", "\xde\xb6", false},
        {"a semi-voiced mark first", "\xdf", false},
        {"ｶﾟ: no semi-voiced ka", "\xb6\xdf", false},
        {"ﾅﾞ: no voiced na", "\xc5\xde", false},
        {"two marks", "\xb6\xde\xde", false},
        {"a mark after a space", "\xb1 \xde", false},
        {"no marks", "\xb1\xd8\xb6\xde\xc4\xb3", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MarksInPlace(row.kana), row.inPlace);
    }
}

// For each choice, checks the id, that the material sends words, a lower bound on the item count,
// that no item repeats, that a known entry is present, and that every byte of every word has a
// code in the table.
TEST(WabunTest, WordsAndPhrasesAreKanaOfTheTable) {
    const MaterialKind kind = WabunKind(MaterialData());
    const CodeTable design = Table(false);
    struct Row {
        const char* choice;
        const char* id;
        std::size_t atLeast;
        std::string holds;
    };
    // An empty choice gives the same id as words, so words is the default.
    const Row rows[] = {
        {"", "wabun:words", 100, "\xb6\xde\xc2\xba\xb3"},                              // ｶﾞﾂｺｳ, がっこう
        {"words", "wabun:words", 100, "\xba\xb0\xcb\xb0"},                            // ｺｰﾋｰ
        {"phrases", "wabun:phrases", 20, "\xd6\xcb\xde\xc0\xde\xbc \xb1\xd8\xb6\xde\xc4\xb3"},  // ﾖﾋﾞﾀﾞｼ ｱﾘｶﾞﾄｳ
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.choice);
        const std::unique_ptr<Material> wabun = MadeBy(kind, row.choice);
        EXPECT_EQ(wabun->Id().Text(), row.id);
        EXPECT_TRUE(wabun->SendsWords());
        const std::vector<std::string> items = ItemsOf(*wabun);
        EXPECT_GE(items.size(), row.atLeast);
        // A set drops repeats, so equal sizes mean every item is distinct.
        EXPECT_EQ(std::set<std::string>(items.begin(), items.end()).size(), items.size());
        EXPECT_NE(std::find(items.begin(), items.end(), row.holds), items.end());
        for (const std::string& item : items) {
            for (const std::string& word : SpaceSplit(item)) {
                EXPECT_TRUE(MarksInPlace(word)) << item;
                // Half-width kana and their signs only.
                for (const char c : word) {
                    // Cast first: where char is signed, bytes from 0x80 up would compare as
                    // negative and fail the range check.
                    const auto byte = static_cast<unsigned char>(c);
                    EXPECT_TRUE(byte >= 0xA6 && byte <= 0xDF && design[byte] != 0) << item;
                }
            }
        }
    }
    EXPECT_EQ(ProblemOf(kind, "kanji"), MaterialProblem::BadChoice);
    testing::TempDir dir;
    // A fresh temporary folder has no data file, so the kind reports Unreadable and gives no empty
    // list.
    EXPECT_EQ(ProblemOf(WabunKind(dir.Path().string()), "words"), MaterialProblem::Unreadable);
    // Entries out of place are passed over: a mark first, kanji.
    testing::TempDir::WriteFile(dir / "wabun.txt", "[WORDS]\n\xef\xbe\x9e\xef\xbd\xb1\n\xe6\xbc\xa2\n\xe3\x81\x8c\n");
    // Only one of the three written entries survives, and it is read back as a two-byte item.
    const std::unique_ptr<Material> own = MadeBy(WabunKind(dir.Path().string()), "words");
    EXPECT_EQ(ItemsOf(*own), (std::vector<std::string>{"\xb6\xde"}));
    // The written file has only a WORDS section, so the phrases choice from it is Unreadable.
    EXPECT_EQ(ProblemOf(WabunKind(dir.Path().string()), "phrases"), MaterialProblem::Unreadable);
}

// Two materials drawing from sources of the same seed must stay in lockstep, and the lesson must
// not shrink the draw: every text still splits into exactly four words.
TEST(WabunTest, ASeedGivesTheSameWordsAndTheLessonPassesOver) {
    const std::unique_ptr<Material> first = MadeBy(WabunKind(MaterialData()), "words");
    const std::unique_ptr<Material> second = MadeBy(WabunKind(MaterialData()), "words");
    RandomSource a(17);
    RandomSource b(17);
    DrawRequest request;
    request.Count = 4;
    request.Lesson = "KMURES";  // a Koch lesson picks no kana
    for (int trial = 0; trial < 30; ++trial) {
        const std::string text = first->Next(a, request);
        EXPECT_EQ(second->Next(b, request), text);
        const std::vector<std::string> words = SpaceSplit(text);
        EXPECT_EQ(words.size(), 4u);
        for (const std::string& word : words) EXPECT_TRUE(MarksInPlace(word));
    }
}

}  // namespace
}  // namespace rivek
