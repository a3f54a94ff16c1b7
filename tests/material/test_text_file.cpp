// SPDX-License-Identifier: GPL-3.0-or-later
// Text: a file of the learner's own cut into sentences no longer than the
// limit however they end, sifted once for the sentences worth a trial (a
// job with progress and a stop), sent in order as the table can sound
// them with what is left out counted, going on where the last session
// stopped; the encodings it reads, and the files it refuses, each with
// the facts a message needs.
#include "material/text_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "material/item_draw.h"
#include "material/sentence_text.h"
#include "material/text_items.h"
#include "material_test_support.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using testing::IsRoot;
using testing::kNobody;
using testing::MadeBy;
using testing::ProblemOf;
using testing::Table;
using testing::TempDir;

// Turns each sentence's offset and length back into its bytes of the input, so the tests compare
// texts rather than spans.
std::vector<std::string> Sentences(std::string_view utf8) {
    std::vector<std::string> texts;
    for (const TextSentence& s : SplitSentences(utf8)) texts.emplace_back(utf8.substr(s.Offset, s.Length));
    return texts;
}

TEST(TextSentencesTest, CutsAtTheEndsOfSentencesAndParagraphs) {
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::string> sentences;
    };
    // A single line break stays inside a sentence, while a blank line (LF or CR LF) ends one.
    // Closing quotes and brackets stay with the end before them. A dot inside a number or before a
    // letter does not cut, a run such as "..." or "?!" ends one sentence, and blanks around a
    // sentence and a leading byte order mark are dropped.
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
    // The text holds no sentence end, so the only cuts come from the byte limit.
    std::string words;
    while (words.size() < 1000) words += "word ";
    const std::vector<std::string> parts = Sentences(words);
    ASSERT_GE(parts.size(), 4u);
    for (const std::string& part : parts) {
        EXPECT_LE(part.size(), kMaxSentenceBytes);
        // No part begins or ends with a space and each one begins with "word", so cuts fall at
        // spaces and the space at each cut is dropped.
        EXPECT_FALSE(part.starts_with(" ") || part.ends_with(" "));
        EXPECT_TRUE(part.starts_with("word")) << part;
    }
    // Kana without a space: cut between characters, never inside one.
    std::string kana;
    // 500 characters of three bytes make 1500 bytes with no space, so every cut must fall between
    // characters.
    for (int i = 0; i < 500; ++i) kana += "\u30a2";  // ア, three bytes
    const std::vector<std::string> pieces = Sentences(kana);
    ASSERT_GE(pieces.size(), 5u);
    std::string joined;
    for (const std::string& piece : pieces) {
        EXPECT_LE(piece.size(), kMaxSentenceBytes);
        // A piece whose size is a multiple of three never holds part of a character.
        EXPECT_EQ(piece.size() % 3, 0u);
        joined += piece;
    }
    // There are no blanks to drop here, so the pieces must join back into the exact input.
    EXPECT_EQ(joined, kana);
}

