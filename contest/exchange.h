// SPDX-License-Identifier: GPL-3.0-or-later
// The contest styles a pile-up runs in, and their exchanges as operators
// send them and loggers keep them. Every exchange is an RST (599 in a
// contest) and the style's part:
//
//   style    its part                                   sent as
//   WPX      a serial number, 1..9999, the sender's      599 001
//            count of its contacts so far plus one
//   CQ WW    the sender's CQ zone, 1..40                 599 14
//   ALL JA   the sender's prefecture, 1..47, and its     599 10M
//            power: P (5 W at most), L (10 W at most),
//            M (100 W at most), H (more)
//
// Numbers are sent with leading zeros to their style's width: a serial to
// three digits (more when it is larger), a zone or a prefecture to two.
// Cut numbers, as operators send them to be quick, are an option: in the
// RST and the numbers every 0 is sent as T and every 9 as N (599 001 is
// 5NN TT1). Text is code page 932, upper case, as everywhere in the core.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace rivek {

enum class ContestStyle : std::uint8_t { Wpx, CqWw, AllJa };

inline constexpr std::int32_t kContestRst = 599;
inline constexpr std::int32_t kMaxSerial = 9999;
inline constexpr std::int32_t kMaxCqZone = 40;
inline constexpr std::int32_t kMaxPrefecture = 47;

struct ContestExchange {
    std::int32_t Rst = kContestRst;
    // The serial, the zone or the prefecture.
    std::int32_t Number = 0;
    // ALL JA: 'P', 'L', 'M' or 'H'; 0 in the other styles.
    char Power = 0;

    friend bool operator==(const ContestExchange&, const ContestExchange&) = default;
};

// "wpx", "cqww", "allja": the style's key, for settings and files.
std::string_view StyleKey(ContestStyle style);
std::optional<ContestStyle> StyleOfKey(std::string_view key);

// The style's name in a Cabrillo file's CONTEST: tag: CQ-WPX-CW, CQ-WW-CW,
// and JARL-ALLJA-CW (the ALL JA has no name in the list of Cabrillo's
// contests; this is Rivek's).
std::string_view CabrilloContestName(ContestStyle style);
std::optional<ContestStyle> StyleOfCabrilloName(std::string_view name);

// Whether the exchange's numbers lie in the style's ranges (RST 111..599,
// the power a letter of ALL JA's), so that it can be sent.
bool ValidExchange(ContestStyle style, const ContestExchange& exchange);

// The exchange as sent: "599 001", "5NN TT1" with cut numbers.
std::string ExchangeText(ContestStyle style, const ContestExchange& exchange, bool cut = false);

// The RST and the style's part as the two fields of a Cabrillo QSO line,
// uncut: {"599", "001"}, {"599", "14"}, {"599", "10M"}.
std::pair<std::string, std::string> ExchangeFields(ContestStyle style, const ContestExchange& exchange);

// Digits with 0 as T and 9 as N; anything else as it is.
std::string CutNumbers(std::string_view text);

// An exchange as a logger's field holds it once typed, or as a Cabrillo
// line gives it: words apart by spaces, upper or lower case. With two
// words the first is the RST; with one the RST is taken as 599. A word of
// digits may hold cut numbers (T for 0, N for 9). In ALL JA the power
// letter may stand apart as a last word ("10 M"). Nothing else is read:
// nullopt for an exchange that is not one of the style's, or whose
// numbers lie outside their ranges.
std::optional<ContestExchange> ParseExchange(ContestStyle style, std::string_view text);

// The call area of a Japanese call, the digit of its prefix (JA1ABC: 1,
// 7K3XYZ: 3), or -1 for a call that holds none; and the prefectures of
// each call area in ALL JA's numbering: area 1 (Kanto) is 10..17, area 8
// (Hokkaido) 1, and so on.
std::int32_t CallArea(std::string_view call);
std::span<const std::int32_t> PrefecturesOfArea(std::int32_t area);

// Whether a call is Japanese: a prefix of JA..JS, 7J..7N or 8J..8N.
bool IsJapaneseCall(std::string_view call);

}  // namespace rivek
