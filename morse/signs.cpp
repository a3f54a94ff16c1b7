// SPDX-License-Identifier: GPL-3.0-or-later
#include "morse/signs.h"

#include <cstdint>

#include "morse/pattern.h"

namespace rivek {
namespace {

// One byte's code, written in dots and dashes and turned into its value by Pattern at compile
// time.
struct SignEntry {
    unsigned char Byte;
    std::int32_t Pattern;
};

// The extended signs, as ITU-R M.1677 gives them where it has them
// (; and ! it has not: they are the forms in common use), and the
// prosigns, each its letters run together.
constexpr SignEntry kExtendedChart[] = {
    {'/', Pattern("-..-.")},   {'=', Pattern("-...-")},  {'+', Pattern(".-.-.")},
    {'-', Pattern("-....-")},  {'"', Pattern(".-..-.")}, {':', Pattern("---...")},
    {';', Pattern("-.-.-.")},  {'@', Pattern(".--.-.")}, {'!', Pattern("-.-.--")},

    {kProsignAR, Pattern(".-.-.")},   {kProsignSK, Pattern("...-.-")}, {kProsignBT, Pattern("-...-")},
    {kProsignKN, Pattern("-.--.")},   {kProsignBK, Pattern("-...-.-")}, {kProsignSN, Pattern("...-.")},
};

// The brackets: the international forms, and the kana code's forms that
// the table holds by default.
constexpr SignEntry kInternationalBrackets[] = {{'(', Pattern("-.--.")}, {')', Pattern("-.--.-")}};
// These equal the bracket entries that ResetCodeTable writes, so switching international brackets
// off restores the table exactly.
constexpr SignEntry kKanaBrackets[] = {{'(', Pattern("-.--.-")}, {')', Pattern(".-..-.")}};

// A lead byte starts a double-byte character of code page 932, so the byte after it is copied
// along with it and never examined on its own.
constexpr bool IsLeadByte(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// Upper-cases ASCII letters only, so "<ar>" and "<Ar>" match "AR", and other bytes stay as they
// are.
constexpr char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The prosign whose name stands in angle brackets at the start of `text`.
const Prosign* ProsignAt(std::string_view text) {
    // Each name needs '<' first and '>' directly after it. For "KN" that means four bytes, so "<KN
    // >" fails because its fourth byte is a space.
    for (const Prosign& prosign : kProsigns) {
        const std::size_t length = prosign.Name.size() + 2;
        if (text.size() < length || text[0] != '<' || text[length - 1] != '>') continue;
        bool same = true;
        for (std::size_t i = 0; i < prosign.Name.size(); ++i) same = same && Upper(text[i + 1]) == prosign.Name[i];
        if (same) return &prosign;
    }
    return nullptr;
}

}  // namespace

void SetExtendedSigns(CodeTable& table, bool on) {
    // Each of the 15 entries is written either way. '+' shares AR's pattern and '=' shares BT's,
    // which is fine because the table maps bytes to patterns.
    for (const SignEntry& entry : kExtendedChart) table[entry.Byte] = on ? entry.Pattern : 0;
}

void SetInternationalBrackets(CodeTable& table, bool on) {
    // Both brackets are written in either case, so calling it twice with the same flag changes
    // nothing.
    for (const SignEntry& entry : on ? kInternationalBrackets : kKanaBrackets) table[entry.Byte] = entry.Pattern;
}

std::string ShowProsigns(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // A lead byte in the last position has no trail byte, so it falls through and is copied as
        // it stands.
        if (IsLeadByte(byte) && i + 1 < text.size()) {
            shown.append(text.substr(i, 2));
            ++i;
        } else if (IsProsign(byte)) {
            shown += '<';
            shown += kProsigns[byte - kProsignAR].Name;
            shown += '>';
        } else {
            shown += text[i];
        }
    }
    return shown;
}

std::string ReadProsigns(std::string_view text) {
    std::vector<SourceBytes> from;
    return ReadProsigns(text, from);
}

std::string ReadProsigns(std::string_view text, std::vector<SourceBytes>& from) {
    std::string read;
    read.reserve(text.size());
    // Cleared first, so `from` describes only this call's result.
    from.clear();
    from.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (IsLeadByte(byte) && i + 1 < text.size()) {
            read.append(text.substr(i, 2));
            from.push_back({i, i});
            from.push_back({i + 1, i + 1});
            ++i;
        } else if (const Prosign* prosign = ProsignAt(text.substr(i))) {
            read += static_cast<char>(prosign->Byte);
            // For "<AR>" at i = 5, this records {5, 8}, and i becomes 8 so that the loop's ++i
            // continues at 9.
            from.push_back({i, i + prosign->Name.size() + 1});
            i += prosign->Name.size() + 1;
        } else if (!IsProsign(byte)) {
            read += text[i];
            from.push_back({i, i});
        }
    }
    return read;
}

}  // namespace rivek
