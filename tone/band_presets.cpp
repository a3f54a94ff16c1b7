// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/band_presets.h"

#include <algorithm>
#include <array>

namespace rivek {
namespace {

// The order here is the order BandPresets() hands out, so a menu built from it lists Clean first.
// Clean's empty braces leave every condition at its default, and a preset that gives no fist keeps
// FistSettings{}. FindBandPreset matches keys exactly, so if two entries shared a key only the
// earlier one could be found.
constexpr std::array kPresets = {
    BandPreset{"clean", RIVEK_TEXT("BandPreset", "Clean"), {}},
    BandPreset{"quiet", RIVEK_TEXT("BandPreset", "Quiet band"),
               {.Noise = true, .SnrDb = 15, .BandwidthHz = 500, .QsbRateHz = 0.1, .FadingDepthDb = 10}},
    BandPreset{"weak-dx", RIVEK_TEXT("BandPreset", "Weak DX"),
               {.Noise = true, .SnrDb = 3, .BandwidthHz = 250, .QsbRateHz = 0.2, .FadingDepthDb = 20}},
    BandPreset{"summer-static", RIVEK_TEXT("BandPreset", "Summer static"),
               {.Noise = true, .SnrDb = 10, .BandwidthHz = 500, .QsbRateHz = 0.1, .FadingDepthDb = 6,
                .StaticLevel = 6}},
    BandPreset{"busy-contest", RIVEK_TEXT("BandPreset", "Busy contest"),
               {.Noise = true, .SnrDb = 12, .BandwidthHz = 500, .OtherStations = 3}},
    BandPreset{"hand-key", RIVEK_TEXT("BandPreset", "Hand key"),
               {.Noise = true, .SnrDb = 20, .BandwidthHz = 500},
               {.JitterPercent = 10, .DashWeight = 3.4}},
};

}  // namespace

// The span views the static table itself, so it stays valid for the whole run and nothing is
// copied.
std::span<const BandPreset> BandPresets() { return kPresets; }

const BandPreset* FindBandPreset(std::string_view key) {
    // A linear search with an exact, whole-key compare: "Clean" or "clean " does not find "clean".
    const auto found = std::find_if(kPresets.begin(), kPresets.end(), [key](const BandPreset& p) { return p.Key == key; });
    // The pointer is into the static table and the caller never owns it. An unknown key, or an
    // empty one, gives null.
    return found == kPresets.end() ? nullptr : &*found;
}

}  // namespace rivek
