// SPDX-License-Identifier: GPL-3.0-or-later
// UTF-8 read character by character: what a sequence decodes to, whether
// a text is UTF-8 at all. For the readers that decide how a file is
// written (the character-set file, a text of the learner's own) and the
// folds that work on characters; the conversions to code page 932 are in
// platform/shift_jis.h.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rivek {

// The length of the sequence a UTF-8 lead byte opens: 1 for ASCII, 2 to 4
// for C2-F4; 0 for a byte that opens none (a continuation byte, C0, C1,
// F5-FF).
std::size_t Utf8SequenceLength(unsigned char lead);

// Decodes the well-formed UTF-8 sequence at `at` (< text.size()) into `c`;
// returns its length, or 0 when the bytes there are no such sequence (an
// overlong form, a surrogate, a code beyond U+10FFFF, a sequence cut short).
std::size_t DecodeUtf8(std::string_view text, std::size_t at, char32_t& c);

// Whether the whole text is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing cut at its end).
bool IsUtf8(std::string_view text);

// Appends the UTF-8 of `c` (U+FFFD for a surrogate or a code beyond
// U+10FFFF).
void AppendUtf8(std::string& out, char32_t c);

}  // namespace rivek
