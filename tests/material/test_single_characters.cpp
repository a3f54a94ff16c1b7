// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/single_characters.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

#include "material/material_kinds.h"
#include "material/random_groups.h"

namespace rivek {
namespace {

// Each row draws 300 times from a fixed seed and checks that every draw is one character of the
// expected set and that each of those characters turns up at least once. When the material's own
// choice is not empty it takes the place of the request's pool, and lower case comes back as upper
// case.
TEST(SingleCharactersTest, DrawsOneCharacterOfThePoolInForce) {
    struct Row {
        const char* name;
        std::string choice;
        std::string pool;  // the request's
        std::string drawnFrom;
    };
    const Row rows[] = {
        {"the pool in force", "", "KMR", "KMR"},
        {"its own choice before the pool", "EI", "KMR", "EI"},
        {"lower case is sent upper case", "", "km", "KM"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SingleCharacters material(row.choice);
        // The id holds the kind "single" and the choice as given, so an empty choice still gives a
        // valid id.
        EXPECT_EQ(material.Id(), (MaterialId{"single", row.choice}));
        EXPECT_TRUE(material.AnsweredByKey());
        RandomSource random;
        random.Seed(7);
        DrawRequest request;
        // The group length would ask for five characters, yet the size check below requires one
        // per draw.
        request.Count = 5;  // a group length of five still sends one
        request.Pool = row.pool;
        std::map<std::string, int> seen;
        for (int k = 0; k < 300; ++k) {
            const std::string drawn = material.Next(random, request);
            ASSERT_EQ(drawn.size(), 1u);
            ASSERT_NE(row.drawnFrom.find(drawn), std::string::npos) << drawn;
            ++seen[drawn];
        }
        // Every draw lies in drawnFrom, and 300 draws from at most three characters should reach
        // each of them, so equal sizes mean the characters seen are exactly drawnFrom.
        EXPECT_EQ(seen.size(), row.drawnFrom.size());
    }
    // The same draw as a group of one from random groups, for a seed.
    SingleCharacters single("");
    RandomGroups groups("KMURES");
    // Two sources seeded alike must give the same sequence from both materials, so a single
    // character uses the random source exactly as a group of one does.
    RandomSource a;
    RandomSource b;
    a.Seed(2024);
    b.Seed(2024);
    DrawRequest request;
    request.Pool = "KMURES";
    DrawRequest one;
    one.Count = 1;
    for (int k = 0; k < 50; ++k) EXPECT_EQ(single.Next(a, request), groups.Next(b, one));
    // Nothing to draw from: nothing sent.
    DrawRequest empty;
    // The default request has an empty pool and the material's choice is empty, so there is
    // nothing to draw.
    EXPECT_EQ(single.Next(a, empty), "");
}

TEST(SingleCharactersTest, WeakCharactersComeMoreOften) {
    RecentErrors recent;
    for (int k = 0; k < 50; ++k) {
        // Fifty results in which K was missed and M was right, which marks K as weak.
        recent.Add({{CharResult::Missing, "K", "", 0, 1}, {CharResult::Right, "M", "M", 0, 0}});
    }
    SingleCharacters material("");
    RandomSource random;
    random.Seed(11);
    DrawRequest request;
    request.Pool = "KM";
    request.Weak = &recent;
    int k = 0;
    for (int n = 0; n < 1000; ++n) k += material.Next(random, request) == "K" ? 1 : 0;
    // An even draw over two characters would give about 500 K in 1000; more than 700 shows that
    // the weak character is weighted.
    EXPECT_GT(k, 700);
}

TEST(SingleCharactersTest, IsAKindOfRivekAndRefusesAnOverlongChoice) {
    const MaterialKinds kinds = RivekMaterialKinds();
    const MaterialKind* kind = kinds.Find("single");
    ASSERT_NE(kind, nullptr);
    EXPECT_EQ(std::string_view(kind->Title.Source), "Single Characters");
    EXPECT_NE(kinds.Make(MaterialId{"single", "KM"}).Made, nullptr);
    // A choice one entry over kMaxPoolEntries is refused when it is made, not when it is drawn
    // from.
    EXPECT_EQ(kinds.Make(MaterialId{"single", std::string(kMaxPoolEntries + 1, 'K')}).Problem,
              MaterialProblem::BadChoice);
}

}  // namespace
}  // namespace rivek
