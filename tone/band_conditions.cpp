// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/band_conditions.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <cstdlib>

namespace rivek {
namespace {

// x limited to [low, high]; a number that is not one (NaN) becomes `otherwise`.
double Limited(double x, double low, double high, double otherwise) {
    if (!(x == x)) return otherwise;
    return std::clamp(x, low, high);
}

// A setting that is off at 0: on (above 0) it is limited to [low, high].
double LimitedOrOff(double x, double low, double high) { return x > 0 ? std::min(std::max(x, low), high) : 0; }

}  // namespace

BandConditions LimitedToRanges(BandConditions c) {
    const BandConditions defaults;
    c.SnrDb = Limited(c.SnrDb, kMinSnrDb, kMaxSnrDb, defaults.SnrDb);
    std::int32_t nearest = kReceiverBandwidthsHz[0];
    for (const std::int32_t bandwidth : kReceiverBandwidthsHz) {
        if (std::llabs(std::int64_t{c.BandwidthHz} - bandwidth) < std::llabs(std::int64_t{c.BandwidthHz} - nearest)) {
            nearest = bandwidth;
        }
    }
    c.BandwidthHz = nearest;
    c.QsbRateHz = LimitedOrOff(c.QsbRateHz, kMinQsbRateHz, kMaxQsbRateHz);
    c.FadingDepthDb = Limited(c.FadingDepthDb, kMinFadingDepthDb, kMaxFadingDepthDb, defaults.FadingDepthDb);
    c.FlutterHz = LimitedOrOff(c.FlutterHz, kMinFlutterHz, kMaxFlutterHz);
    c.StaticLevel = std::clamp(c.StaticLevel, 0, kMaxStaticLevel);
    c.OtherStations = std::clamp(c.OtherStations, 0, kMaxOtherStations);
    c.JitterPercent = Limited(c.JitterPercent, 0, kMaxJitterPercent, 0);
    c.DashWeight = Limited(c.DashWeight, kMinDashWeight, kMaxDashWeight, kPlainDashWeight);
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
