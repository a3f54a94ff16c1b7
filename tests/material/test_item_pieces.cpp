// SPDX-License-Identifier: GPL-3.0-or-later
// Running text cut into pieces that the result box shows whole.
#include "material/item_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rivek {
namespace {

// The rows assume a limit of 26 characters: "ABCDEFGHIJKL NOPQRSTUVWXYZ" is 12 + 1 + 13 = 26 and
// stays whole, while one more letter makes 27 and the cut falls at its only space.
TEST(ItemPiecesTest, CutsBetweenWordsIntoPiecesOfTheLimit) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> pieces;
    };
    // A word of exactly the limit fills a piece alone; w26 + "WW" is 28 letters, so it is cut
    // after 26, and its last 2 letters start a piece that also takes " AB".
    const std::string w26(26, 'W');
    const Row rows[] = {
        {"empty", "", {}},
        {"short", "CQ CQ DE JA1ABC", {"CQ CQ DE JA1ABC"}},
        {"exactly the limit", "ABCDEFGHIJKL NOPQRSTUVWXYZ", {"ABCDEFGHIJKL NOPQRSTUVWXYZ"}},
        {"one over: at the last space", "ABCDEFGHIJKL NOPQRSTUVWXYZA", {"ABCDEFGHIJKL", "NOPQRSTUVWXYZA"}},
        {"a word of the limit alone", "A " + w26 + " B", {"A", w26, "B"}},
        {"a longer word between characters, its end taking the next words", w26 + "WW AB",
         {w26, "WW AB"}},
        {"a double-byte character counts one", std::string(13, '\x82') + std::string(13, '\xA0'),
         {std::string(13, '\x82') + std::string(13, '\xA0')}},
        {"a lead byte never parted from its trail", std::string(27, 'A').replace(25, 2, "\x82\xA0"),
         {std::string(25, 'A') + "\x82\xA0"}},
        {"single-byte kana and prosigns count one each", std::string(21, '\xB1') + " \x01\x02\x03 \x04",
         {std::string(21, '\xB1') + " \x01\x02\x03", "\x04"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<std::string> pieces = ItemPieces(row.text);
        EXPECT_EQ(pieces, row.pieces);
        // Every piece of every row is checked against the limit by CharacterCount, not by its byte
        // length.
        for (const std::string& piece : pieces) EXPECT_LE(CharacterCount(piece), kMaxItemCharacters);
    }
}

// Take joins pieces with spaces while the joined text fits: 9 + 1 + 9 = 19 fits, but adding the
// 25-letter piece would not; the cut sentence's rest, 13 + 1 + 4 = 18, goes out with END.
TEST(ItemPiecesTest, ATrialTakesPiecesWhileTheyFit) {
    std::vector<std::string> texts{"ONE FISH.", "TWO FISH.", "THE QUICK BROWN FOX JUMPS OVER THE DOG.", "END."};
    std::size_t next = 0;
    auto refill = [&]() -> std::string { return next < texts.size() ? texts[next++] : std::string(); };
    PieceQueue queue;
    EXPECT_EQ(queue.Take(5, refill), "ONE FISH. TWO FISH.");
    EXPECT_EQ(queue.Take(5, refill), "THE QUICK BROWN FOX JUMPS");
    EXPECT_FALSE(queue.Empty());
    EXPECT_EQ(queue.Take(5, refill), "OVER THE DOG. END.");
    // Once refill gives an empty string and nothing is held, Take gives an empty text.
    EXPECT_EQ(queue.Take(5, refill), "");
    EXPECT_EQ(queue.Take(0, refill), "");
}

}  // namespace
}  // namespace rivek
