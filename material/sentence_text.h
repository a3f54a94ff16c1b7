// SPDX-License-Identifier: GPL-3.0-or-later
// A sentence of the learner's own text (UTF-8) as the core's text that a
// table sends, character by character, so that each character left out
// is counted for what it is:
//
// - typographic quotes, dashes and the ellipsis as their ASCII forms
//   (“ ” „ « » as ", ‘ ’ as ', – — ‐ − as -, … as ...);
// - accented Latin letters as their base letters (é as E, Ł as L, ß as
//   SS, Æ as AE, Þ as TH), combining accents dropping out after theirs;
// - full-width letters and kana as half-width, kana as the kana code has
//   them (small kana as full-size ones, voiced ones with their mark);
// - "<AR>" and the other prosign names (any case) as prosigns
//   (morse/signs.h);
// - upper case; blanks (spaces, tabs, line ends, no-break and other
//   Unicode spaces) as one space between words;
// - every character the table lacks left out. A character that is no
//   text at all (a control code, a zero-width space, a soft hyphen, a
//   variation selector) drops out without a count.
//
// No step makes a character longer in bytes: what a sentence sends is
// never longer than its UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "material/left_out.h"

namespace rivek {

// What `utf8` sends with a table that sounds the bytes `sounds` holds
// (material/item_draw.h's SoundingCharacters), in code page 932; each
// character left out counted in `leftOut` when it is given (a byte that
// is not UTF-8 as U+FFFD, NotText).
std::string SendableSentence(std::string_view utf8, const std::array<bool, 256>& sounds,
                             LeftOutTally* leftOut = nullptr);

// Whether `utf8` sends a letter, a digit or a kana with Rivek's table
// (ResetCodeTable's): what makes a sentence worth a trial. The same as
// SendableSentence with that table holding one, but stops at the first.
bool SendsALetter(std::string_view utf8);

}  // namespace rivek
