// SPDX-License-Identifier: GPL-3.0-or-later
#include "material/callsign_generator.h"

#include <array>
#include <numeric>
#include <string_view>

namespace rivek {
namespace {

// A series of call signs: the prefixes from `first` to `last`, which
// share their first character and differ in the second ("DA" to "DR"); a
// single character stands for the whole series of that letter (F: F and FA
// to FZ). `weight` is how often the series is drawn, roughly as often as
// its country is heard on the bands.
struct Series {
    std::string_view First;
    std::string_view Last;
    int Weight;
    std::string_view Country;
};

// A selection of the ITU's allocations: the series most heard on the
// amateur bands, laid out by region.
constexpr Series kSeries[] = {
    // North America
    {"K", "K", 10, "United States"},   {"W", "W", 10, "United States"},  {"N", "N", 6, "United States"},
    {"AA", "AL", 3, "United States"},  {"VA", "VG", 3, "Canada"},        {"XA", "XI", 1, "Mexico"},
    {"CL", "CO", 1, "Cuba"},
    // South America
    {"PP", "PY", 2, "Brazil"},         {"LO", "LW", 2, "Argentina"},     {"CA", "CE", 1, "Chile"},
    {"OA", "OC", 1, "Peru"},           {"HJ", "HK", 1, "Colombia"},      {"YV", "YY", 1, "Venezuela"},
    {"CV", "CX", 1, "Uruguay"},
    // Europe
    {"DA", "DR", 6, "Germany"},        {"G", "G", 3, "United Kingdom"},  {"M", "M", 3, "United Kingdom"},
    {"2A", "2Z", 1, "United Kingdom"}, {"F", "F", 3, "France"},          {"I", "I", 3, "Italy"},
    {"EA", "EH", 3, "Spain"},          {"CQ", "CU", 1, "Portugal"},      {"EI", "EJ", 1, "Ireland"},
    {"PA", "PI", 2, "Netherlands"},    {"ON", "OT", 2, "Belgium"},       {"HB", "HB", 1, "Switzerland"},
    {"OE", "OE", 1, "Austria"},        {"OK", "OL", 2, "Czech Republic"}, {"OM", "OM", 1, "Slovakia"},
    {"SN", "SR", 2, "Poland"},         {"HA", "HA", 1, "Hungary"},       {"HG", "HG", 1, "Hungary"},
    {"SA", "SM", 2, "Sweden"},         {"LA", "LN", 1, "Norway"},        {"OF", "OJ", 2, "Finland"},
    {"OU", "OZ", 1, "Denmark"},        {"TF", "TF", 1, "Iceland"},       {"ES", "ES", 1, "Estonia"},
    {"YL", "YL", 1, "Latvia"},         {"LY", "LY", 1, "Lithuania"},     {"9A", "9A", 1, "Croatia"},
    {"S5", "S5", 1, "Slovenia"},       {"YT", "YU", 1, "Serbia"},        {"LZ", "LZ", 1, "Bulgaria"},
    {"YO", "YR", 1, "Romania"},        {"SV", "SZ", 1, "Greece"},        {"R", "R", 3, "Russia"},
    {"UA", "UI", 3, "Russia"},         {"UR", "UZ", 2, "Ukraine"},
    // Africa and the Middle East
    {"ZR", "ZU", 1, "South Africa"},   {"4X", "4X", 1, "Israel"},        {"TA", "TC", 1, "Turkey"},
    // Asia and Oceania
    {"JA", "JS", 8, "Japan"},          {"7J", "7N", 1, "Japan"},         {"B", "B", 2, "China"},
    {"HL", "HL", 1, "Korea"},          {"DS", "DT", 1, "Korea"},         {"VT", "VW", 1, "India"},
    {"HS", "HS", 1, "Thailand"},       {"DU", "DZ", 1, "Philippines"},   {"YB", "YH", 1, "Indonesia"},
    {"VH", "VN", 2, "Australia"},      {"ZK", "ZM", 1, "New Zealand"},
};

constexpr int kTotalWeight = [] {
    int total = 0;
    for (const Series& series : kSeries) total += series.Weight;
    return total;
}();

const Series& DrawSeries(RandomSource& random) {
    std::int32_t at = random.Draw(kTotalWeight);
    for (const Series& series : kSeries) {
        if (at < series.Weight) return series;
        at -= series.Weight;
    }
    return kSeries[0];
}

char Letter(RandomSource& random) { return static_cast<char>('A' + random.Draw(26)); }

std::string DrawPrefix(RandomSource& random) {
    const Series& series = DrawSeries(random);
    if (series.First.size() == 1) {
        // The letter alone in 6 of 10, with a second letter in 4.
        std::string prefix(series.First);
        if (random.Draw(10) >= 6) prefix += Letter(random);
        return prefix;
    }
    const int span = series.Last[1] - series.First[1] + 1;
    return {series.First[0], static_cast<char>(series.First[1] + random.Draw(span))};
}

}  // namespace

std::string GenerateCall(RandomSource& random) {
    std::string call = DrawPrefix(random);
    call += static_cast<char>('0' + random.Draw(10));
    const std::int32_t length = std::array{1, 2, 2, 2, 2, 3, 3, 3, 3, 3}[static_cast<std::size_t>(random.Draw(10))];
    for (std::int32_t i = 0; i < length; ++i) call += Letter(random);
    return call;
}

std::string GeneratePrefix(RandomSource& random) {
    std::string prefix = DrawPrefix(random);
    if (random.Draw(4) == 0) prefix += static_cast<char>('0' + random.Draw(10));
    return prefix;
}

std::shared_ptr<const ItemList> GeneratedCallList(std::size_t count, std::uint32_t seed) {
    RandomSource random(seed);
    auto calls = std::make_shared<ItemList>();
    for (std::size_t i = 0; i < count; ++i) calls->Add(GenerateCall(random));
    return calls;
}

}  // namespace rivek
