// SPDX-License-Identifier: GPL-3.0-or-later
#include "speech/spoken_text.h"

#include <array>
#include <vector>

#include "morse/signs.h"
#include "platform/shift_jis.h"

namespace rivek {
namespace {

// Half-width katakana 0xA6 (ｦ) to 0xDD (ﾝ) as full-width katakana, in
// the code page's order; ｨ and ｪ carry the kana code's ヰ and ヱ.
constexpr std::array<char32_t, 0xDD - 0xA6 + 1> kFullWidth = {
    U'ヲ', U'ァ', U'ヰ', U'ゥ', U'ヱ', U'ォ', U'ャ', U'ュ', U'ョ', U'ッ', U'ー',
    U'ア', U'イ', U'ウ', U'エ', U'オ', U'カ', U'キ', U'ク', U'ケ', U'コ',
    U'サ', U'シ', U'ス', U'セ', U'ソ', U'タ', U'チ', U'ツ', U'テ', U'ト',
    U'ナ', U'ニ', U'ヌ', U'ネ', U'ノ', U'ハ', U'ヒ', U'フ', U'ヘ', U'ホ',
    U'マ', U'ミ', U'ム', U'メ', U'モ', U'ヤ', U'ユ', U'ヨ',
    U'ラ', U'リ', U'ル', U'レ', U'ロ', U'ワ', U'ン',
};

constexpr unsigned char kVoicedMark = 0xDE;      // ﾞ
constexpr unsigned char kSemiVoicedMark = 0xDF;  // ﾟ
constexpr unsigned char kLongVowelMark = 0xB0;   // ｰ
constexpr unsigned char kKanaComma = 0xA4;       // ､
constexpr unsigned char kClosingBracket = 0xA3;  // ｣

bool IsKana(unsigned char byte) { return byte >= 0xA1 && byte <= 0xDF; }

// The kana with its mark, or 0 when it takes none: カ to ト and ハ to ホ
// take ﾞ (the next code point), ハ to ホ ﾟ (the one after), ウ ﾞ (ヴ).
char32_t Marked(char32_t kana, unsigned char mark) {
    const bool haRow = kana == U'ハ' || kana == U'ヒ' || kana == U'フ' || kana == U'ヘ' || kana == U'ホ';
    if (mark == kSemiVoicedMark) return haRow ? kana + 2 : 0;
    if (kana == U'ウ') return U'ヴ';
    if (haRow) return kana + 1;
    constexpr std::u32string_view kVoiceable = U"カキクケコサシスセソタチツテト";
    return kVoiceable.find(kana) != std::u32string_view::npos ? kana + 1 : 0;
}

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A mark or sign that stands alone, by its name (in hiragana, which the
// Japanese voice reads; it has no kanji).
const char* MarkName(unsigned char byte) {
    switch (byte) {
    case kVoicedMark: return "だくてん";
    case kSemiVoicedMark: return "はんだくてん";
    case kLongVowelMark: return "ちょうおん";
    case kKanaComma: return "とうてん";
    case kClosingBracket: return "とじかっこ";
    default: return nullptr;
    }
}

// A sign by its name, which the English voice reads (the Japanese one
// turns to English for it); null for a letter or digit.
const char* SignName(char sign) {
    switch (sign) {
    case '/': return "slash";
    case '?': return "question mark";
    case '.': return "full stop";
    case ',': return "comma";
    case '\'': return "apostrophe";
    case '(': return "open bracket";
    case ')': return "close bracket";
    case '=': return "equals";
    case '+': return "plus";
    case '-': return "hyphen";
    case '"': return "quote";
    case ':': return "colon";
    case ';': return "semicolon";
    case '@': return "at";
    case '!': return "exclamation mark";
    default: return nullptr;
    }
}

}  // namespace

SpokenText SpokenTextOf(std::string_view cp932, SpeechForm form) {
    SpokenText spoken;
    bool kana = false;
    for (const char c : cp932) kana = kana || IsKana(static_cast<unsigned char>(c));
    spoken.Voice = kana ? "ja" : "en";

    // The units to be read: a character, a kana with its mark, a
    // prosign's letters, a mark's name; a word of their own (`apart`)
    // stands between spaces in written text too.
    struct Unit {
        std::string Utf8;
        bool Apart = false;
        bool Space = false;
    };
    std::vector<Unit> units;
    for (std::size_t i = 0; i < cp932.size(); ++i) {
        const auto byte = static_cast<unsigned char>(cp932[i]);
        const unsigned char next = i + 1 < cp932.size() ? static_cast<unsigned char>(cp932[i + 1]) : 0;
        if (byte == ' ') {
            units.push_back({{}, false, true});
        } else if (IsProsign(byte)) {
            std::string letters;
            for (const char letter : ShowProsigns(cp932.substr(i, 1))) {
                if (letter == '<' || letter == '>') continue;
                if (!letters.empty()) letters += ' ';
                letters += letter;
            }
            units.push_back({letters, true});
        } else if (byte >= 0xA6 && byte <= 0xDD && byte != kLongVowelMark) {
            char32_t full = kFullWidth[byte - 0xA6];
            if (next == kVoicedMark || next == kSemiVoicedMark) {
                if (const char32_t marked = Marked(full, next)) {
                    full = marked;
                    ++i;
                }
            }
            std::string unit;
            AppendUtf8(unit, full);
            // Written, a long vowel mark lengthens the kana before it.
            while (form == SpeechForm::Written && i + 1 < cp932.size() &&
                   static_cast<unsigned char>(cp932[i + 1]) == kLongVowelMark) {
                AppendUtf8(unit, U'ー');
                ++i;
            }
            units.push_back({unit});
        } else if (form == SpeechForm::Written && byte == kKanaComma) {
            units.push_back({"、"});
        } else if (form == SpeechForm::Written && byte == kClosingBracket) {
            units.push_back({"」"});
        } else if (const char* name = MarkName(byte)) {
            units.push_back({name, true});
        } else if (const char* sign = SignName(static_cast<char>(byte))) {
            units.push_back({sign, true});
        } else {
            units.push_back({Cp932ToUtf8(cp932.substr(i, 1))});
        }
    }

    std::string& out = spoken.Utf8;
    const auto space = [&out] {
        if (!out.empty() && out.back() != ' ') out += ' ';
    };
    for (const Unit& unit : units) {
        if (form == SpeechForm::Spelled || unit.Apart || unit.Space) space();
        out += unit.Utf8;
        if (form == SpeechForm::Written && unit.Apart) space();
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return spoken;
}

}  // namespace rivek
