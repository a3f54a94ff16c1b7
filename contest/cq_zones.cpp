// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest/cq_zones.h"

#include <algorithm>
#include <optional>

#include "platform/files.h"

namespace rivek {
namespace {

// These are the characters an alias's name may hold; the first other character ends the name and
// starts its overrides.
bool IsCallCharacter(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/'; }

// A zone's text, spaces around it allowed, as 1..40; nullopt otherwise.
std::optional<std::int32_t> ZoneNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    // Zones run 1..40, so more than two characters cannot be one: " 05 " trims to "05" and reads
    // as 5, while "123" is refused.
    if (text.empty() || text.size() > 2) return std::nullopt;
    std::int32_t zone = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        zone = zone * 10 + (c - '0');
    }
    // 0 and 41..99 are refused as out of range.
    if (zone < 1 || zone > 40) return std::nullopt;
    return zone;
}

// One alias with its overrides ("=K2KW(3)[6]"), added with the record's
// zone unless it overrides it.
void AddAlias(CqZones& zones, std::string_view alias, std::int32_t recordZone) {
    // A leading '=' makes the alias a whole call, which matches only that exact call.
    const bool wholeCall = !alias.empty() && alias.front() == '=';
    if (wholeCall) alias.remove_prefix(1);
    std::size_t end = 0;
    while (end < alias.size() && IsCallCharacter(alias[end])) ++end;
    const std::string_view name = alias.substr(0, end);
    // A name that is empty, as in "=(3)", or longer than kLongestAlias drops the alias.
    if (name.empty() || name.size() > kLongestAlias) return;
    std::int32_t zone = recordZone;
    // The overrides, each a group in its marks; only the CQ zone's matters
    // here. Anything else after the name, and the alias is none.
    std::string_view overrides = alias.substr(end);
    while (!overrides.empty()) {
        const char open = overrides.front();
        // The index of the opening mark also picks the matching closing mark from the second
        // string.
        const std::size_t mark = std::string_view("([<{~").find(open);
        if (mark == std::string_view::npos) return;
        // Searching from 1 lets '~', which both opens and closes, find the second tilde and not
        // the first.
        const std::size_t close = overrides.find(std::string_view(")]>}~")[mark], 1);
        if (close == std::string_view::npos) return;
        if (open == '(') {
            // This is the text between the marks: in "(3)[6]" close is 2, so substr(1, 1) is "3".
            const std::optional<std::int32_t> own = ZoneNumber(overrides.substr(1, close - 1));
            // An unreadable CQ zone drops the alias rather than falling back to the record's zone.
            if (!own) return;
            zone = *own;
        }
        // This moves past the group; a group such as "[6]" carries no CQ zone and is only skipped.
        overrides.remove_prefix(close + 1);
    }
    zones.Add(name, zone, wholeCall);
}

// The series of the made-up calls (callsign_generator.cpp), each with the
// CQ zone of its country as cty.dat gives the country's main prefix: a
// series from `first` to `last`, sharing their first character, or a
// single character for all that begin with it.
struct SeriesZone {
    std::string_view first;
    std::string_view last;
    std::int32_t zone;
};

// A two-character series expands to every second character from first's to last's; a one-character
// entry becomes a one-letter prefix, which a longer prefix beats at lookup.
constexpr SeriesZone kSeriesZones[] = {
    // North America
    {"K", "K", 5},   {"W", "W", 5},   {"N", "N", 5},   {"AA", "AL", 5}, {"VA", "VG", 5}, {"XA", "XI", 6},
    {"CL", "CO", 8},
    // South America
    {"PP", "PY", 11}, {"LO", "LW", 13}, {"CA", "CE", 12}, {"OA", "OC", 10}, {"HJ", "HK", 9}, {"YV", "YY", 9},
    {"CV", "CX", 13},
    // Europe
    {"DA", "DR", 14}, {"G", "G", 14},   {"M", "M", 14},   {"2A", "2Z", 14}, {"F", "F", 14},   {"I", "I", 15},
    {"EA", "EH", 14}, {"CQ", "CU", 14}, {"EI", "EJ", 14}, {"PA", "PI", 14}, {"ON", "OT", 14}, {"HB", "HB", 14},
    {"OE", "OE", 15}, {"OK", "OL", 15}, {"OM", "OM", 15}, {"SN", "SR", 15}, {"HA", "HA", 15}, {"HG", "HG", 15},
    {"SA", "SM", 14}, {"LA", "LN", 14}, {"OF", "OJ", 15}, {"OU", "OZ", 14}, {"TF", "TF", 40}, {"ES", "ES", 15},
    {"YL", "YL", 15}, {"LY", "LY", 15}, {"9A", "9A", 15}, {"S5", "S5", 15}, {"YT", "YU", 15}, {"LZ", "LZ", 20},
    {"YO", "YR", 20}, {"SV", "SZ", 20}, {"R", "R", 16},   {"UA", "UI", 16}, {"UR", "UZ", 16},
    // Africa and the Middle East
    {"ZR", "ZU", 38}, {"4X", "4X", 20}, {"TA", "TC", 20},
    // Asia and Oceania
    {"JA", "JS", 25}, {"7J", "7N", 25}, {"B", "B", 24},   {"HL", "HL", 25}, {"DS", "DT", 25}, {"VT", "VW", 22},
    {"HS", "HS", 26}, {"DU", "DZ", 27}, {"YB", "YH", 28}, {"VH", "VN", 30}, {"ZK", "ZM", 32},
};

}  // namespace

