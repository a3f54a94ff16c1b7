// SPDX-License-Identifier: GPL-3.0-or-later
// The draw that the kinds of items share: a seed gives the same items,
// only items the table can sound, the Koch lesson's filter when it has
// enough items, and weak characters drawn more often.
#include "material/item_draw.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "material_test_support.h"

namespace rivek {
namespace {

using testing::SpaceSplit;
using testing::Table;

std::shared_ptr<const ItemList> ListOf(const std::vector<std::string>& items) {
    auto list = std::make_shared<ItemList>();
    for (const std::string& item : items) list->Add(item);
    return list;
}

// How often each item comes in `draws` single-item trials.
std::map<std::string, int> Counts(ItemDraw& draw, DrawRequest request, int draws, std::uint32_t seed = 1) {
    RandomSource random(seed);
    request.Count = 1;
    std::map<std::string, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[draw.Draw(random, request)];
    return counts;
}

TEST(ItemListTest, KeepsItemsOfOneToTwoHundredFiftyFiveBytes) {
    ItemList list;
    EXPECT_TRUE(list.Empty());
    EXPECT_TRUE(list.Add("CQ"));
    EXPECT_FALSE(list.Add(""));
    EXPECT_FALSE(list.Add(std::string(256, 'E')));
    EXPECT_TRUE(list.Add(std::string(255, 'E')));
    EXPECT_TRUE(list.Add("DE"));
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list[0], "CQ");
    EXPECT_EQ(list[1].size(), 255u);
    EXPECT_EQ(list[2], "DE");
}

TEST(ItemDrawTest, ASeedGivesTheSameItemsEachAsOftenAsTheOthers) {
    ItemDraw draw(ListOf({"THE", "OF", "AND", "TO"}), true);
    DrawRequest request;
    request.Count = 5;
    RandomSource first(42);
    RandomSource second(42);
    const std::string text = draw.Draw(first, request);
    EXPECT_EQ(SpaceSplit(text).size(), 5u) << text;
    EXPECT_EQ(draw.Draw(second, request), text);
    // The draw is RandomSource::Draw over the items, in the list's order.
    RandomSource plain(42);
    const std::vector<std::string> items = {"THE", "OF", "AND", "TO"};
    std::string expected;
    for (int i = 0; i < 5; ++i) expected += (i ? " " : "") + items[static_cast<std::size_t>(plain.Draw(4))];
    EXPECT_EQ(text, expected);

    for (const auto& [item, count] : Counts(draw, {}, 8000)) {
        SCOPED_TRACE(item);
        EXPECT_NEAR(count / 8000.0, 0.25, 0.02);
    }
    request.Count = 0;
    EXPECT_EQ(draw.Draw(first, request), "");
    request.Count = -3;
    EXPECT_EQ(draw.Draw(first, request), "");
}

TEST(ItemDrawTest, DrawsOnlyItemsTheTableCanSound) {
    ItemDraw draw(ListOf({"G3ABC", "G3ABC/P", "<AR>", "73"}), true);
    const CodeTable extended = Table(true);
    DrawRequest request;
    std::map<std::string, int> counts = Counts(draw, request, 400);
    EXPECT_EQ(counts.count("G3ABC/P"), 0u);
    EXPECT_EQ(counts.count("<AR>"), 0u);  // no prosign: "<AR>" here is four characters
    EXPECT_GT(counts["G3ABC"], 150);
    request.Codes = &extended;
    counts = Counts(draw, request, 400);
    EXPECT_GT(counts["G3ABC/P"], 100);
    EXPECT_EQ(counts.count("<AR>"), 0u);

    // Nothing the table can sound: an empty text, whatever the count.
    ItemDraw silent(ListOf({"/", "@"}), true);
    RandomSource random(1);
    request.Codes = nullptr;
    request.Count = 5;
    EXPECT_EQ(silent.Draw(random, request), "");
    ItemDraw none(nullptr, true);
    EXPECT_EQ(none.Draw(random, request), "");
}

TEST(ItemDrawTest, KeepsToTheLessonWhenItHasEnoughItems) {
    // Twelve items of K M R E S, and others.
    std::vector<std::string> items = {"KM", "MK", "RE", "ER", "SE", "ES", "KEM", "MER", "SEK", "REM", "SKR", "EMS",
                                      "THE", "AND", "QTH", "73"};
    struct Row {
        const char* name;
        std::vector<std::string> items;
        bool keepsToLessons;
        std::string lesson;
        bool lessonOnly;  // the learner's choice to keep to few
        bool onlyLesson;
        std::optional<std::size_t> lessonItems;  // counted up to kEnoughLessonItems
    };
    const std::vector<std::string> few(items.begin() + 3, items.end());  // 9 of the lesson: not enough
    const std::vector<std::string> none(items.end() - 4, items.end());
    const Row rows[] = {
        {"twelve items of the lesson", items, true, "KMRES", false, true, 10},
        {"nine are not enough", few, true, "KMRES", false, false, 9},
        {"nine kept to when the learner chose so", few, true, "KMRES", true, true, 9},
        {"none: passed over even so", none, true, "KMRES", true, false, 0},
        {"a list that keeps to no lesson", items, false, "KMRES", true, false, std::nullopt},
        {"no lesson", items, true, "", true, false, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ItemDraw draw(ListOf(row.items), row.keepsToLessons);
        DrawRequest request;
        request.Lesson = row.lesson;
        request.LessonOnly = row.lessonOnly;
        // Told before the draw, as a title bar asks.
        EXPECT_EQ(draw.KeepsToLesson(request), row.onlyLesson);
        EXPECT_EQ(draw.LessonItems(request), row.lessonItems);
        const std::map<std::string, int> counts = Counts(draw, request, 2000);
        const bool others = counts.count("THE") + counts.count("AND") + counts.count("QTH") + counts.count("73") > 0;
        EXPECT_EQ(others, !row.onlyLesson);
        if (row.onlyLesson) {
            EXPECT_EQ(counts.size(), row.items.size() - 4);
        }
    }
}

// A missed every time lately, B always right: w(A) = 9826, w(B) = 1173
// (history/weak_characters.h), so an item holding an A is drawn 9826 /
// (9826 + 1173) of the time against one of B alone, and the weights go by
// the item's weakest character.
TEST(ItemDrawTest, ItemsHoldingWeakCharactersAreDrawnMoreOften) {
    CharOutcome missedA;
    missedA.Result = CharResult::Missing;
    missedA.Sent = "A";
    CharOutcome rightB;
    rightB.Sent = rightB.Typed = "B";
    RecentErrors recent;
    for (int k = 0; k < kWeakWindow; ++k) recent.Add({missedA, rightB});

    ItemDraw draw(ListOf({"BAB", "BBB"}), true);
    DrawRequest request;
    request.Weak = &recent;
    std::map<std::string, int> counts = Counts(draw, request, 10'000);
    EXPECT_NEAR(counts["BAB"] / 10'000.0, 9826.0 / (9826 + 1173), 0.015);
    // The same seed, the same weighted items.
    EXPECT_EQ(Counts(draw, request, 500, 9), Counts(draw, request, 500, 9));
    request.Weak = nullptr;
    counts = Counts(draw, request, 10'000);
    EXPECT_NEAR(counts["BAB"] / 10'000.0, 0.5, 0.02);
}

}  // namespace
}  // namespace rivek
