// SPDX-License-Identifier: GPL-3.0-or-later
// Text: a file of the learner's own cut into sentences, sent in order as
// the table can sound them, going on where the last session stopped; and
// the files it cannot read.
#include "material/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "material/item_draw.h"
#include "material/text_items.h"
#include "material_test_support.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::MadeBy;
using testing::ProblemOf;
using testing::Table;
using testing::TempDir;

std::vector<std::string> Sentences(std::string_view utf8) {
    std::vector<std::string> texts;
    for (const TextSentence& s : SplitSentences(utf8)) texts.emplace_back(utf8.substr(s.offset, s.length));
    return texts;
}

TEST(TextSentencesTest, CutsAtTheEndsOfSentencesAndParagraphs) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> sentences;
    };
    const Row rows[] = {
        {"three ends", "It was late. Was it? Yes!", {"It was late.", "Was it?", "Yes!"}},
        {"line ends inside", "The rain\nfell all\r\nnight. Then\nit stopped.\n", {"The rain\nfell all\r\nnight.", "Then\nit stopped."}},
        {"no end at all", "  a title without a stop  ", {"a title without a stop"}},
        {"a blank line ends a paragraph", "Chapter One\n\nIt began.", {"Chapter One", "It began."}},
        {"CR LF paragraphs", "Chapter One\r\n\r\nIt began.", {"Chapter One", "It began."}},
        {"closing quotes go along", "\"Go.\" He went. (Slowly.) Then", {"\"Go.\"", "He went.", "(Slowly.)", "Then"}},
        {"typographic quotes", "\u201cGo!\u201d he said.", {"\u201cGo!\u201d", "he said."}},
        {"numbers and dots inside words", "Pi is 3.14 or so. e.g.this", {"Pi is 3.14 or so.", "e.g.this"}},
        {"an ellipsis ends once", "Wait... what?! No.", {"Wait...", "what?!", "No."}},
        {"Japanese full stops", "\u3053\u3093\u306b\u3061\u306f\u3002\u3055\u3088\u3046\u306a\u3089\u3002",
         {"\u3053\u3093\u306b\u3061\u306f\u3002", "\u3055\u3088\u3046\u306a\u3089\u3002"}},
        {"a byte order mark", "\xEF\xBB\xBFOne. Two.", {"One.", "Two."}},
        {"nothing but blanks", " \n\n\t \r\n ", {}},
        {"empty", "", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Sentences(row.text), row.sentences);
    }
}

TEST(TextSentencesTest, CutsALongSentenceAtASpaceOrACharactersStart) {
    std::string words;
    while (words.size() < 1000) words += "word ";
    const std::vector<std::string> parts = Sentences(words);
    ASSERT_GE(parts.size(), 4u);
    for (const std::string& part : parts) {
        EXPECT_LE(part.size(), kMaxSentenceBytes);
        EXPECT_FALSE(part.starts_with(" ") || part.ends_with(" "));
        EXPECT_TRUE(part.starts_with("word")) << part;
    }
    // Kana without a space: cut between characters, never inside one.
    std::string kana;
    for (int i = 0; i < 500; ++i) kana += "\u30a2";  // ア, three bytes
    const std::vector<std::string> pieces = Sentences(kana);
    ASSERT_GE(pieces.size(), 5u);
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), kMaxSentenceBytes);
        EXPECT_EQ(piece.size() % 3, 0u);
        joined += piece;
    }
    EXPECT_EQ(joined, kana);
}

