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
    c.snrDb = Limited(c.snrDb, kMinSnrDb, kMaxSnrDb, defaults.snrDb);
    std::int32_t nearest = kReceiverBandwidthsHz[0];
    for (const std::int32_t bandwidth : kReceiverBandwidthsHz) {
        if (std::llabs(std::int64_t{c.bandwidthHz} - bandwidth) < std::llabs(std::int64_t{c.bandwidthHz} - nearest)) {
            nearest = bandwidth;
        }
    }
    c.bandwidthHz = nearest;
    c.qsbRateHz = LimitedOrOff(c.qsbRateHz, kMinQsbRateHz, kMaxQsbRateHz);
    c.fadingDepthDb = Limited(c.fadingDepthDb, kMinFadingDepthDb, kMaxFadingDepthDb, defaults.fadingDepthDb);
    c.flutterHz = LimitedOrOff(c.flutterHz, kMinFlutterHz, kMaxFlutterHz);
    c.staticLevel = std::clamp(c.staticLevel, 0, kMaxStaticLevel);
    c.otherStations = std::clamp(c.otherStations, 0, kMaxOtherStations);
    c.jitterPercent = Limited(c.jitterPercent, 0, kMaxJitterPercent, 0);
    c.dashWeight = Limited(c.dashWeight, kMinDashWeight, kMaxDashWeight, kPlainDashWeight);
    return c;
}

bool OnTheAir(const BandConditions& c) {
    return c.noise || c.qsbRateHz > 0 || c.flutterHz > 0 || c.staticLevel > 0 || c.otherStations > 0;
}

std::string BandText(const BandConditions& given) {
    if (!OnTheAir(given) && !FistOn(given)) return {};
    const BandConditions c = LimitedToRanges(given);
    const auto number = [](double value) {
        char buffer[32];
        const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), value);
        return error == std::errc{} ? std::string(buffer, end) : std::string("0");
    };
    return "snr=" + (c.noise ? number(c.snrDb) : std::string("off")) + " bandwidth=" + std::to_string(c.bandwidthHz) +
           " qsb=" + number(c.qsbRateHz) + " depth=" + number(c.fadingDepthDb) + " flutter=" + number(c.flutterHz) +
           " qrn=" + std::to_string(c.staticLevel) + " qrm=" + std::to_string(c.otherStations) +
           " jitter=" + number(c.jitterPercent) + " weight=" + number(c.dashWeight) + " bug=" + (c.bug ? "1" : "0");
}

bool FistOn(const BandConditions& c) { return c.jitterPercent > 0 || c.dashWeight != kPlainDashWeight; }

}  // namespace rivek