// However a stretch ends (a run of ends, a blank line, the file's end),
// no sentence is longer than the limit, and the pieces keep every byte
// that is no blank, in order.
TEST(TextSentencesTest, CutsEverySentenceAtTheLimitHoweverItEnds) {
    struct Row {
        const char* name;
        std::string text;
    };
    // The runs of dots and question marks are themselves sentence ends, so the cut must also
    // happen inside a run of ends. The last row checks that bytes which are not UTF-8 are cut too.
    const Row rows[] = {
        {"230,000 dots", std::string(230000, '.')},
        {"260,000 dots", std::string(260000, '.')},
        {"a run of question marks after a word", "Why" + std::string(5000, '?') + " Then."},
        {"a run of ends before a blank line", "Stop" + std::string(1000, '.') + "\n\nNext."},
        {"a long paragraph ending at a blank line", std::string(1000, 'x') + "\n\nNext."},
        {"a long text ending at the file's end", "Begin " + std::string(1000, 'y')},
        {"ideographic stops", std::string(1000, 'a') + "\u3002\u3002\u3002"},
        {"bytes that are no UTF-8", std::string(2000, '\x80')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string kept;
        for (const std::string& sentence : Sentences(row.text)) {
            EXPECT_LE(sentence.size(), kMaxSentenceBytes);
            EXPECT_FALSE(sentence.empty());
            kept += sentence;
        }
        // Only spaces and line feeds are dropped before the comparison. Every other byte,
        // including the dots, tabs and non-UTF-8 bytes, must come through once and in order.
        std::string nonBlank;
        for (const char c : row.text) {
            if (c != ' ' && c != '\n') nonBlank += c;
        }
        // The pieces lose the blanks at their cuts, so the same blanks are removed from what was
        // kept before the two are compared.
        std::erase_if(kept, [](char c) { return c == ' ' || c == '\n'; });
        EXPECT_EQ(kept, nonBlank);
    }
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
    // Output is upper case and runs of blanks become one space. Typographic quotes and dashes
    // become ASCII signs only when the table sounds them. Accented letters fold to base letters,
    // with Æ giving AE and ß giving SS. A written prosign in either case turns into one character
    // only with extended signs and is dropped otherwise.
    const Row rows[] = {
        {"upper case and spaces", "It was\n a  dark night.", "IT WAS A DARK NIGHT.", "IT WAS A DARK NIGHT."},
        {"typographic signs", "\u201cDon\u2019t\u201d \u2014 she said\u2026", "DON'T SHE SAID...",
         "\"DON'T\" - SHE SAID..."},
        {"signs the table lacks", "a/b = c; d@e!", "AB C DE", "A/B = C; D@E!"},
        {"signs no table has", "$5 & 10% #1 *", "5 10 1", "5 10 1"},
        {"accented letters", "Caf\u00e9 \u00c6r\u00f8 Stra\u00dfe \u0141\u00f3d\u017a \u0218i Vi\u1ec7t",
         "CAFE AERO STRASSE LODZ SI VIET", "CAFE AERO STRASSE LODZ SI VIET"},
        {"a combining accent", "Cafe\u0301", "CAFE", "CAFE"},
        {"no-break and other spaces", "a\u00a0b\u2009c\u3000d", "A B C D", "A B C D"},
        {"full-width letters", "\uff32\uff49\uff56\uff45\uff4b", "RIVEK", "RIVEK"},
        {"kana, voiced and small", "\u304c\u3063\u3053\u3046\u3002", "\xb6\xde\xc2\xba\xb3", "\xb6\xde\xc2\xba\xb3"},
        {"kanji and bytes that are not UTF-8", "\u6f22 A\xff\xfe B", "A B", "A B"},
        {"a written prosign", "QRT <SK> <sk>", "QRT", "QRT \x02 \x02"},
        {"no text at all", "a\u200bb\u00adc\x01\x7f", "ABC", "ABC"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same sentence goes through the table without extended signs and the one with them.
        EXPECT_EQ(SendableSentence(row.utf8, SoundingCharacters(&design)), row.design);
        EXPECT_EQ(SendableSentence(row.utf8, SoundingCharacters(&extended)), row.extended);
    }
}

TEST(TextSentencesTest, CountsWhatItLeavesOutByCharacter) {
    // "$" appears twice, and "\xff" is a byte that is not UTF-8.
    const std::string utf8 = "Price: $5 & 6\u20ac \u2014 \u201cok\u201d! $2 \u6f22\xff";
    struct Row {
        const char* name;
        bool extendedSigns;
        std::vector<LeftOutCount> counts;
    };
    // The counts are sorted by count, highest first, and then by code point. NoSign marks a
    // character that no table sounds, SignsOff one that only extended signs would send, and
    // NotText a byte that is not text, counted as U+FFFD. With extended signs on, the SignsOff
    // rows disappear because those characters are sent.
    const Row rows[] = {
        {"design",
         false,
         {{U'$', LeftOutReason::NoSign, 2},
          {U'!', LeftOutReason::SignsOff, 1},
          {U'&', LeftOutReason::NoSign, 1},
          {U':', LeftOutReason::SignsOff, 1},
          {U'\u2014', LeftOutReason::SignsOff, 1},
          {U'\u201c', LeftOutReason::SignsOff, 1},
          {U'\u201d', LeftOutReason::SignsOff, 1},
          {U'\u20ac', LeftOutReason::NoSign, 1},
          {U'\u6f22', LeftOutReason::NoSign, 1},
          {U'\ufffd', LeftOutReason::NotText, 1}}},
        {"extended signs",
         true,
         {{U'$', LeftOutReason::NoSign, 2},
          {U'&', LeftOutReason::NoSign, 1},
          {U'\u20ac', LeftOutReason::NoSign, 1},
          {U'\u6f22', LeftOutReason::NoSign, 1},
          {U'\ufffd', LeftOutReason::NotText, 1}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const CodeTable table = Table(row.extendedSigns);
        LeftOutTally tally;
        // The tally is optional; passing it changes only what is counted, not the returned
        // sentence.
        SendableSentence(utf8, SoundingCharacters(&table), &tally);
        EXPECT_EQ(tally.Counts(), row.counts);
    }
}

// On many random sentences of pieces that matter: the sift's quick test
// agrees with what the design's table sends, and nothing sent is ever
// longer than its sentence.
TEST(TextSentencesTest, SiftsAsItSendsAndNeverLengthens) {
    // The pieces mix ASCII, signs, a whole and a broken prosign, typographic signs, accents,
    // full-width and half-width forms, kana, kanji, an emoji, broken byte sequences and a control
    // byte.
    const std::vector<std::string> pieces = {
        "a", "Z", "7", " ", "\n", ".", "!", "$", "<AR>", "<ar", "\u2026", "\u2014", "\u00e9", "\u00c6", "\u00df",
        "\u0301", "\uff21", "\uff04", "\u30ac", "\u3063", "\u3001", "\u30fc", "\u6f22", "\U0001F600", "\xff",
        "\xe3\x81", "\u00a0", "\x02", "\uff71", "\uff9e"};
    const CodeTable design = Table(false);
    const CodeTable extended = Table(true);
    std::mt19937 random(7);
    for (int trial = 0; trial < 20000; ++trial) {
        std::string sentence;
        // A sentence has zero to seven pieces, so the empty sentence is covered too.
        const int length = static_cast<int>(random() % 8);
        for (int k = 0; k < length; ++k) sentence += pieces[random() % pieces.size()];
        const std::string sent = SendableSentence(sentence, SoundingCharacters(&design));
        // A sent text counts as holding a letter if it has A–Z, a digit, or a byte in the range
        // given here.
        const bool letter = std::any_of(sent.begin(), sent.end(), [](char c) {
            const auto b = static_cast<unsigned char>(c);
            return (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || (b >= 0xA6 && b <= 0xDD && b != 0xB0);
        });
        // SendsALetter works on the raw sentence yet must agree with the full conversion, which
        // lets the sift pass over sentences without converting them.
        ASSERT_EQ(SendsALetter(sentence), letter) << sentence;
        // Even with extended signs, the sent text is never longer in bytes than its source; for
        // example, Æ takes two bytes and its AE also takes two.
        ASSERT_LE(SendableSentence(sentence, SoundingCharacters(&extended)).size(), sentence.size()) << sentence;
    }
}

// Valid UTF-8 and ASCII come back unchanged, and code page 932 bytes become UTF-8. A text with a
// stray byte is also left as it is, and a byte order mark is kept for the sentence split to drop.
TEST(TextOfFileTest, ReadsUtf8AndCodePage932) {
    struct Row {
        const char* name;
        std::string bytes;
        std::string utf8;
    };
    const Row rows[] = {
        {"UTF-8", "Caf\xc3\xa9.", "Caf\u00e9."},
        {"ASCII", "Plain.", "Plain."},
        {"code page 932", "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x81\x42\x83\x4a\x83\x4c\x81\x42",
         "\u30a2\u30a4\u30a6\u30a8\u30aa\u3002\u30ab\u30ad\u3002"},
        {"half-width kana in code page 932", "\xb1\xb2\xb3.", "\uff71\uff72\uff73."},
        {"UTF-8 with a stray byte stays UTF-8", "Caf\xc3\xa9 \xe9t\xe9 \x80.", "Caf\u00e9 \xe9t\xe9 \x80."},
        {"a byte order mark", "\xEF\xBB\xBFOne.", "\xEF\xBB\xBFOne."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TextOfFile(row.bytes), row.utf8);
    }
}

class TextFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Of the six sentences, "@@@." sends no letter, so five are worth a trial.
        TempDir::WriteFile(Path(), "One fish. Two fish.\n\nRed fish! Blue fish? @@@. Old fish.");
    }
    std::string Path() const { return (dir_ / "book.txt").string(); }
    // Make passes an empty position, so the material starts at the beginning of the text.
    MaterialMade Make(const std::string& path, const JobControl& job = {}) const {
        return TextFileKind().Make(path, {}, job);
    }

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
    // Count 2 takes two sentences, joined by a space.
    EXPECT_EQ(text->Next(random, request), "ONE FISH. TWO FISH.");
    // Position is the byte offset of the next sentence: "One fish. Two fish.\n\n" is 21 bytes, so
    // 21 is where "Red" begins.
    EXPECT_EQ(text->Position(), "21");
    // "@@@." sends no letter: it is no sentence for a trial. Without the
    // extended signs, "!" stays out, and is counted.
    // A trial takes as many as the result box shows on a row.
    request.Count = 3;
    // "Red fish!" loses its "!" and "@@@." is passed over.
    EXPECT_EQ(text->Next(random, request), "RED FISH BLUE FISH?");
    // After "Old fish." the text wraps to its first sentence.
    EXPECT_EQ(text->Next(random, request), "OLD FISH. ONE FISH.");
    EXPECT_EQ(text->Next(random, request), "TWO FISH. RED FISH");
    request.Count = 0;
    // A count of zero sends nothing.
    EXPECT_EQ(text->Next(random, request), "");
    // "Red fish!" was sent twice, once before the wrap and once after, so its "!" is counted
    // twice.
    EXPECT_EQ(text->LeftOut(), (std::vector<LeftOutCount>{{U'!', LeftOutReason::SignsOff, 2}}));
}

TEST_F(TextFileTest, GoesOnFromWhereTheLastSessionStopped) {
    const MaterialKind kind = TextFileKind();
    const std::unique_ptr<Material> first = MadeBy(kind, Path());
    RandomSource random(1);
    DrawRequest request;
    request.Count = 1;
    for (int i = 0; i < 3; ++i) first->Next(random, request);
    const std::string position = first->Position();
    // Three single sentences start at 0, 10 and 21; "Red fish! " runs 10 bytes, so the next
    // sentence begins at 31.
    EXPECT_EQ(position, "31");
    struct Row {
        const char* name;
        std::string position;
        std::string next;
    };
    // Offset 22 falls inside "Red fish!", so the material moves on to the next start at 31. Offset
    // 42 is where "@@@." begins (31 plus "Blue fish? "), and as that sentence is left out, "Old
    // fish." comes next. A position that is not a usable number starts over.
    const Row rows[] = {
        {"the last session's place", position, "BLUE FISH?"},
        {"inside a sentence: the next one", "22", "BLUE FISH?"},
        {"at a sentence left out: the next one", "42", "OLD FISH."},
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

// A book that is away (an unmounted disk, a file being replaced) is
// refused naming it; back again, it goes on from the place kept.
TEST_F(TextFileTest, ABookBrieflyAwayGoesOnWhereItStood) {
    const MaterialKind kind = TextFileKind();
    std::filesystem::rename(Path(), dir_ / "away.txt");
    // While the file is missing, the kept position does not help: Make refuses and reports the
    // path and the system error.
    const MaterialMade away = kind.Make(Path(), "31", {});
    EXPECT_EQ(away.Problem, MaterialProblem::Unreadable);
    EXPECT_EQ(away.Path, Path());
    EXPECT_EQ(away.File, (FileError{FileProblem::System, ENOENT}));
    std::filesystem::rename(dir_ / "away.txt", Path());
    RandomSource random(1);
    DrawRequest request;
    // Once the file is back, the same position string resumes at "Blue fish?" as before.
    EXPECT_EQ(MadeBy(kind, Path(), "31")->Next(random, request), "BLUE FISH?");
}

// A sentence longer than the result box shows on a row goes in parts cut
// between words, a trial each; the place kept inside one is its start.
TEST_F(TextFileTest, SendsALongSentenceInPartsThatFitTheResultBox) {
    // The long word has no space in it, so the limit of a row has to cut it between characters.
    TempDir::WriteFile(Path(), "The quick brown fox jumps over the lazy dog again and again. "
                               "Pneumonoultramicroscopicsilicovolcanoconiosis is long. Short.");
    const std::unique_ptr<Material> text = MadeBy(TextFileKind(), Path());
    RandomSource random(1);
    DrawRequest request;
    request.Count = 5;
    std::vector<std::string> trials;
    for (int i = 0; i < 6; ++i) {
        trials.push_back(text->Next(random, request));
        if (i == 0) {
            // Half a sentence sent: the next session sends it from its start.
            EXPECT_EQ(text->Position(), "0");
            EXPECT_EQ(text->Copy()->Next(random, request), "OVER THE LAZY DOG AGAIN");
        }
    }
    // Each trial is one part, and a part is cut at a space where there is one.
    EXPECT_EQ(trials, (std::vector<std::string>{"THE QUICK BROWN FOX JUMPS", "OVER THE LAZY DOG AGAIN",
                                                "AND AGAIN.", "PNEUMONOULTRAMICROSCOPICSI",
                                                "LICOVOLCANOCONIOSIS IS", "LONG. SHORT."}));
    // "LONG. SHORT." ends the file, so the next place is the start again.
    EXPECT_EQ(text->Position(), "0");
}

// A copy for practice audio shares the text: it stands where the drill
// stands and draws the same, and the drill's own place does not move.
TEST_F(TextFileTest, CopiesWithoutReadingAgain) {
    const std::unique_ptr<Material> text = MadeBy(TextFileKind(), Path());
    RandomSource random(1);
    DrawRequest request;
    request.Count = 2;
    text->Next(random, request);
    // With the file removed, Copy can only work from the text already held.
    std::filesystem::remove(Path());
    const std::unique_ptr<Material> copy = text->Copy();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Id(), text->Id());
    EXPECT_EQ(copy->Position(), text->Position());
    // The copy stands where the drill stands and draws the next sentences.
    EXPECT_EQ(copy->Next(random, request), "RED FISH BLUE FISH?");
    // Drawing on the copy leaves the original's place where it was.
    EXPECT_EQ(text->Position(), "21");
    EXPECT_EQ(text->Next(random, request), "RED FISH BLUE FISH?");
}

TEST_F(TextFileTest, ReadsAShiftJisText) {
    // アイウエオ。カキクケコ。 as code page 932 writes it.
    TempDir::WriteFile(dir_ / "kana.txt",
                       "\x83\x41\x83\x43\x83\x45\x83\x47\x83\x49\x81\x42\x83\x4a\x83\x4c\x83\x4e\x83\x50\x83\x52\x81\x42");
    // The code page 932 file is converted and then sent as the table sounds kana.
    const std::unique_ptr<Material> text = MadeBy(TextFileKind(), (dir_ / "kana.txt").string());
    RandomSource random(1);
    DrawRequest request;
    request.Count = 2;
    // Two sentences are joined by a space, and each loses its ideographic stop, which the design
    // table does not send.
    EXPECT_EQ(text->Next(random, request), "\xb1\xb2\xb3\xb4\xb5 \xb6\xb7\xb8\xb9\xba");
}

TEST_F(TextFileTest, RefusesWhatIsNoReadableTextSayingWhichFileAndWhy) {
    TempDir::WriteFile(dir_ / "blank.txt", "\n \n\t\n");
    TempDir::WriteFile(dir_ / "signs.txt", "@@@ /// ;;; ... ---\n\u6f22\u5b57\u3002\n");
    TempDir::WriteFile(dir_ / "dots.txt", std::string(230000, '.'));
    // A FIFO is refused as not a regular file without being read.
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    // Sparse: no disk taken for a file one byte beyond the limit.
    TempDir::WriteFile(dir_ / "large.txt", "A.");
    // The file is grown to one byte past the limit without writing, and it is refused before its
    // content is looked at.
    std::filesystem::resize_file(dir_ / "large.txt", kTextFileReadLimit + 1);
    struct Row {
        const char* name;
        std::string path;
        MaterialProblem problem;
        FileError file;
    };
    const Row rows[] = {
        {"no path", "", MaterialProblem::BadChoice, {}},
        {"a path with a NUL byte", Path() + std::string(1, '\0') + "x", MaterialProblem::BadPath, {}},
        {"nothing but blanks", (dir_ / "blank.txt").string(), MaterialProblem::NothingToSend, {}},
        {"nothing but signs and kanji", (dir_ / "signs.txt").string(), MaterialProblem::NothingToSend, {}},
        {"230,000 dots", (dir_ / "dots.txt").string(), MaterialProblem::NothingToSend, {}},
        {"no such file", (dir_ / "absent.txt").string(), MaterialProblem::Unreadable, {FileProblem::System, ENOENT}},
        {"a folder", dir_.Path().string(), MaterialProblem::Unreadable, {FileProblem::IsFolder, 0}},
        {"a FIFO, refused at once", (dir_ / "fifo").string(), MaterialProblem::Unreadable,
         {FileProblem::NotARegularFile, 0}},
        {"larger than the limit", (dir_ / "large.txt").string(), MaterialProblem::TooLarge, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MaterialMade made = Make(row.path);
        EXPECT_EQ(made.Made, nullptr);
        EXPECT_EQ(made.Problem, row.problem);
        // The refusal echoes the path it was given, even an empty one or one holding a NUL, so a
        // message can name it.
        EXPECT_EQ(made.Path, row.path);
        EXPECT_EQ(made.File, row.file);
        // ByteLimit is filled only for TooLarge, so a message can give the limit; it is zero
        // otherwise.
        EXPECT_EQ(made.ByteLimit, row.problem == MaterialProblem::TooLarge ? kTextFileReadLimit : 0u);
    }
}

// Another user's link in a folder where everyone may add files is not
// followed, as with every file Rivek reads for the user; the user's own is.
TEST_F(TextFileTest, FollowsLinksByTheRuleOfTheOtherFiles) {
    // Changing a link's owner to another user requires root.
    if (!IsRoot()) GTEST_SKIP() << "planting another user's link needs root";
    const std::filesystem::path shared = dir_ / "shared";
    std::filesystem::create_directory(shared);
    std::filesystem::create_symlink(Path(), shared / "others.txt");
    std::filesystem::create_symlink(Path(), shared / "own.txt");
    // The first link belongs to another user and the second to the test's own user, both pointing
    // at the book.
    ASSERT_EQ(::lchown((shared / "others.txt").c_str(), kNobody, kNobody), 0);
    // The folder is writable by everyone, with the sticky bit set.
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const MaterialMade others = Make((shared / "others.txt").string());
    EXPECT_EQ(others.Problem, MaterialProblem::Unreadable);
    EXPECT_EQ(others.File, (FileError{FileProblem::LinkNotFollowed, 0}));
    EXPECT_NE(Make((shared / "own.txt").string()).Made, nullptr);
}

// The sifting is a job: it reports the bytes sifted of all, from none to
// the whole, and a stop ends it with nothing made.
TEST_F(TextFileTest, SiftsOnceAsAJobThatReportsAndStops) {
    // Lines of Chinese, none worth a trial, and one English sentence.
    std::string book;
    while (book.size() < 2 * 1024 * 1024) book += "\u4e2d\u6587\u4e66\u3002\n";
    // The book is over 2 MiB of lines that send no letter, followed by one English sentence, so
    // the sift must get through the whole file to find anything.
    book += "The one sentence.\n";
    TempDir::WriteFile(dir_ / "kanji.txt", book);

    struct Reports : ProgressReporter {
        void Report(std::int64_t done, std::int64_t total) override { seen.emplace_back(done, total); }
        std::vector<std::pair<std::int64_t, std::int64_t>> seen;
    } reports;
    std::stop_source goOn;
    // A reporter and a token that is never stopped let the job run to the end.
    const MaterialMade made = Make((dir_ / "kanji.txt").string(), JobControl(&reports, goOn.get_token()));
    ASSERT_NE(made.Made, nullptr);
    const auto total = static_cast<std::int64_t>(book.size());
    ASSERT_GE(reports.seen.size(), 3u);
    EXPECT_EQ(reports.seen.front(), std::make_pair(std::int64_t{0}, total));
    EXPECT_EQ(reports.seen.back(), std::make_pair(total, total));
    // The total never changes, so sorted pairs mean the count of bytes done never goes back.
    EXPECT_TRUE(std::is_sorted(reports.seen.begin(), reports.seen.end()));
    RandomSource random(1);
    DrawRequest request;
    request.Count = 3;
    // The only sentence worth a trial is the one at the end.
    EXPECT_EQ(made.Made->Next(random, request), "THE ONE SENTENCE.");

    std::stop_source stop;
    // With a stop already requested, Make gives Stopped and no material.
    stop.request_stop();
    EXPECT_EQ(Make((dir_ / "kanji.txt").string(), JobControl(nullptr, stop.get_token())).Problem,
              MaterialProblem::Stopped);
}

}  // namespace
}  // namespace rivek
