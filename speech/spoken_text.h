// SPDX-License-Identifier: GPL-3.0-or-later
// What the synthesizer is given for a text of practice audio: the voice of
// its language and the text in UTF-8 as that voice reads it best.
#pragma once

#include <string>
#include <string_view>

#include "drill/practice_speech.h"

namespace rivek {

struct SpokenText {
    std::string Voice;  // "en" for Latin text, "ja" for text with kana
    std::string Utf8;   // what the voice is to read

    bool operator==(const SpokenText&) const = default;
};

// `cp932` (a text as sent: Latin, digits, signs, prosign bytes, half-width
// kana and marks) made ready to be read. Text with a kana is read in the
// Japanese voice, other text in the English one. Half-width kana become
// full-width katakana, a kana with ﾞ or ﾟ after it the voiced or
// semi-voiced kana (ｶﾞ ガ, ﾊﾟ パ, ｳﾞ ヴ), and ｨ ｪ the kana code's ヰ ヱ. A
// prosign is spoken as its letters (A R), a sign by its English name
// ("slash", "question mark"), a word of its own. Spelled, each character is read
// on its own, a mark that stands alone by its name (だくてん, はんだくてん,
// ちょうおん, とうてん, とじかっこ); written, the text is read as it stands,
// a long vowel mark after its kana and the comma and bracket as
// punctuation.
SpokenText SpokenTextOf(std::string_view cp932, SpeechForm form);

}  // namespace rivek
