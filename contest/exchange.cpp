// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/exchange.h"

#include <algorithm>
#include <array>
#include <vector>

namespace rivek {
namespace {

// These are ALL JA's power letters, lowest first, as ParseExchange and ValidExchange accept them.
constexpr std::string_view kPowerLetters = "PLMH";

// ALL JA's numbers of the prefectures, by call area 0..9.
constexpr std::array<std::int32_t, 2> kArea0 = {8, 9};                              // Niigata, Nagano
// Each number from 1 to 47 appears in exactly one area's list.
constexpr std::array<std::int32_t, 8> kArea1 = {10, 11, 12, 13, 14, 15, 16, 17};    // Kanto, Yamanashi
constexpr std::array<std::int32_t, 4> kArea2 = {18, 19, 20, 21};                    // Tokai
constexpr std::array<std::int32_t, 6> kArea3 = {22, 23, 24, 25, 26, 27};            // Kinki
constexpr std::array<std::int32_t, 5> kArea4 = {31, 32, 33, 34, 35};                // Chugoku
constexpr std::array<std::int32_t, 4> kArea5 = {36, 37, 38, 39};                    // Shikoku
constexpr std::array<std::int32_t, 8> kArea6 = {40, 41, 42, 43, 44, 45, 46, 47};    // Kyushu, Okinawa
constexpr std::array<std::int32_t, 6> kArea7 = {2, 3, 4, 5, 6, 7};                  // Tohoku
constexpr std::array<std::int32_t, 1> kArea8 = {1};                                 // Hokkaido
constexpr std::array<std::int32_t, 3> kArea9 = {28, 29, 30};                        // Hokuriku

// The number with leading zeros to `width` digits.
std::string Padded(std::int32_t number, std::size_t width) {
    std::string digits = std::to_string(number);
    // A wider number is kept whole: Padded(7, 3) is "007", and Padded(1234, 3) stays "1234".
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

// The style's part, uncut.
std::string PartText(ContestStyle style, const ContestExchange& exchange) {
    switch (style) {
    // A serial is three digits ("001"), a zone two ("05"), and ALL JA's prefecture two digits
    // followed by its power letter ("10M").
    case ContestStyle::Wpx: return Padded(exchange.Number, 3);
    case ContestStyle::CqWw: return Padded(exchange.Number, 2);
    case ContestStyle::AllJa: return Padded(exchange.Number, 2) + std::string(1, exchange.Power);
    }
    return {};
}

// A word of digits, cut numbers read as digits, as a number; nullopt for
// anything else or a number beyond `most`.
std::optional<std::int32_t> NumberOf(std::string_view word, std::int32_t most) {
    // Six characters at most keep number within int32's range before it is compared with most.
    if (word.empty() || word.size() > 6) return std::nullopt;
    std::int32_t number = 0;
    for (const char c : word) {
        std::int32_t digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c == 'T') {
            digit = 0;
        } else if (c == 'N') {
            digit = 9;
        } else {
            return std::nullopt;
        }
        number = number * 10 + digit;
    }
    if (number > most) return std::nullopt;
    return number;
}

std::vector<std::string> UpperWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : text) {
        if (c == ' ' || c == '\t') {
            if (!word.empty()) words.push_back(std::move(word));
            word.clear();
        } else {
            // Only the bytes 'a'..'z' are raised to upper case; every other byte passes unchanged.
            word += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    if (!word.empty()) words.push_back(std::move(word));
    return words;
}

// The style that `nameOf` names `name`.
std::optional<ContestStyle> StyleNamed(std::string_view (*nameOf)(ContestStyle), std::string_view name) {
    // name is compared with each style's name in turn, and the first match wins.
    for (const ContestStyle style : {ContestStyle::Wpx, ContestStyle::CqWw, ContestStyle::AllJa}) {
        if (nameOf(style) == name) return style;
    }
    return std::nullopt;
}

}  // namespace

std::string_view StyleKey(ContestStyle style) {
    switch (style) {
    // These are the texts that rivek.conf's Style row writes and StyleOfKey reads back.
    case ContestStyle::Wpx: return "wpx";
    case ContestStyle::CqWw: return "cqww";
    case ContestStyle::AllJa: return "allja";
    }
    return {};
}

std::optional<ContestStyle> StyleOfKey(std::string_view key) { return StyleNamed(StyleKey, key); }

std::string_view CabrilloContestName(ContestStyle style) {
    switch (style) {
    case ContestStyle::Wpx: return "CQ-WPX-CW";
    case ContestStyle::CqWw: return "CQ-WW-CW";
    case ContestStyle::AllJa: return "JARL-ALLJA-CW";
    }
    return {};
}

std::optional<ContestStyle> StyleOfCabrilloName(std::string_view name) {
    return StyleNamed(CabrilloContestName, name);
}

bool ValidExchange(ContestStyle style, const ContestExchange& exchange) {
    // The RST must be 111..kContestRst, whatever the style.
    if (exchange.Rst < 111 || exchange.Rst > kContestRst) return false;
    switch (style) {
    // Only ALL JA carries a power letter; the other styles need Power to be 0.
    case ContestStyle::Wpx: return exchange.Number >= 1 && exchange.Number <= kMaxSerial && exchange.Power == 0;
    case ContestStyle::CqWw: return exchange.Number >= 1 && exchange.Number <= kMaxCqZone && exchange.Power == 0;
    case ContestStyle::AllJa:
        return exchange.Number >= 1 && exchange.Number <= kMaxPrefecture && exchange.Power != 0 &&
               kPowerLetters.find(exchange.Power) != std::string_view::npos;
    }
    return false;
}

std::string CutNumbers(std::string_view text) {
    std::string cut(text);
    for (char& c : cut) {
        // "599 001" becomes "5NN TT1"; all other characters are kept.
        if (c == '0') c = 'T';
        if (c == '9') c = 'N';
    }
    return cut;
}

std::string ExchangeText(ContestStyle style, const ContestExchange& exchange, bool cut) {
    std::string rst = std::to_string(exchange.Rst);
    std::string part = PartText(style, exchange);
    // Both parts are cut: an RST of 599 with WPX serial 9 gives "5NN TTN".
    if (cut) {
        rst = CutNumbers(rst);
        part = CutNumbers(part);
    }
    return rst + " " + part;
}

std::pair<std::string, std::string> ExchangeFields(ContestStyle style, const ContestExchange& exchange) {
    // The RST and the part come back as two texts, never cut.
    return {std::to_string(exchange.Rst), PartText(style, exchange)};
}

std::optional<ContestExchange> ParseExchange(ContestStyle style, std::string_view text) {
    std::vector<std::string> words = UpperWords(text);
    // A power letter typed on its own ("599 10 M") is joined to the word before it, giving the
    // words "599" and "10M".
    if (style == ContestStyle::AllJa && words.size() >= 2 && words.back().size() == 1 &&
        kPowerLetters.find(words.back()[0]) != std::string_view::npos) {
        words[words.size() - 2] += words.back();
        words.pop_back();
    }
    // A single word is the part alone, and Rst then keeps ContestExchange's default for
    // ValidExchange to judge.
    if (words.empty() || words.size() > 2) return std::nullopt;
    ContestExchange exchange;
    if (words.size() == 2) {
        const std::optional<std::int32_t> rst = NumberOf(words[0], kContestRst);
        // The RST must be exactly three characters, so "59" is refused while "5NN" reads as 599.
        if (!rst || words[0].size() != 3) return std::nullopt;
        exchange.Rst = *rst;
    }
    std::string_view part = words.back();
    if (style == ContestStyle::AllJa) {
        // The part needs a number with a letter after it: "10M" gives Power M and the number text
        // "10".
        if (part.size() < 2 || kPowerLetters.find(part.back()) == std::string_view::npos) return std::nullopt;
        exchange.Power = part.back();
        part.remove_suffix(1);
    }
    // The bound follows the style's part, so a WPX serial may run far above a zone or a
    // prefecture.
    const std::int32_t most = style == ContestStyle::Wpx ? kMaxSerial
                              : style == ContestStyle::CqWw ? kMaxCqZone
                                                             : kMaxPrefecture;
    const std::optional<std::int32_t> number = NumberOf(part, most);
    if (!number) return std::nullopt;
    exchange.Number = *number;
    // This catches what NumberOf lets through, such as a number of 0 or an RST below 111.
    if (!ValidExchange(style, exchange)) return std::nullopt;
    return exchange;
}

std::int32_t CallArea(std::string_view call) {
    for (auto c = call.rbegin(); c != call.rend(); ++c) {
        // The scan runs from the end, so the last digit wins: JA1ABC gives 1 and JA1ABC/3 gives 3;
        // a call with no digit gives -1.
        if (*c >= '0' && *c <= '9') return *c - '0';
    }
    return -1;
}

std::span<const std::int32_t> PrefecturesOfArea(std::int32_t area) {
    switch (area) {
    case 0: return kArea0;
    case 1: return kArea1;
    case 2: return kArea2;
    case 3: return kArea3;
    case 4: return kArea4;
    case 5: return kArea5;
    case 6: return kArea6;
    case 7: return kArea7;
    case 8: return kArea8;
    case 9: return kArea9;
    // Any area outside 0..9, -1 included, gives an empty span.
    default: return {};
    }
}

bool IsJapaneseCall(std::string_view call) {
    // Anything shorter than three characters is never counted as a call here.
    if (call.size() < 3) return false;
    const char first = call[0];
    const char second = call[1];
    // A Japanese call is J followed by A..S, or 7 or 8 followed by J..N; any other start is not
    // Japanese.
    if (first == 'J') return second >= 'A' && second <= 'S';
    if (first == '7' || first == '8') return second >= 'J' && second <= 'N';
    return false;
}

}  // namespace rivek
