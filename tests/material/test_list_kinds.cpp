// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of a word list (material/list_kinds.h): every row's lists read
// from the data files of the source tree and drawn from, each item one the
// code can send; and how a row becomes a kind, with one list or several,
// on lists of the test's own.
#include "material/list_kinds.h"

#include <gtest/gtest.h>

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

const ListMaterial& AsList(const Material& material) { return dynamic_cast<const ListMaterial&>(material); }

// Each list of each row is made from the shipped data: the lines it takes
// (all of a list of its first N), each item sendable with the extended
// signs, the identity naming the list, a seed's draw the same twice, the
// items sent as words. And each row is a kind of Rivek's.
TEST(ListKindsTest, EveryListOfEveryRowIsReadAndDrawnFrom) {
    const MaterialKinds rivek = RivekMaterialKinds();
    const CodeTable extended = Table(true);
    ASSERT_FALSE(ListKindRows().empty());
    for (const ListKindRow& row : ListKindRows()) {
        SCOPED_TRACE(std::string(row.Key));
        EXPECT_NE(rivek.Find(row.Key), nullptr);
        ASSERT_FALSE(row.Lists.empty());
        const MaterialKind kind = ListKind(row, MaterialData());
        for (const WordList& list : row.Lists) {
            SCOPED_TRACE(list.Option.Part);
            const std::unique_ptr<Material> made = MadeBy(kind, list.Option.Part);
            ASSERT_NE(made, nullptr);
            const ItemList& items = AsList(*made).Items();
            ASSERT_FALSE(items.Empty());
            if (list.Lines != 0) {
                EXPECT_EQ(items.Size(), list.Lines);
            }
            for (std::size_t i = 0; i < items.Size(); ++i) {
                EXPECT_TRUE(testing::Sounds(items[i], extended)) << ShowProsigns(std::string(items[i]));
            }
            EXPECT_EQ(made->Id(), (MaterialId{std::string(row.Key), list.Option.Part}));
            EXPECT_TRUE(made->SendsWords());
            const std::unique_ptr<Material> again = MadeBy(kind, list.Option.Part);
            RandomSource a(5);
            RandomSource b(5);
            DrawRequest request;
            request.Count = 4;
            request.Codes = &extended;
            const std::string text = made->Next(a, request);
            EXPECT_GE(SpaceSplit(text).size(), 4u) << text;
            EXPECT_EQ(again->Next(b, request), text);
        }
    }
}

// A row of one list has no options and takes only the empty choice; one
// of several has them as a radio group, the first made by the empty
// choice. A list missing or empty is Unreadable.
TEST(ListKindsTest, ARowOfOneListHasNoOptionsAndOneOfSeveralARadioGroup) {
    testing::TempDir data;
    testing::TempDir::WriteFile(data.Path() / "one.txt", "# a list\nqrl?\nqrz?\n");
    testing::TempDir::WriteFile(data.Path() / "two.txt", "cq\tcalling\n73\n");
    testing::TempDir::WriteFile(data.Path() / "empty.txt", "# nothing\n\n");
    const ListKindRow one{.Key = "one-list", .Title = RIVEK_TEXT("Material", "One"), .Lists = {{{""}, "one.txt"}}};
    const MaterialKind single = ListKind(one, data.Path().string());
    EXPECT_EQ(single.Key, "one-list");
    EXPECT_TRUE(single.Options.empty());
    const std::unique_ptr<Material> made = MadeBy(single, "");
    EXPECT_EQ(made->Id(), (MaterialId{"one-list", ""}));
    EXPECT_EQ(AsList(*made).Items().Size(), 2u);
    EXPECT_EQ(AsList(*made).Items()[0], "QRL?");
    EXPECT_EQ(ProblemOf(single, "one"), MaterialProblem::BadChoice);

    const ListKindRow several{.Key = "two-lists",
                              .Title = RIVEK_TEXT("Material", "Two"),
                              .OptionsTitle = RIVEK_TEXT("Material", "Lists"),
                              .Lists = {{{"a", RIVEK_TEXT("Material", "A")}, "one.txt", 1},
                                        {{"b", RIVEK_TEXT("Material", "B")}, "two.txt"},
                                        {{"none", RIVEK_TEXT("Material", "None")}, "empty.txt"},
                                        {{"gone", RIVEK_TEXT("Material", "Gone")}, "gone.txt"}}};
    const MaterialKind kind = ListKind(several, data.Path().string());
    ASSERT_EQ(kind.Options.size(), 1u);
    EXPECT_EQ(kind.Options.front().size(), 4u);
    EXPECT_EQ(std::string_view(kind.OptionsTitle.Source), "Lists");
    EXPECT_EQ(MadeBy(kind, "")->Id().Text(), "two-lists:a");
    EXPECT_EQ(AsList(*MadeBy(kind, "a")).Items().Size(), 1u);
    EXPECT_EQ(AsList(*MadeBy(kind, "b")).Items()[0], "CQ");
    EXPECT_EQ(ProblemOf(kind, "none"), MaterialProblem::Unreadable);
    EXPECT_EQ(ProblemOf(kind, "gone"), MaterialProblem::Unreadable);
    EXPECT_EQ(ProblemOf(kind, "c"), MaterialProblem::BadChoice);
    EXPECT_EQ(ListKind("no-such-row", data.Path().string()).Make, nullptr);
}

}  // namespace
}  // namespace rivek
