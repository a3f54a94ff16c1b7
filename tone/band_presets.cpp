// SPDX-License-Identifier: GPL-3.0-or-later
#include "tone/band_presets.h"

#include <algorithm>
#include <array>

namespace rivek {
namespace {

constexpr std::array kPresets = {
    BandPreset{"clean", "Clean", {}},
    BandPreset{"quiet", "Quiet band",
               {.noise = true, .snrDb = 15, .bandwidthHz = 500, .qsbRateHz = 0.1, .fadingDepthDb = 10}},
    BandPreset{"weak-dx", "Weak DX",
               {.noise = true, .snrDb = 3, .bandwidthHz = 250, .qsbRateHz = 0.2, .fadingDepthDb = 20}},
    BandPreset{"summer-static", "Summer static",
               {.noise = true, .snrDb = 10, .bandwidthHz = 500, .qsbRateHz = 0.1, .fadingDepthDb = 6,
                .staticLevel = 6}},
    BandPreset{"busy-contest", "Busy contest",
               {.noise = true, .snrDb = 12, .bandwidthHz = 500, .otherStations = 3}},
    BandPreset{"hand-key", "Hand key",
               {.noise = true, .snrDb = 20, .bandwidthHz = 500, .jitterPercent = 10, .dashWeight = 3.4}},
};

}  // namespace

std::span<const BandPreset> BandPresets() { return kPresets; }

const BandPreset* FindBandPreset(std::string_view key) {
    const auto found = std::find_if(kPresets.begin(), kPresets.end(), [key](const BandPreset& p) { return p.key == key; });
    return found == kPresets.end() ? nullptr : &*found;
}

}  // namespace rivek
