// SPDX-License-Identifier: GPL-3.0-or-later
// Text: a UTF-8 text file of the learner's own, a book say, sent sentence
// by sentence from where the last session stopped, as ebook2cw sends
// whole books. One sentence an item; a trial sends the next request.Count
// of them, and after the last the file starts again.
//
//   text:/home/me/books/walden.txt
//
// The file is read whole when the material is made (at most
// kTextFileReadLimit bytes) and cut into sentences: a sentence ends with
// . ? ! or the Japanese full stop (before a space, a line end or the
// file's end, closing quotes and brackets going with it), or at a blank
// line; one longer than kMaxSentenceBytes is cut at the last space before
// that (anywhere, in a text without spaces). A sentence is sent as the
// table can sound it: typographic quotes and dashes as their ASCII forms,
// full-width text as half-width, upper case, every character the table
// lacks left out, spaces between words. Neither the Koch lesson nor weak
// characters pick sentences: the text goes in order.
//
// Position() is the byte offset in the file of the next sentence to send,
// in decimal; given back to Make, the material goes on from there (from
// the start of the file when the offset lies beyond it).
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "material/material.h"
#include "material/material_kinds.h"

namespace rivek {

inline constexpr std::string_view kTextKind = "text";
inline constexpr std::size_t kTextFileReadLimit = 32 * 1024 * 1024;
inline constexpr std::size_t kMaxSentenceBytes = 300;

// A sentence of the file: where its bytes lie.
struct TextSentence {
    std::size_t offset = 0;
    std::size_t length = 0;
    friend bool operator==(const TextSentence&, const TextSentence&) = default;
};

// The sentences of UTF-8 text, in order, by the rules above; a stretch of
// nothing but spaces and line ends is none.
std::vector<TextSentence> SplitSentences(std::string_view utf8);

// A sentence as the core's text, before the table: typographic signs as
// ASCII, folded and converted (material/text_items.h), a character that
// code page 932 lacks or a byte that is not UTF-8 left out.
std::string SentenceText(std::string_view utf8);

class TextFile final : public Material {
public:
    TextFile(std::string_view path, std::string utf8, std::vector<TextSentence> sentences, std::size_t next);

    const MaterialId& Id() const override { return id_; }
    std::string Next(RandomSource& random, const DrawRequest& request) override;
    bool SendsWords() const override { return true; }
    std::string Position() const override;

private:
    MaterialId id_;
    std::string utf8_;
    std::vector<TextSentence> sentences_;
    std::size_t next_;  // the index of the next sentence
};

// The kind "text": the choice is the file's path. A path that is not a
// readable regular file of at most kTextFileReadLimit bytes is
// Unreadable; a file without a sentence, or an empty path, is BadChoice.
MaterialKind TextFileKind();

}  // namespace rivek
