// SPDX-License-Identifier: GPL-3.0-or-later
// Text: a text file of the learner's own, a book say, sent sentence by
// sentence from where the last session stopped, as ebook2cw sends whole
// books. One sentence an item, a long one in parts that the result box
// shows whole (material/item_pieces.h); a trial sends the next
// request.Count of them as far as they fit, and after the last the file
// starts again.
//
//   text:/home/me/books/walden.txt
//
// The file is read whole when the material is made: at most
// kTextFileReadLimit bytes, its symbolic links followed by the rule of the
// files Rivek saves (platform/files.h: another user's link in a folder
// where everyone may add files is not followed). It is UTF-8 (a byte order
// mark is passed over); a file that is not UTF-8 but code page 932 text
// throughout (Shift_JIS, as Rivek.dat may be written) is read as that. A
// file that is neither is read as UTF-8, the bytes that are not left out.
//
// The text is cut into sentences: a sentence ends with . ? ! or the
// Japanese full stop (before a space, a line end or the file's end,
// closing quotes and brackets going with it), or at a blank line. Every
// sentence, however it ends (a run of thousands of dots included), is at
// most kMaxSentenceBytes long: a longer one is cut at the last blank
// before that (at a character's start, in a text without blanks). A
// sentence is sent as material/sentence_text.h says, never longer than
// it is, every character the table lacks left out and counted
// (Material::LeftOut). Neither the Koch lesson nor weak characters pick
// sentences: the text goes in order.
//
// Making the material sifts the whole text once: a sentence that sends no
// letter, digit or kana (a line of kanji, a row of dashes) is left out
// there, so that each trial only takes the next sentences. A text without
// one is refused (NothingToSend). The sifting is a job (platform/job.h):
// it reports the bytes sifted of all, and ends soon after a stop.
//
// Position() is the byte offset of the next sentence to send in the text
// (of the sentence under way, when only some of its parts are sent)
// as read (a code page 932 file's in its UTF-8 reading), in decimal; given
// back to Make, the material goes on from there (from the start when the
// offset lies beyond the end).
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "material/item_pieces.h"
#include "material/left_out.h"
#include "material/material.h"
#include "material/material_kind.h"

namespace rivek {

inline constexpr std::string_view kTextKind = "text";
inline constexpr std::size_t kTextFileReadLimit = 32 * 1024 * 1024;
inline constexpr std::size_t kMaxSentenceBytes = 300;

// A sentence of the file: where its bytes lie.
struct TextSentence {
    std::size_t Offset = 0;
    std::size_t Length = 0;
    friend bool operator==(const TextSentence&, const TextSentence&) = default;
};

// Calls `sentence` with each sentence of UTF-8 text in order, by the rules
// above (a stretch of nothing but spaces and line ends is none), until it
// returns false.
void ForEachSentence(std::string_view utf8, const std::function<bool(const TextSentence&)>& sentence);

// All the sentences of UTF-8 text, in order.
std::vector<TextSentence> SplitSentences(std::string_view utf8);

// The bytes of a file as UTF-8 text, by the rules above: as they are when
// they are UTF-8 (or no code page 932 text either), else their code page
// 932 reading.
std::string TextOfFile(std::string bytes);

// A text sifted: its UTF-8 and the sentences worth a trial, in order.
struct SiftedText {
    std::string Utf8;
    std::vector<TextSentence> Sentences;
};

class TextFile final : public Material {
public:
    // `next`: the index of the first sentence to send (the first beyond
    // the end gives the start).
    TextFile(std::string_view path, std::shared_ptr<const SiftedText> text, std::size_t next);

    const MaterialId& Id() const override { return id_; }
    std::string Next(RandomSource& random, const DrawRequest& request) override;
    bool SendsWords() const override { return true; }
    std::string Position() const override;
    std::vector<LeftOutCount> LeftOut() const override { return leftOut_.Counts(); }
    // Shares the sifted text: no reading, no sifting.
    std::unique_ptr<Material> Copy() const override;

private:
    MaterialId id_;
    std::shared_ptr<const SiftedText> text_;
    std::size_t next_;  // the index of the next sentence
    // The parts of a sentence not sent yet (material/item_pieces.h), and
    // the index of their sentence.
    PieceQueue pieces_;
    std::size_t pieceSentence_ = 0;
    LeftOutTally leftOut_;
};

// The kind "text": the choice is the file's path. Refuses (MaterialMade's
// Path naming the file): an empty path (BadChoice); a path with a NUL byte
// (BadPath); a path that is no readable regular file, or a link not
// followed (Unreadable, with why); a file of more than kTextFileReadLimit
// bytes (TooLarge); a text without a sentence worth a trial
// (NothingToSend); a stop asked during the sifting (Stopped).
MaterialKind TextFileKind();

}  // namespace rivek
