// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/sentence_text.h"

#include <cstddef>

#include "material/item_draw.h"
#include "material/text_items.h"
#include "morse/code_table.h"
#include "morse/signs.h"
#include "platform/half_width.h"
#include "platform/utf8.h"

namespace rivek {
namespace {

// The base letters of U+00C0 to U+017F (Latin-1's letters and Latin
// Extended-A), sixteen a row as the Unicode chart prints them, in upper
// case; "" for × and ÷, which are no letters.
constexpr const char* kLatinBase[] = {
    /* 00C0 ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏ */ "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    /* 00D0 ÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß */ "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "TH", "SS",
    /* 00E0 àáâãäåæçèéêëìíîï */ "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    /* 00F0 ðñòóôõö÷øùúûüýþÿ */ "D", "N", "O", "O", "O", "O", "O", "",  "O", "U", "U", "U", "U", "Y", "TH", "Y",
    /* 0100 ĀāĂăĄąĆćĈĉĊċČčĎď */ "A", "A", "A", "A", "A", "A", "C", "C", "C", "C", "C", "C", "C", "C", "D", "D",
    /* 0110 ĐđĒēĔĕĖėĘęĚěĜĝĞğ */ "D", "D", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "G", "G", "G", "G",
    /* 0120 ĠġĢģĤĥĦħĨĩĪīĬĭĮį */ "G", "G", "G", "G", "H", "H", "H", "H", "I", "I", "I", "I", "I", "I", "I", "I",
    /* 0130 İıĲĳĴĵĶķĸĹĺĻļĽľĿ */ "I", "I", "IJ", "IJ", "J", "J", "K", "K", "K", "L", "L", "L", "L", "L", "L", "L",
    /* 0140 ŀŁłŃńŅņŇňŉŊŋŌōŎŏ */ "L", "L", "L", "N", "N", "N", "N", "N", "N", "'N", "N", "N", "O", "O", "O", "O",
    /* 0150 ŐőŒœŔŕŖŗŘřŚśŜŝŞş */ "O", "O", "OE", "OE", "R", "R", "R", "R", "R", "R", "S", "S", "S", "S", "S", "S",
    /* 0160 ŠšŢţŤťŦŧŨũŪūŬŭŮů */ "S", "S", "T", "T", "T", "T", "T", "T", "U", "U", "U", "U", "U", "U", "U", "U",
    /* 0170 ŰűŲųŴŵŶŷŸŹźŻżŽžſ */ "U", "U", "U", "U", "W", "W", "Y", "Y", "Y", "Z", "Z", "Z", "Z", "Z", "Z", "S",
};
constexpr char32_t kLatinBaseFirst = 0xC0;
static_assert(std::size(kLatinBase) == 0x180 - kLatinBaseFirst);

// Letters beyond that chart, by ranges: Romanian's comma below,
// Vietnamese's horn and its letters with two marks (Latin Extended
// Additional).
struct LatinRange {
    char32_t first;
    char32_t last;
    const char* base;
};
constexpr LatinRange kLatinRanges[] = {
    {0x0218, 0x0219, "S"},  {0x021A, 0x021B, "T"},  {0x01A0, 0x01A1, "O"},  {0x01AF, 0x01B0, "U"},
    {0x1EA0, 0x1EB7, "A"},  {0x1EB8, 0x1EC7, "E"},  {0x1EC8, 0x1ECB, "I"},  {0x1ECC, 0x1EE3, "O"},
    {0x1EE4, 0x1EF1, "U"},  {0x1EF2, 0x1EF9, "Y"},
};

// Typographic signs as the ASCII that the code has for them.
struct Typographic {
    char32_t character;
    const char* ascii;
};
constexpr Typographic kTypographic[] = {
    {U'‘', "'"}, {U'’', "'"}, {U'‚', "'"}, {U'‛', "'"}, {U'′', "'"}, {U'‹', "'"}, {U'›', "'"},
    {U'“', "\""}, {U'”', "\""}, {U'„', "\""}, {U'‟', "\""}, {U'″', "\""}, {U'«', "\""}, {U'»', "\""},
    {U'‐', "-"}, {U'‑', "-"}, {U'‒', "-"}, {U'–', "-"}, {U'—', "-"}, {U'―', "-"}, {U'−', "-"},
    {U'…', "..."}, {U'⁄', "/"},
};

bool IsAsciiBlank(char32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

// Spaces of Unicode beyond ASCII's: no-break, the typographic widths,
// the ideographic space; and the line and paragraph separators.
bool IsUnicodeBlank(char32_t c) {
    return c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F ||
           c == 0x205F || c == 0x3000;
}

// Characters that are no text to send or to count: controls, the soft
// hyphen, combining accents (their letter was sent), zero-width spaces and
// joiners, the byte order mark, variation selectors.
bool IsSilent(char32_t c) {
    return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0xAD || (c >= 0x0300 && c <= 0x036F) ||
           (c >= 0x200B && c <= 0x200F) || c == 0x2060 || c == 0xFEFF || (c >= 0xFE00 && c <= 0xFE0F);
}

// The half-width katakana U+FF61 to U+FF9F are code page 932's A1 to DF.
constexpr char32_t kHalfWidthKanaFirst = 0xFF61;
constexpr char32_t kHalfWidthKanaLast = 0xFF9F;
// U+FF01 to U+FF5E are the full-width forms of ASCII 0x21 to 0x7E.
constexpr char32_t kFullWidthAsciiFirst = 0xFF01;
constexpr char32_t kFullWidthAsciiLast = 0xFF5E;
constexpr char32_t kFullWidthToAscii = 0xFF01 - 0x21;

unsigned char KanaByte(char32_t halfWidth) {
    const auto byte = static_cast<unsigned char>(0xA1 + (halfWidth - kHalfWidthKanaFirst));
    const unsigned char full = FullSizeKana(byte);
    return full != 0 ? full : byte;
}

unsigned char UpperAscii(char32_t c) {
    return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
}

// One character of the text, as the walk gives it.
struct Unit {
    enum class Kind {
        Blank,   // between words
        Silent,  // no text: neither sent nor counted
        Sent,     // `bytes` is its form in the core's text, sent as far as the table sounds it
        NoForm,   // no form that a code could sound: a kanji, a Greek letter, an emoji
        NotText,  // a byte that is not UTF-8
    };
    Kind kind = Kind::Silent;
    char32_t character = 0;  // as the text has it
    unsigned char bytes[3] = {};
    std::size_t count = 0;

    void Add(unsigned char byte) { bytes[count++] = byte; }
    void AddAscii(const char* ascii) {
        for (; *ascii != '\0'; ++ascii) Add(UpperAscii(static_cast<unsigned char>(*ascii)));
    }
};

// The prosign whose name stands in angle brackets at `at` ("<AR>", any
// case), or null.
const Prosign* ProsignNamedAt(std::string_view text, std::size_t at) {
    if (at + 3 >= text.size() || text[at] != '<' || text[at + 3] != '>') return nullptr;
    const char name[2] = {static_cast<char>(UpperAscii(static_cast<unsigned char>(text[at + 1]))),
                          static_cast<char>(UpperAscii(static_cast<unsigned char>(text[at + 2])))};
    for (const Prosign& prosign : kProsigns) {
        if (prosign.Name == std::string_view(name, 2)) return &prosign;
    }
    return nullptr;
}

// The core form of the character `c` (not a blank, silent, or prosign).
void FormOf(char32_t c, Unit& unit) {
    unit.kind = Unit::Kind::Sent;
    if (c < 0x80) {
        unit.Add(UpperAscii(c));
        return;
    }
    if (c >= kFullWidthAsciiFirst && c <= kFullWidthAsciiLast) {
        unit.Add(UpperAscii(c - kFullWidthToAscii));
        return;
    }
    if (c >= kHalfWidthKanaFirst && c <= kHalfWidthKanaLast) {
        unit.Add(KanaByte(c));
        return;
    }
    if (const char* half = HalfWidthKanaOf(c)) {
        // One or two half-width characters (a voiced kana and its mark).
        const std::string_view twin(half);
        char32_t k = 0;
        for (std::size_t at = 0; at < twin.size();) {
            const std::size_t length = DecodeUtf8(twin, at, k);
            unit.Add(KanaByte(k));
            at += length;
        }
        return;
    }
    // The ideographs of Chinese and Japanese, the bulk of such a text,
    // have no form: no need to look through the tables below.
    if ((c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0x20000 && c <= 0x3FFFF)) {
        unit.kind = Unit::Kind::NoForm;
        return;
    }
    if (c >= kLatinBaseFirst && c < kLatinBaseFirst + std::size(kLatinBase) && *kLatinBase[c - kLatinBaseFirst]) {
        unit.AddAscii(kLatinBase[c - kLatinBaseFirst]);
        return;
    }
    for (const LatinRange& range : kLatinRanges) {
        if (c >= range.first && c <= range.last) {
            unit.AddAscii(range.base);
            return;
        }
    }
    for (const Typographic& sign : kTypographic) {
        if (sign.character == c) {
            unit.AddAscii(sign.ascii);
            return;
        }
    }
    unit.kind = Unit::Kind::NoForm;
}

// Calls `visit` with each character of `utf8` in turn, until it returns
// false.
template <typename Visit>
void ForEachUnit(std::string_view utf8, Visit&& visit) {
    for (std::size_t at = 0; at < utf8.size();) {
        Unit unit;
        char32_t c = 0;
        std::size_t length = DecodeUtf8(utf8, at, c);
        if (length == 0) {
            unit.kind = Unit::Kind::NotText;
            unit.character = 0xFFFD;
            length = 1;
        } else if (const Prosign* prosign = c == '<' ? ProsignNamedAt(utf8, at) : nullptr) {
            unit.kind = Unit::Kind::Sent;
            unit.character = c;
            unit.Add(prosign->Byte);
            length = 4;
        } else {
            unit.character = c;
            if (IsAsciiBlank(c) || IsUnicodeBlank(c)) {
                unit.kind = Unit::Kind::Blank;
            } else if (IsSilent(c)) {
                unit.kind = Unit::Kind::Silent;
            } else {
                FormOf(c, unit);
            }
        }
        at += length;
        if (!visit(unit)) return;
    }
}

// Why a byte of a core form that the table lacks is not sent.
LeftOutReason ReasonFor(unsigned char byte) {
    return IsProsign(byte) || kExtendedSignCharacters.find(static_cast<char>(byte)) != std::string_view::npos
               ? LeftOutReason::SignsOff
               : LeftOutReason::NoSign;
}

// The bytes Rivek's own table sounds that make a sentence: letters, digits
// and kana, not the signs and marks.
const std::array<bool, 256>& LetterBytes() {
    static const std::array<bool, 256> letters = [] {
        CodeTable table;
        ResetCodeTable(table);
        std::array<bool, 256> bytes{};
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            const bool alphanumeric = (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
            const bool kana = b >= 0xA6 && b <= 0xDD && b != 0xB0;  // ｦ to ﾝ, not the long vowel ｰ
            bytes[b] = table[static_cast<unsigned char>(b)] != 0 && (alphanumeric || kana);
        }
        return bytes;
    }();
    return letters;
}

}  // namespace

std::string SendableSentence(std::string_view utf8, const std::array<bool, 256>& sounds, LeftOutTally* leftOut) {
    std::string sendable;
    sendable.reserve(utf8.size());
    bool gap = false;
    ForEachUnit(utf8, [&](const Unit& unit) {
        switch (unit.kind) {
        case Unit::Kind::Blank: gap = !sendable.empty(); break;
        case Unit::Kind::Silent: break;
        case Unit::Kind::NotText:
            if (leftOut != nullptr) leftOut->Add(unit.character, LeftOutReason::NotText);
            break;
        case Unit::Kind::NoForm:
            if (leftOut != nullptr) leftOut->Add(unit.character, LeftOutReason::NoSign);
            break;
        case Unit::Kind::Sent: {
            // A character of several bytes ("..." of the ellipsis) counts
            // once, as wanting the extended signs only when they are all
            // it wants.
            bool dropped = false;
            bool noSign = false;
            for (std::size_t k = 0; k < unit.count; ++k) {
                const unsigned char byte = unit.bytes[k];
                if (!sounds[byte]) {
                    dropped = true;
                    noSign = noSign || ReasonFor(byte) == LeftOutReason::NoSign;
                    continue;
                }
                if (gap) sendable += ' ';
                gap = false;
                sendable += static_cast<char>(byte);
            }
            if (dropped && leftOut != nullptr) {
                leftOut->Add(unit.character, noSign ? LeftOutReason::NoSign : LeftOutReason::SignsOff);
            }
            break;
        }
        }
        return true;
    });
    return sendable;
}

bool SendsALetter(std::string_view utf8) {
    const std::array<bool, 256>& letters = LetterBytes();
    bool found = false;
    ForEachUnit(utf8, [&](const Unit& unit) {
        if (unit.kind != Unit::Kind::Sent) return true;
        for (std::size_t k = 0; k < unit.count && !found; ++k) found = letters[unit.bytes[k]];
        return !found;
    });
    return found;
}

}  // namespace rivek
