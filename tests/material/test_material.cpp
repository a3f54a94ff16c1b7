// SPDX-License-Identifier: GPL-3.0-or-later
// The material seam: the list of kinds and how a material is made from an
// identity, and random groups, the design's draw, against a plain reading
// of the rule.
#include "material/material.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "material/material_kinds.h"
#include "material/random_groups.h"
#include "material/reading_kind.h"

namespace rivek {
namespace {

// Every kind built here has a Make that returns a default MaterialMade, so the key is the only
// thing a row varies; the "never" kind below depends on that empty result being reported as
// BadChoice.
MaterialKind KindNamed(std::string key) {
    return {std::move(key), RIVEK_TEXT("Material", "Title"),
            [](std::string_view, std::string_view, const JobControl&) { return MaterialMade(); }};
}

TEST(MaterialKindsTest, AddsOnlyKindsWithAGoodNewKeyAndAMake) {
    MaterialKinds kinds;
    // "words" goes in first so that the "a key taken" row is a duplicate key.
    ASSERT_TRUE(kinds.Add(KindNamed("words")));
    struct Row {
        const char* name;
        MaterialKind kind;
    };
    // Each row breaks one rule: a taken or empty key, a colon (the separator between kind and
    // choice in an identity's text, as in "groups:KMURES"), upper case, a space, a digit or dash
    // first, or an empty Make.
    Row rows[] = {
        {"a key taken", KindNamed("words")},
        {"an empty key", KindNamed("")},
        {"a colon", KindNamed("text:file")},
        {"upper case", KindNamed("Words")},
        {"a space", KindNamed("single characters")},
        {"a digit first", KindNamed("2-words")},
        {"a dash first", KindNamed("-words")},
        {"no Make", {"qso", RIVEK_TEXT("Material", "QSO"), {}}},
    };
    for (Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(kinds.Add(std::move(row.kind)));
    }
    // "single-2" shows that digits and dashes are accepted after the first character; none of the
    // refused adds changed the list, so it lands second.
    EXPECT_TRUE(kinds.Add(KindNamed("single-2")));
    ASSERT_EQ(kinds.All().size(), 2u);
    EXPECT_EQ(kinds.All()[0].Key, "words");
    EXPECT_EQ(kinds.All()[1].Key, "single-2");
    // Find hands back the address of the entry held in All(), not a copy.
    EXPECT_EQ(kinds.Find("single-2"), &kinds.All()[1]);
    EXPECT_EQ(kinds.Find("qso"), nullptr);
}

TEST(MaterialKindsTest, MakesAMaterialFromItsIdentity) {
    MaterialKinds kinds = RivekMaterialKinds();
    ASSERT_FALSE(kinds.All().empty());
    // Random groups must stay the first of Rivek's own kinds.
    EXPECT_EQ(kinds.All().front().Key, kRandomGroupsKind);
    EXPECT_EQ(std::string_view(kinds.All().front().Title.Source), "Random Groups");
    ASSERT_TRUE(kinds.Add(KindNamed("never")));
    ASSERT_TRUE(kinds.Add(testing::ReadingKind()));

    struct Row {
        const char* name;
        std::string identity;
        MaterialProblem problem;
    };
    // The pool boundary is exact: kMaxPoolEntries entries make a material, one more is BadChoice,
    // and an empty pool is still a good choice, while the reading kind refuses an empty choice.
    const Row rows[] = {
        {"random groups", "groups:KMURES", MaterialProblem::None},
        {"random groups from no pool", "groups:", MaterialProblem::None},
        {"the most a pool holds", "groups:" + std::string(kMaxPoolEntries, 'E'), MaterialProblem::None},
        {"more than a pool holds", "groups:" + std::string(kMaxPoolEntries + 1, 'E'), MaterialProblem::BadChoice},
        {"a kind of the tests", "reading:CQ DE JA1ABC", MaterialProblem::None},
        {"a choice its kind refuses", "reading:", MaterialProblem::BadChoice},
        {"a kind that makes nothing and says nothing", "never:x", MaterialProblem::BadChoice},
        {"no such kind", "radio:100", MaterialProblem::UnknownKind},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MaterialId id = MaterialId::FromText(row.identity);
        const MaterialMade made = kinds.Make(id);
        EXPECT_EQ(made.Problem, row.problem);
        // Made is set exactly when Problem is None, and a made material's Id equals the identity
        // it was made from.
        ASSERT_EQ(made.Made != nullptr, row.problem == MaterialProblem::None);
        if (made.Made) {
            EXPECT_EQ(made.Made->Id(), id);
        }
    }
}

// A menu's options: picked as a radio group or switched, joined in the
// options' order, and every choice they make is one the kind makes.
TEST(MaterialKindsTest, OptionsMakeChoicesTheKindsMake) {
    const MaterialKinds kinds = RivekMaterialKinds();
    // Looks an option up by its part across all of a kind's groups; on a miss it records a failure
    // and returns the first option so that the row still runs.
    const auto option = [&](std::string_view key, std::string_view part) -> const MaterialOption& {
        for (const MaterialOptionGroup& group : kinds.Find(key)->Options) {
            for (const MaterialOption& o : group) {
                if (o.Part == part) return o;
            }
        }
        ADD_FAILURE() << key << " has no option " << part;
        return kinds.Find(key)->Options.front().front();
    };
    struct Row {
        const char* name;
        std::string_view key;
        std::string choice;
        std::string_view part;
        std::string expected;
        std::vector<std::string> picked;  // after
    };
    // In a radio group a pick replaces the group's part (500 to abbreviations), and a switch
    // toggles (portable on, then off to empty); qso's default style ragchew is written out once a
    // switch joins it, and a later style replaces it while cut stays.
    const Row rows[] = {
        {"a level from the default", "words", "", "500", "500", {"500"}},
        {"another level", "words", "500", "abbreviations", "abbreviations", {"abbreviations"}},
        {"a level picked again", "words", "1000", "1000", "1000", {"1000"}},
        {"a switch on", "callsigns", "", "portable", "portable", {"portable"}},
        {"a switch off", "callsigns", "portable", "portable", "", {}},
        {"a switch beside the default style", "qso", "", "cut", "ragchew,cut", {"ragchew", "cut"}},
        {"a style beside a switch", "qso", "ragchew,cut", "contest", "contest,cut", {"contest", "cut"}},
        {"the switch off again", "qso", "contest,cut", "cut", "contest", {"contest"}},
        {"an unknown part is left out", "wabun", "nonsense", "phrases", "phrases", {"phrases"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MaterialKind& kind = *kinds.Find(row.key);
        const std::string choice = ChoiceWith(kind, row.choice, option(row.key, row.part));
        EXPECT_EQ(choice, row.expected);
        std::vector<std::string> picked;
        // PickedOptions turns the choice text back into the options it names, and the rows expect
        // them in the options' order.
        for (const MaterialOption* o : PickedOptions(kind, choice)) picked.push_back(o->Part);
        EXPECT_EQ(picked, row.picked);
    }

    // From each kind's default, each option picked or switched, once and
    // twice over: a material of that choice.
    for (const MaterialKind& kind : kinds.All()) {
        for (const MaterialOptionGroup& group : kind.Options) {
            for (const MaterialOption& o : group) {
                std::string choice;
                // Applying one option twice either keeps a radio pick or turns a switch back off,
                // so both the on and the off choice must make a material.
                for (int times = 0; times < 2; ++times) {
                    choice = ChoiceWith(kind, choice, o);
                    SCOPED_TRACE(kind.Key + ":" + choice);
                    const MaterialMade made = kinds.Make({kind.Key, choice});
                    ASSERT_EQ(made.Problem, MaterialProblem::None);
                    // The Id's text, read back, must name the same kind.
                    EXPECT_EQ(MaterialId::FromText(made.Made->Id().Text()).Kind, kind.Key);
                }
            }
        }
    }
}

// DrawGroup as the design words it: Draw(PoolLength) for each character,
// the entry at that index, the group upper-cased.
std::string DesignGroup(const std::string& pool, std::uint32_t seed, std::int32_t length, RandomSource& after) {
    // A fresh RandomSource replays the rule, and its state is handed back in after, so the caller
    // can compare how many draws each side used; a length of zero or less, or an empty pool, draws
    // nothing.
    RandomSource random(seed);
    std::string group;
    for (std::int32_t i = 0; i < length && !pool.empty(); ++i) {
        char c = pool[static_cast<std::size_t>(random.Draw(static_cast<std::int32_t>(pool.size())))];
        // Only ASCII a to z is upper-cased; bytes outside that range, such as the high bytes in
        // the pools below, pass through unchanged.
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        group.push_back(c);
    }
    after = random;
    return group;
}

TEST(RandomGroupsTest, DrawsAsTheDesignDrawsOnManyPoolsAndSeeds) {
    std::mt19937 maker(99);
    for (int round = 0; round < 500; ++round) {
        // Pools of 0 to 39 entries, so the empty pool is among them.
        std::string pool(static_cast<std::size_t>(maker() % 40), 'A');
        for (char& c : pool) c = "ABCXYZ0129?.,'()\xb1\xb2\xdf"[maker() % 20];
        const auto seed = static_cast<std::uint32_t>(maker());
        // Negative and zero lengths are included; the reference draws nothing for them, and the
        // test expects the material to match.
        const auto length = static_cast<std::int32_t>(maker() % 18) - 1;  // -1 .. 16
        SCOPED_TRACE(pool + " seed " + std::to_string(seed) + " length " + std::to_string(length));

        RandomSource expectedAfter;
        const std::string expected = DesignGroup(pool, seed, length, expectedAfter);
        RandomGroups groups(pool);
        RandomSource random(seed);
        DrawRequest request;
        request.Count = length;
        // The lesson is set only to show that it changes nothing here.
        request.Lesson = "E";  // random groups pass the lesson over
        EXPECT_EQ(groups.Next(random, request), expected);
        // Exactly as many draws: an empty pool draws nothing.
        EXPECT_EQ(random.Draw(1'000'000), expectedAfter.Draw(1'000'000));
    }
}

TEST(RandomGroupsTest, WeakCharactersAreDrawnMoreOften) {
    // A missed every time lately, B always right: w(A) = 1000 + 9000 * 51/52
    // = 9826, w(B) = 1000 + 9000 * 1/52 = 1173, so A is 89.3 % of the draws.
    CharOutcome missedA;
    missedA.Result = CharResult::Missing;
    missedA.Sent = "A";
    CharOutcome rightB;
    rightB.Sent = rightB.Typed = "B";
    RecentErrors recent;
    // Fills the whole window, so every recent outcome has A missed and B right.
    for (int k = 0; k < kWeakWindow; ++k) recent.Add({missedA, rightB});
    RandomGroups groups("AB");
    // Random groups send characters rather than words, and they have no position to report.
    EXPECT_FALSE(groups.SendsWords());
    EXPECT_EQ(groups.Position(), "");
    RandomSource random(5);
    DrawRequest request;
    request.Count = 10'000;
    request.Weak = &recent;
    const std::string weighted = groups.Next(random, request);
    const auto as = std::count(weighted.begin(), weighted.end(), 'A');
    EXPECT_NEAR(static_cast<double>(as) / 10'000, 9826.0 / (9826 + 1173), 0.015);

    // Without Weak the draw is uniform, so A nears half; it goes on from the same RandomSource, so
    // this check does not depend on a fresh seed.
    request.Weak = nullptr;
    const std::string plain = groups.Next(random, request);
    EXPECT_NEAR(static_cast<double>(std::count(plain.begin(), plain.end(), 'A')) / 10'000, 0.5, 0.02);
}

// Practise My Confusions: about 2 of 3 characters come from the pairs,
// each of a pair's two alike; the rest from the pool, with its weights
// when Practise Weak Characters is on; an empty pool leaves all to the
// pairs; an empty list of pairs is the plain draw, draw for draw.
TEST(RandomGroupsTest, ConfusionPairsAreMixedIntoTheGroups) {
    // Two pairs give four characters, none of them in the pool ABC, so counting K, R, 5 and H
    // measures the share drawn from the pairs.
    const std::vector<ConfusionPair> pairs{{"K", "R", 9}, {"5", "H", 4}};
    struct Row {
        const char* name;
        std::string pool;
        bool weak;
        double fromPairs;  // the share of characters from the pairs
    };
    const Row rows[] = {
        {"mixed with the pool", "ABC", false, 2.0 / 3},
        {"mixed with the weighted pool", "ABC", true, 2.0 / 3},
        {"no pool: all from the pairs", "", false, 1.0},
    };
    // recent holds no outcomes, so the weighted row only checks that turning weights on keeps the
    // two-thirds share.
    RecentErrors recent;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RandomGroups groups(row.pool);
        RandomSource random(17);
        DrawRequest request;
        request.Count = 30'000;
        request.Confusions = &pairs;
        if (row.weak) request.Weak = &recent;
        const std::string drawn = groups.Next(random, request);
        ASSERT_EQ(drawn.size(), 30'000u);
        std::map<char, int> seen;
        for (const char c : drawn) ++seen[c];
        const int paired = seen['K'] + seen['R'] + seen['5'] + seen['H'];
        EXPECT_NEAR(paired / 30'000.0, row.fromPairs, 0.015);
        // A pair drawn alike, and each of its two alike.
        EXPECT_NEAR(static_cast<double>(seen['K']) / paired, 0.25, 0.015);
        EXPECT_NEAR(static_cast<double>(seen['H']) / paired, 0.25, 0.015);
        // Every drawn character comes from the pairs or from the pool, nothing else.
        EXPECT_EQ(paired + seen['A'] + seen['B'] + seen['C'], 30'000);
    }

    // An empty list of pairs must behave as no list at all: the same text, and the same number of
    // draws taken, as the final Draw comparison checks.
    const std::vector<ConfusionPair> none;
    RandomGroups groups("ABC");
    RandomSource a(3);
    RandomSource b(3);
    DrawRequest request;
    request.Count = 50;
    DrawRequest withNone = request;
    withNone.Confusions = &none;
    EXPECT_EQ(groups.Next(a, withNone), groups.Next(b, request));
    EXPECT_EQ(a.Draw(1'000'000), b.Draw(1'000'000));
}

}  // namespace
}  // namespace rivek