TEST(TextSentencesTest, SendsASentenceAsTheTableCanSoundIt) {
    const CodeTable design = Table(false);
    const CodeTable extended = Table(true);
    struct Row {
        const char* name;
        std::string utf8;
        std::string design;
        std::string extended;
    };
    const Row rows[] = {
        {"upper case and spaces", "It was\n a  dark night.", "IT WAS A DARK NIGHT.", "IT WAS A DARK NIGHT."},
        {"typographic signs", "\u201cDon\u2019t\u201d \u2014 she said\u2026", "DON'T SHE SAID...",
         "\"DON'T\" - SHE SAID..."},
        {"signs the table lacks", "a/b = c; d@e!", "AB C DE", "A/B = C; D@E!"},
        {"full-width letters", "\uff32\uff49\uff56\uff45\uff4b", "RIVEK", "RIVEK"},
        {"kana, voiced and small", "\u304c\u3063\u3053\u3046\u3002", "\xb6\xde\xc2\xba\xb3", "\xb6\xde\xc2\xba\xb3"},
        {"kanji and bytes that are not UTF-8", "\u6f22 A\xff\xfe B", "A B", "A B"},
        {"a written prosign", "QRT <SK>", "QRT", "QRT \x02"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string core = SentenceText(row.utf8);
        EXPECT_EQ(SendableText(core, SoundingCharacters(&design)), row.design);
        EXPECT_EQ(SendableText(core, SoundingCharacters(&extended)), row.extended);
    }
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        TempDir::WriteFile(Path(), "One fish. Two fish.\n\nRed fish! Blue fish? @@@. Old fish.");
    }
    std::string Path() const { return (dir_ / "book.txt").string(); }

    TempDir dir_;
};

TEST_F(TextFileTest, SendsItsSentencesInOrderAndWrapsAtTheEnd) {
    const std::unique_ptr<Material> text = MadeBy(TextFileKind(), Path());
    EXPECT_EQ(text->Id().Text(), "text:" + Path());
    EXPECT_TRUE(text->SendsWords());
    EXPECT_EQ(text->Position(), "0");
    RandomSource random(1);
    DrawRequest request;
    request.Count = 2;
    EXPECT_EQ(text->Next(random, request), "ONE FISH. TWO FISH.");
    EXPECT_EQ(text->Position(), "21");
    // "@@@." sounds only its stop; without the extended signs, that is all.
    request.Count = 3;
    EXPECT_EQ(text->Next(random, request), "RED FISH BLUE FISH? .");
    EXPECT_EQ(text->Next(random, request), "OLD FISH. ONE FISH. TWO FISH.");
    request.Count = 0;
    EXPECT_EQ(text->Next(random, request), "");
}

TEST_F(TextFileTest, GoesOnFromWhereTheLastSessionStopped) {
    const MaterialKind kind = TextFileKind();
    const std::unique_ptr<Material> first = MadeBy(kind, Path());
    RandomSource random(1);
    DrawRequest request;
    request.Count = 3;
    first->Next(random, request);
    const std::string position = first->Position();
    EXPECT_EQ(position, "31");
    struct Row {
        const char* name;
        std::string position;
        std::string next;
    };
    const Row rows[] = {
        {"the last session's place", position, "BLUE FISH?"},
        {"inside a sentence: the next one", "22", "BLUE FISH?"},
        {"beyond the end: the start", "100000", "ONE FISH."},
        {"no number: the start", "12abc", "ONE FISH."},
        {"a negative number: the start", "-5", "ONE FISH."},
        {"none: the start", "", "ONE FISH."},
    };
    request.Count = 1;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(MadeBy(kind, Path(), row.position)->Next(random, request), row.next);
    }
}

TEST_F(TextFileTest, RefusesWhatIsNoReadableText) {
    const MaterialKind kind = TextFileKind();
    TempDir::WriteFile(dir_ / "blank.txt", "\n \n\t\n");
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    struct Row {
        const char* name;
        std::string path;
        MaterialProblem problem;
    };
    const Row rows[] = {
        {"no path", "", MaterialProblem::BadChoice},
        {"nothing but blanks", (dir_ / "blank.txt").string(), MaterialProblem::BadChoice},
        {"no such file", (dir_ / "absent.txt").string(), MaterialProblem::Unreadable},
        {"a folder", dir_.Path().string(), MaterialProblem::Unreadable},
        {"a FIFO, refused at once", (dir_ / "fifo").string(), MaterialProblem::Unreadable},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ProblemOf(kind, row.path), row.problem);
    }
    // A text the table can sound nothing of sends nothing, and ends.
    TempDir::WriteFile(dir_ / "signs.txt", "@@@ /// ;;;");
    const std::unique_ptr<Material> signs = MadeBy(kind, (dir_ / "signs.txt").string());
    RandomSource random(1);
    DrawRequest request;
    request.Count = 5;
    EXPECT_EQ(signs->Next(random, request), "");
}

}  // namespace
}  // namespace rivek