void CqZones::Add(std::string_view alias, std::int32_t zone, bool wholeCall) {
    // Out-of-range input is dropped quietly; an alias added again replaces its earlier zone.
    if (alias.empty() || alias.size() > kLongestAlias || zone < 1 || zone > 40) return;
    if (wholeCall) {
        calls_[std::string(alias)] = zone;
    } else {
        prefixes_[std::string(alias)] = zone;
        // longestPrefix_ only grows, and it bounds ZoneOfPart's search to lengths that can match.
        longestPrefix_ = std::max(longestPrefix_, alias.size());
    }
}

std::int32_t CqZones::ZoneOfPart(std::string_view call) const {
    // The search tries the longest length first, so the first hit is the longest prefix: with
    // prefixes K and KH6, KH6ABC finds KH6 before K.
    for (std::size_t length = std::min(call.size(), longestPrefix_); length > 0; --length) {
        if (const auto found = prefixes_.find(std::string(call.substr(0, length))); found != prefixes_.end()) {
            return found->second;
        }
    }
    return 0;
}

std::int32_t CqZones::ZoneOf(std::string_view call) const {
    if (call.empty()) return 0;
    // A whole-call alias wins over any prefix.
    if (const auto found = calls_.find(std::string(call)); found != calls_.end()) return found->second;
    const std::size_t slash = call.find('/');
    if (slash == std::string_view::npos) return ZoneOfPart(call);
    const std::string_view before = call.substr(0, slash);
    // after stops at a second '/' or at the call's end: for "DL/JA1ABC/P" it is "JA1ABC".
    const std::string_view after = call.substr(slash + 1, call.find('/', slash + 1) - slash - 1);
    // F/DL1ABC is sent from France; DL1ABC/P from where DL1ABC is.
    if (!before.empty() && !after.empty() && before.size() < after.size()) return ZoneOfPart(before);
    return ZoneOfPart(before.empty() ? after : before);
}

CqZones ParseCqZones(std::string_view text) {
    CqZones zones;
    std::size_t at = 0;
    while (at < text.size()) {
        // Eight fields, each ending with ':'.
        std::size_t fieldStart = at;
        std::optional<std::int32_t> zone;
        bool whole = true;
        // The second field (field 1) is the CQ zone; the others are only stepped past.
        for (int field = 0; field < 8; ++field) {
            const std::size_t colon = text.find(':', fieldStart);
            const std::size_t semicolon = text.find(';', fieldStart);
            // A ';' before the next ':', or no ':' left at all, means a record cut short: it is
            // skipped up to and past that ';', or to the text's end.
            if (colon == std::string_view::npos || semicolon < colon) {
                whole = false;
                at = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
                break;
            }
            // A zone that ZoneNumber refuses leaves zone empty, so the record's aliases are read
            // past but not added.
            if (field == 1) zone = ZoneNumber(text.substr(fieldStart, colon - fieldStart));
            fieldStart = colon + 1;
        }
        if (!whole) continue;
        // The aliases, up to ';' (or the end of a file cut short).
        const std::size_t end = std::min(text.find(';', fieldStart), text.size());
        if (zone) {
            std::size_t aliasStart = fieldStart;
            while (aliasStart < end) {
                // The alias ends at the record's end at most, so a comma after its ';' cannot pull
                // in the next record.
                const std::size_t comma = std::min(text.find(',', aliasStart), end);
                std::string_view alias = text.substr(aliasStart, comma - aliasStart);
                // Aliases run over several lines, so line breaks are trimmed along with spaces and
                // tabs.
                const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
                while (!alias.empty() && blank(alias.front())) alias.remove_prefix(1);
                while (!alias.empty() && blank(alias.back())) alias.remove_suffix(1);
                AddAlias(zones, alias, *zone);
                aliasStart = comma + 1;
            }
        }
        // This steps over the ';'; at the text's end it passes size, which ends the loop.
        at = end + 1;
    }
    return zones;
}

std::shared_ptr<const CqZones> ReadCqZones(const std::string& path) {
    const std::optional<std::string> content = ReadWholeFile(path.c_str(), kCtyDatReadLimit);
    if (!content) return nullptr;
    auto zones = std::make_shared<CqZones>(ParseCqZones(*content));
    // A file with no usable record counts as unreadable, so ContestCqZones falls back to the
    // series.
    if (zones->Size() == 0) return nullptr;
    return zones;
}

std::shared_ptr<const CqZones> SeriesCqZones() {
    auto zones = std::make_shared<CqZones>();
    for (const SeriesZone& series : kSeriesZones) {
        // A one-character series such as "K" is a single prefix for every call that starts with
        // it.
        if (series.first.size() == 1) {
            zones->Add(series.first, series.zone, false);
            continue;
        }
        // The range is inclusive at both ends: "AA".."AL" adds the 12 prefixes AA, AB, ..., AL.
        for (char second = series.first[1]; second <= series.last[1]; ++second) {
            zones->Add(std::string{series.first[0], second}, series.zone, false);
        }
    }
    return zones;
}

std::shared_ptr<const CqZones> ContestCqZones(const std::string& path) {
    // An empty path skips the file and goes straight to the series.
    std::shared_ptr<const CqZones> zones = path.empty() ? nullptr : ReadCqZones(path);
    return zones ? zones : SeriesCqZones();
}

}  // namespace rivek
