// SPDX-License-Identifier: GPL-3.0-or-later
// Signs beyond the table's 95 codes, each set off unless the learner asks
// for it (the preferences, rivek-tool drill's options):
//
// - Extended signs: / = + - " : ; @ ! in the international code, and the
//   prosigns AR SK BT KN BK SN, each sent as one run of elements.
// - International brackets: ( -.--. and ) -.--.- in place of the kana
//   code's forms -.--.- and .-..-. that the table holds, for learners of
//   Latin material.
//
// Switched off, every entry is exactly what ResetCodeTable stored, so the
// table, the groups it sends and the character-set file's filter are
// byte for byte as without these.
//
// A prosign is one character of the core's code page 932 text: one of the
// bytes 0x01 to 0x06, control codes that are single bytes in every reading
// of the code page, never a lead or trail byte, never a word separator,
// and that no user text brings in (ReadProsigns drops them). At the edges
// it is written as its name in angle brackets, "<AR>": typed so in an
// answer, shown so in the correction and the answer key.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "morse/code_table.h"

namespace rivek {

struct Prosign {
    unsigned char Byte;     // its character in the core's text
    std::string_view Name;  // "AR"; shown as "<AR>"
};

inline constexpr unsigned char kProsignAR = 0x01;  // .-.-.   end of message
inline constexpr unsigned char kProsignSK = 0x02;  // ...-.-  end of contact
inline constexpr unsigned char kProsignBT = 0x03;  // -...-   break, new paragraph
inline constexpr unsigned char kProsignKN = 0x04;  // -.--.   over, to the station called only
inline constexpr unsigned char kProsignBK = 0x05;  // -...-.- break in
inline constexpr unsigned char kProsignSN = 0x06;  // ...-.   understood

inline constexpr std::array<Prosign, 6> kProsigns = {{
    {kProsignAR, "AR"}, {kProsignSK, "SK"}, {kProsignBT, "BT"},
    {kProsignKN, "KN"}, {kProsignBK, "BK"}, {kProsignSN, "SN"},
}};

// The signs of the extended set that are characters of their own:
// / = + - " : ; @ !
inline constexpr std::string_view kExtendedSignCharacters = "/=+-\":;@!";

// On: stores the nine signs and the six prosigns. Off: sets those 15
// entries to 0, as ResetCodeTable leaves them. No other entry changes.
void SetExtendedSigns(CodeTable& table, bool on);

// On: ( -.--. and ) -.--.-. Off: the kana code's forms that ResetCodeTable
// stores. No other entry changes.
void SetInternationalBrackets(CodeTable& table, bool on);

// Whether `byte` is a prosign's character.
constexpr bool IsProsign(unsigned char byte) { return byte >= kProsignAR && byte <= kProsignSN; }

// The text with every prosign's character written as its name, "<AR>";
// every other byte as it stands. For showing a sent text, an answer, a
// correction, an answer key.
std::string ShowProsigns(std::string_view text);

// A text from outside (an answer, a file) on its way in: every "<AR>"
// (any case, nothing inside the brackets but the name) becomes the
// prosign's character, a prosign's character standing bare in the text is
// dropped, and every other byte stays; the second byte of a double-byte
// character is never read as the start of a name.
std::string ReadProsigns(std::string_view text);
// The same, and for each byte of the result the first and the last byte of
// `text` it was read from: a prosign's character the whole name, "<AR>".
using SourceBytes = std::pair<std::size_t, std::size_t>;
std::string ReadProsigns(std::string_view text, std::vector<SourceBytes>& from);

}  // namespace rivek
