// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/band_conditions.h"

#include <charconv>
#include <iterator>

#include "settings/setting_values.h"

namespace rivek {

BandConditions LimitedToRanges(BandConditions c) {
    LimitToRanges(c, SettingRows(c));
    return c;
}

bool OnTheAir(const BandConditions& c) {
    return c.Noise || c.QsbRateHz > 0 || c.FlutterHz > 0 || c.StaticLevel > 0 || c.OtherStations > 0;
}

std::string BandText(const BandConditions& given) {
    if (!OnTheAir(given) && !FistOn(given)) return {};
    const BandConditions c = LimitedToRanges(given);
    const auto number = [](double value) {
        char buffer[32];
        const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value);
        return error == std::errc{} ? std::string(buffer, end) : std::string("0");
    };
    return "snr=" + (c.Noise ? number(c.SnrDb) : std::string("off")) + " bandwidth=" + std::to_string(c.BandwidthHz) +
           " qsb=" + number(c.QsbRateHz) + " depth=" + number(c.FadingDepthDb) + " flutter=" + number(c.FlutterHz) +
           " qrn=" + std::to_string(c.StaticLevel) + " qrm=" + std::to_string(c.OtherStations) +
           " jitter=" + number(c.JitterPercent) + " weight=" + number(c.DashWeight) + " bug=" + (c.Bug ? "1" : "0");
}

bool FistOn(const BandConditions& c) { return c.JitterPercent > 0 || c.DashWeight != kPlainDashWeight; }

}  // namespace rivek
