// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/band_conditions.h"

#include <charconv>
#include <iterator>

#include "settings/setting_values.h"

namespace rivek {

// Takes the conditions by value, so the caller's copy is untouched; LimitToRanges applies each row
// of kBandRows to the copy in place.
BandConditions LimitedToRanges(BandConditions c) {
    LimitToRanges(c, SettingRows(c));
    return c;
}

bool OnTheAir(const BandConditions& c) {
    // Noise counts by its flag alone, whatever SnrDb holds; every other group counts only above
    // zero, its off value.
    return c.Noise || c.QsbRateHz > 0 || c.FlutterHz > 0 || c.StaticLevel > 0 || c.OtherStations > 0;
}

std::string BandText(const BandConditions& given, const FistSettings& givenFist) {
    // Checked before any limiting, so a clean band with machine keying gives "" at once.
    if (!OnTheAir(given) && !FistOn(givenFist)) return {};
    const BandConditions c = LimitedToRanges(given);
    const FistSettings fist = LimitedToRanges(givenFist);
    const auto number = [](double value) {
        char buffer[32];
        // Shortest form that reads back exactly: 0.2 gives "0.2", where std::to_string would give
        // "0.200000".
        const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value);
        return error == std::errc{} ? std::string(buffer, end) : std::string("0");
    };
    return "snr=" + (c.Noise ? number(c.SnrDb) : std::string("off")) + " bandwidth=" + std::to_string(c.BandwidthHz) +
           " qsb=" + number(c.QsbRateHz) + " depth=" + number(c.FadingDepthDb) + " flutter=" + number(c.FlutterHz) +
           " qrn=" + std::to_string(c.StaticLevel) + " qrm=" + std::to_string(c.OtherStations) +
           " jitter=" + number(fist.JitterPercent) + " weight=" + number(fist.DashWeight) +
           " bug=" + (fist.Bug ? "1" : "0");
}

}  // namespace rivek
