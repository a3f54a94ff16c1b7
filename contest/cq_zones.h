// SPDX-License-Identifier: GPL-3.0-or-later
// The CQ zone of a call, for the CQ WW exchange: from cty.dat, the
// country file contest loggers use (Debian's hamradio-files puts it in
// /usr/share/hamradio-files/cty.dat), or, where it cannot be read, from the
// countries of the series the made-up calls come from
// (material/callsign_generator.h), a zone for each country.
//
// cty.dat holds one record for each country:
//   Name: CQ zone: ITU zone: continent: latitude: longitude: UTC offset: prefix:
//       alias, alias, ... ;
// eight fields each ending with ':', then its aliases, apart by commas and
// ending with ';'. An alias is a prefix (DL, K6), or a whole call after
// '=' (=K2KW), and may carry overrides after it: (n) the CQ zone, [n] the
// ITU zone, <lat/long>, {continent}, ~offset~. A call's zone is that of
// its whole-call alias if it has one, else that of the longest prefix it
// begins with; an override in parentheses wins over the record's zone.
//
// Reading is bounded and forgiving: the file is read only when it is a
// regular file of at most kCtyDatReadLimit bytes; a record whose zone is
// not a number from 1 to 40 is passed over with its aliases, as is an
// alias longer than kLongestAlias or holding characters other than A-Z,
// 0-9 and '/'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rivek {

inline constexpr const char* kCtyDatPath = "/usr/share/hamradio-files/cty.dat";
// The most of the file read; the file of 2023 is 333 kB.
inline constexpr std::size_t kCtyDatReadLimit = 8 * 1024 * 1024;
inline constexpr std::size_t kLongestAlias = 20;

class CqZones {
public:
    // The zone of `call` (upper case) by the rule above, or 0 when no
    // alias fits it. A call with '/' is looked up by the part that names
    // where it is sent from: the part before the '/' when it is the
    // shorter (F/DL1ABC), else the part before it (DL1ABC/P).
    std::int32_t ZoneOf(std::string_view call) const;

    // Adds a prefix or, with `wholeCall`, a call, with its zone (1..40).
    void Add(std::string_view alias, std::int32_t zone, bool wholeCall);
    std::size_t Size() const { return prefixes_.size() + calls_.size(); }

private:
    std::int32_t ZoneOfPart(std::string_view call) const;

    std::unordered_map<std::string, std::int32_t> prefixes_;
    std::unordered_map<std::string, std::int32_t> calls_;
    std::size_t longestPrefix_ = 0;
};

// The zones of cty.dat's text; those of the records it can read (none:
// an empty table).
CqZones ParseCqZones(std::string_view text);

// The zones of the cty.dat at `path`; null when it is not a readable
// regular file of at most kCtyDatReadLimit bytes or holds no record.
std::shared_ptr<const CqZones> ReadCqZones(const std::string& path);

// The zones of the countries of the made-up calls' series.
std::shared_ptr<const CqZones> SeriesCqZones();

// cty.dat at `path` when it can be read, else SeriesCqZones().
std::shared_ptr<const CqZones> ContestCqZones(const std::string& path = kCtyDatPath);

}  // namespace rivek
