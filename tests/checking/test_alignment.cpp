// SPDX-License-Identifier: GPL-3.0-or-later
#include "checking/alignment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rivek {
namespace {

using Node = std::pair<std::int32_t, std::int32_t>;
using Nodes = std::vector<Node>;

// The path from the first node after the start to the end node.
Nodes PathNodes(const AnswerAlignment& alignment) {
    // PathSent and PathTyped run from the end node at index 0 back to the start (0,0) at index
    // NodeCount, so counting down from NodeCount - 1 gives the path in forward order without the
    // start.
    Nodes nodes;
    for (std::int32_t n = alignment.NodeCount - 1; n >= 0; --n) {
        const auto at = static_cast<std::size_t>(n);
        nodes.emplace_back(alignment.PathSent[at], alignment.PathTyped[at]);
    }
    return nodes;
}

// Gives the pairs (1,1) to (last,last); folding adds a leading space, so "ABC" against "ABC"
// follows Diagonal(5) and ends at the end node (5,5).
Nodes Diagonal(std::int32_t last) {
    Nodes nodes;
    for (std::int32_t p = 1; p <= last; ++p) nodes.emplace_back(p, p);
    return nodes;
}

// Takes head by value, so it can append to its own copy and return that.
Nodes Concat(Nodes head, const Nodes& tail) {
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// One worked example: the expected path after the start, and the cost at the end cell.
struct ExampleCase {
    const char* name;
    std::string sent;
    std::string typed;
    Nodes nodes;
    std::int32_t endCost;
};

TEST(AlignAnswerTest, ChoosesTheAlignmentOfTheWorkedExamples) {
    const std::string fifteen = "ABCDEFGHIJKLMNO";
    // A wrong or extra typed byte costs 3 and a missing sent byte costs 1; for "empty answer" the
    // folded texts are " ABC" and " ", the spaces pair at (1,1), and the jump to the end node
    // (5,2) skips three sent bytes, for a cost of 3.
    const ExampleCase cases[] = {
        {"equal", "ABC", "ABC", Diagonal(5), 0},
        {"lower case answer", "ABC", "abc", Diagonal(5), 0},
        {"one wrong", "ABC", "ABX", Diagonal(5), 3},
        {"one missing", "ABC", "AC", {{1, 1}, {2, 2}, {4, 3}, {5, 4}}, 1},
        {"empty answer", "ABC", "", {{1, 1}, {5, 2}}, 3},
        {"extra is the first of equals", "AAA", "AAAA", {{1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, 3},
        {"missing is the first of equals", "ABBC", "ABC", {{1, 1}, {2, 2}, {4, 3}, {5, 4}, {6, 5}}, 1},
        {"swap is a missing and an extra", "AB", "BA", {{1, 1}, {3, 2}, {4, 4}}, 4},
        {"missing run then a wrong pair", "ABCD", "X", {{1, 1}, {5, 2}, {6, 3}}, 6},
        {"leading space", "ABC", " ABC", {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}, 3},
        {"space inside", "ABC", "A C", Diagonal(5), 3},
        {"trailing space", "ABC", "ABC ", Concat(Diagonal(4), {{5, 6}}), 3},
        {"kana key answers digit", "1", "\xC7", Diagonal(3), 0},
        {"digit answers kana", "\xB1", "3", Diagonal(3), 0},
        {"kana key of another digit", "2", "\xC7", Diagonal(3), 3},
        {"sign keys", "()?", "\xAD\xAE\xA5", Diagonal(5), 0},
        // The extra letters are not in the group: the diagonal to the group's
        // end, then one run of three extra bytes before the end node.
        {"answer of 18 letters", fifteen, fifteen + "XYZ", Concat(Diagonal(16), {{17, 20}}), 9},
        // With extra letters that the group ends in, the tie-break pairs the
        // group's last letter with the last typed O instead.
        {"answer of 18 letters ending in the last one", fifteen, fifteen + "AAO",
         Concat(Diagonal(15), {{16, 19}, {17, 20}}), 9},
        // Longer than a 21 x 21 grid would hold.
        {"answer of 40 letters", fifteen, fifteen + std::string(25, 'Z'),
         Concat(Diagonal(16), {{17, 42}}), 75},
        {"group longer than the answer", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "AZ",
         {{1, 1}, {2, 2}, {27, 3}, {28, 4}}, 24},
    };
    for (const ExampleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const AnswerAlignment alignment = AlignAnswer(c.sent, c.typed);
        EXPECT_EQ(PathNodes(alignment), c.nodes);
        EXPECT_EQ(alignment.EndCost, c.endCost);
        ASSERT_EQ(alignment.PathSent.size(), static_cast<std::size_t>(alignment.NodeCount) + 1);
        EXPECT_EQ(alignment.PathSent.back(), 0);
        EXPECT_EQ(alignment.PathTyped.back(), 0);
    }
}

TEST(AlignAnswerTest, PreparesDisplayAndFoldedTexts) {
    const AnswerAlignment alignment = AlignAnswer("\xB1" "2B", "a\xC7z\x83\x61\xCC");
    // The sent group gains the leading space in both forms, and folding changes only its first
    // byte, into the digit 3.
    EXPECT_EQ(alignment.SentDisplay, " \xB1" "2B");
    EXPECT_EQ(alignment.SentFolded, " 32B");
    // Upper case for the answer only; the double-byte character 83 61 keeps
    // its second byte, which would otherwise read as a lower-case a.
    EXPECT_EQ(alignment.TypedDisplay, " A\xC7Z\x83\x61\xCC");
    // The single kana keys in the answer fold to 1 and 2, while the double-byte pair 83 61 passes
    // through unchanged.
    EXPECT_EQ(alignment.TypedFolded, " A1Z\x83\x61" "2");
    // The sent group is taken as it is, not upper-cased.
    EXPECT_EQ(AlignAnswer("ab", "AB").EndCost, 6);
}

TEST(FoldAnswerKeysTest, FoldsEachKanaKeyAndNothingElse) {
    const std::string kana = "\xC7\xCC\xB1\xB3\xB4\xB5\xD4\xD5\xD6\xDC\xAD\xAE\xA5";
    // Each of the 13 bytes folds to the character in the same position of "1234567890()?".
    EXPECT_EQ(FoldAnswerKeys(kana), "1234567890()?");
    // Other katakana, the half-width signs next to the mapped ones, ASCII and
    // the bytes at the edges stay.
    const std::string others = "\xA1\xA4\xA6\xB2\xC6\xC8\xDD\xDF" "ABC xyz 123()?";
    EXPECT_EQ(FoldAnswerKeys(others), others);
    // Empty text folds to empty text.
    EXPECT_EQ(FoldAnswerKeys(""), "");
}

// A lead byte takes the byte after it along, so that byte is never folded even when it looks like
// a kana key; a lead byte with nothing after it stays as it is.
TEST(FoldAnswerKeysTest, LeavesTheSecondByteOfADoubleByteCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::string folded;
    };
    const Case cases[] = {
        {"second byte in the kana range", "\x83\xB1", "\x83\xB1"},
        {"kana after a double-byte character", "\x83\xB1\xB1", "\x83\xB1" "3"},
        {"lead byte from the upper range", "\xE0\xC7\xC7", "\xE0\xC7" "1"},
        {"lone lead byte at the end", "\xB1\x83", "3\x83"},
        {"kana before a double-byte character", "\xC7\x81\xC7", "1\x81\xC7"},
        {"NUL is a byte like others", std::string("\xB1\0\xB1", 3), std::string("3\0" "3", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FoldAnswerKeys(c.text), c.folded);
    }
}

TEST(AlignAnswerTest, RefusesTextsWhoseGridWouldNotFit) {
    // The limit is on the grid and not on either length alone: a 15-byte group fits against 900000
    // answer bytes, two texts of 5000 bytes do not, and sizes at SIZE_MAX are refused too.
    EXPECT_TRUE(AlignmentFits(15, 65534));
    EXPECT_TRUE(AlignmentFits(15, 900000));
    EXPECT_FALSE(AlignmentFits(15, kMaxAlignmentCells));
    EXPECT_FALSE(AlignmentFits(5000, 5000));
    EXPECT_FALSE(AlignmentFits(SIZE_MAX, SIZE_MAX));
    // AlignAnswer keeps the same limit by throwing std::length_error instead of building the grid.
    EXPECT_THROW(AlignAnswer(std::string(5000, 'A'), std::string(5000, 'A')), std::length_error);
}

// The answer field holds 32,767 characters: as many bytes of ASCII, or
// twice as many of double-byte characters.
TEST(AlignAnswerTest, AlignsTheLongestAnswerOfTheWindow) {
    const std::string sent = "ABCDEFGHIJKLMNO";
    const struct {
        const char* name;
        std::string filler;
    } cases[] = {{"ASCII", "Z"}, {"double-byte", "\x82\xA0"}};  // あ
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The filler is added while the answer stays within 32767 characters: ASCII stops at 15 +
        // 32752 = 32767 bytes, and double-byte at 15 + 2 * 32752 = 65519 bytes.
        std::string typed = sent;
        while (typed.size() + c.filler.size() <= 15 + (32767 - 15) * c.filler.size()) typed += c.filler;
        const auto bytes = static_cast<std::int32_t>(typed.size());
        const AnswerAlignment alignment = AlignAnswer(sent, typed);
        // Folding adds a leading space, so the end node is at column bytes + 2, and one run of
        // extra bytes joins the group's end at (16,16) to it.
        EXPECT_EQ(PathNodes(alignment), Concat(Diagonal(16), {{17, bytes + 2}}));
        // Each extra byte costs 3; for ASCII that is 3 * 32752 = 98256.
        EXPECT_EQ(alignment.EndCost, 3 * (bytes - 15));
    }
}

// --- Reference computations -------------------------------------------------

// The fill exactly as the procedure states it: every cell scans its whole
// row of extra-run candidates and its whole column of missing-run
// candidates. Cubic, and obviously what it says.
struct Literal {
    Nodes nodes;
    std::int64_t endCost = 0;
};

// Builds an (nS + 2) by (nT + 2) grid with the start in row and column 0 and the end node in the
// last row and column; a cell's own cost is 3 when its bytes differ and 0 otherwise, and the cells
// of the end row and column cost 0.
Literal AlignLiterally(const std::string& s, const std::string& t) {
    const auto nS = static_cast<std::int32_t>(s.size());
    const auto nT = static_cast<std::int32_t>(t.size());
    const std::int32_t rows = nS + 2;
    const std::int32_t columns = nT + 2;
    const auto at = [columns](std::int32_t i, std::int32_t j) {
        return static_cast<std::size_t>(i * columns + j);
    };
    std::vector<std::int64_t> cost(static_cast<std::size_t>(rows * columns), 0);
    std::vector<std::int32_t> prevSent(cost.size(), 0);
    std::vector<std::int32_t> prevTyped(cost.size(), 0);
    // -1 marks every border cell except the start (0,0) as unreachable, and the scans below skip
    // negative costs.
    for (std::int32_t i = 1; i < rows; ++i) cost[at(i, 0)] = -1;
    for (std::int32_t j = 1; j < columns; ++j) cost[at(0, j)] = -1;
    for (std::int32_t i = 1; i <= nS; ++i) {
        for (std::int32_t j = 1; j <= nT; ++j) {
            if (s[static_cast<std::size_t>(i - 1)] != t[static_cast<std::size_t>(j - 1)]) cost[at(i, j)] = 3;
        }
    }
    for (std::int32_t i = 1; i <= nS + 1; ++i) {
        for (std::int32_t j = 1; j <= nT + 1; ++j) {
            // This is far above any cost that the short texts here can reach, so the first
            // reachable candidate replaces it.
            std::int64_t best = 10000000;
            // These are the extra-run candidates: a node in row i - 1 at column k skips typed
            // bytes k + 1 to j - 1 at 3 each; k = j - 1 is the plain diagonal step and is tried
            // first, and because of the strict < an earlier candidate keeps a tie, so the shorter
            // run wins.
            for (std::int32_t k = j - 1; k >= 0; --k) {
                const std::int64_t c = cost[at(i - 1, k)];
                if (c >= 0 && c + 3 * (j - 1 - k) < best) {
                    best = c + 3 * (j - 1 - k);
                    prevSent[at(i, j)] = i - 1;
                    prevTyped[at(i, j)] = k;
                }
            }
            // These are the missing-run candidates: a node in column j - 1 at row k skips sent
            // bytes at 1 each; starting at i - 2 leaves the diagonal to the loop above, and a
            // missing run replaces an extra run only when it is strictly cheaper.
            for (std::int32_t k = i - 2; k >= 0; --k) {
                const std::int64_t c = cost[at(k, j - 1)];
                if (c >= 0 && c + (i - 1 - k) < best) {
                    best = c + (i - 1 - k);
                    prevSent[at(i, j)] = k;
                    prevTyped[at(i, j)] = j - 1;
                }
            }
            cost[at(i, j)] += best;
        }
    }
    Literal result;
    // For "AB" against "BA", folded to " AB" and " BA", the end (4,4) comes from (3,2) with one
    // extra byte (3), and (3,2) comes from (1,1) with one missing byte (1), for a total of 4.
    result.endCost = cost[at(nS + 1, nT + 1)];
    std::int32_t i = nS + 1;
    std::int32_t j = nT + 1;
    // The start is the only reachable border cell, so following the links back stops there and
    // leaves it out; the reversal then gives the same order as PathNodes.
    while (i != 0 && j != 0) {
        result.nodes.emplace_back(i, j);
        const std::int32_t pi = prevSent[at(i, j)];
        j = prevTyped[at(i, j)];
        i = pi;
    }
    std::reverse(result.nodes.begin(), result.nodes.end());
    return result;
}

// Weighted edit distance: substitution 3, an extra typed byte 3, a missing
// sent byte 1.
std::int64_t EditDistance(const std::string& s, const std::string& t) {
    // Keeps a single row: row[j] starts as 3j, the cost of j extra typed bytes, and row[0] on row
    // i is i, the cost of that many missing sent bytes.
    std::vector<std::int64_t> row(t.size() + 1);
    for (std::size_t j = 0; j <= t.size(); ++j) row[j] = 3 * static_cast<std::int64_t>(j);
    for (std::size_t i = 1; i <= s.size(); ++i) {
        // diagonal carries the previous row's value at j - 1 before that value is overwritten.
        std::int64_t diagonal = row[0];
        row[0] = static_cast<std::int64_t>(i);
        for (std::size_t j = 1; j <= t.size(); ++j) {
            const std::int64_t above = row[j];
            // The three terms are a match or substitution, a missing sent byte from above, and an
            // extra typed byte from the left.
            row[j] = std::min({diagonal + (s[i - 1] == t[j - 1] ? 0 : 3), above + 1, row[j - 1] + 3});
            diagonal = above;
        }
    }
    return row[t.size()];
}

// Random short texts over what answers are made of: upper and lower case
// letters (few, so that equal bytes and ties are common), digits, the kana
// keys and other katakana, spaces and double-byte characters.
class TextMaker {
public:
    explicit TextMaker(std::uint32_t seed) : random_(seed) {}

    std::string Make(std::size_t maxLength) {
        std::string text;
        // Pick(maxLength + 1) can return 0, so empty texts occur; the double-byte case can push
        // the text one byte past length.
        const std::size_t length = Pick(maxLength + 1);
        while (text.size() < length) {
            switch (Pick(7)) {
                case 0: text.push_back(static_cast<char>('A' + Pick(3))); break;
                case 1: text.push_back(static_cast<char>('a' + Pick(3))); break;
                case 2: text.push_back(static_cast<char>('1' + Pick(3))); break;
                case 3: text.push_back("\xC7\xCC\xB1\xB2\xA5\xDF"[Pick(6)]); break;
                case 4: text.push_back(' '); break;
                case 5: {
                    // A double-byte character whose second byte may equal a
                    // letter, a kana key or a lead byte.
                    text.push_back("\x81\x83\x9F\xE0\xFC"[Pick(5)]);
                    text.push_back("\x41\x61\xB1\xC7\x83\x40\xFC"[Pick(7)]);
                    break;
                }
                // The seventh choice adds A or B once more, so equal bytes and ties come up often.
                default: text.push_back(static_cast<char>('A' + Pick(2))); break;
            }
        }
        return text;
    }

private:
    // Draws uniformly from 0 to count - 1, so count must be at least 1.
    std::size_t Pick(std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random_);
    }
    std::mt19937 random_;
};

// Checks the end cost in two ways: against the weighted edit distance of the folded texts, and by
// counting along the path itself.
TEST(AlignAnswerTest, EndCellIsTheWeightedEditDistanceOfItsPath) {
    TextMaker maker(20261211);
    for (int round = 0; round < 3000; ++round) {
        const std::string sent = maker.Make(8);
        const std::string typed = maker.Make(10);
        SCOPED_TRACE(testing::Message() << "round " << round);
        const AnswerAlignment alignment = AlignAnswer(sent, typed);
        EXPECT_EQ(alignment.EndCost, EditDistance(alignment.SentFolded, alignment.TypedFolded));

        const Nodes nodes = PathNodes(alignment);
        ASSERT_FALSE(nodes.empty());
        const auto nS = static_cast<std::int32_t>(alignment.SentFolded.size());
        const auto nT = static_cast<std::int32_t>(alignment.TypedFolded.size());
        ASSERT_EQ(nodes.back(), Node(nS + 1, nT + 1));
        std::int64_t wrong = 0;
        std::int64_t missing = 0;
        Node previous{0, 0};
        for (std::size_t n = 0; n < nodes.size(); ++n) {
            const auto [i, j] = nodes[n];
            // The bytes between two nodes are skipped, sent ones counting as missing and typed
            // ones as wrong, and a single step may skip on one side only.
            const std::int32_t skippedSent = i - previous.first - 1;
            const std::int32_t skippedTyped = j - previous.second - 1;
            ASSERT_GE(skippedSent, 0);
            ASSERT_GE(skippedTyped, 0);
            ASSERT_TRUE(skippedSent == 0 || skippedTyped == 0) << "both sides skip before node " << n;
            missing += skippedSent;
            wrong += skippedTyped;
            // A node's own pair counts as wrong when its bytes differ; the end node pairs no
            // bytes, so it is left out.
            if (n + 1 < nodes.size() &&
                alignment.SentFolded[static_cast<std::size_t>(i - 1)] !=
                    alignment.TypedFolded[static_cast<std::size_t>(j - 1)]) {
                ++wrong;
            }
            previous = nodes[n];
        }
        EXPECT_EQ(3 * wrong + missing, alignment.EndCost);
    }
}

// Compares with AlignLiterally on the whole path, tie-breaks included, and not only on the cost.
TEST(AlignAnswerTest, FollowsTheCellByCellFillOnRandomTexts) {
    TextMaker maker(7);
    struct Size {
        std::size_t sent;
        std::size_t typed;
        int rounds;
    };
    // Short texts where ties abound, and longer answers with long runs.
    for (const Size size : {Size{6, 8, 3000}, Size{15, 40, 300}, Size{30, 12, 300}}) {
        for (int round = 0; round < size.rounds; ++round) {
            const std::string sent = maker.Make(size.sent);
            const std::string typed = maker.Make(size.typed);
            SCOPED_TRACE(testing::Message() << "sizes " << size.sent << "/" << size.typed << " round " << round);
            const AnswerAlignment alignment = AlignAnswer(sent, typed);
            // AlignLiterally is given the folded texts, because those are what AlignAnswer aligns.
            const Literal literal = AlignLiterally(alignment.SentFolded, alignment.TypedFolded);
            // ASSERT stops the test at the first round that differs rather than reporting every
            // later one.
            ASSERT_EQ(PathNodes(alignment), literal.nodes);
            ASSERT_EQ(alignment.EndCost, literal.endCost);
        }
    }
}

}  // namespace
}  // namespace rivek
