// SPDX-License-Identifier: GPL-3.0-or-later
// Ready-made conditions on the air, for the window's choice and rivek-tool
// drill --band: each sets every condition (tone/band_conditions.h) and the
// fist (tone/fist_settings.h), and leaves pitch, speed, spacing and tone
// shaping alone.
//
// | key           | title         | conditions                                         |
// |---------------|---------------|----------------------------------------------------|
// | clean         | Clean         | everything off: the plain image                    |
// | quiet         | Quiet band    | noise at +15 dB in 500 Hz, slow QSB 0.1/s, 10 dB   |
// | weak-dx       | Weak DX       | noise at +3 dB in 250 Hz, QSB 0.2/s, 20 dB deep    |
// | summer-static | Summer static | noise at +10 dB in 500 Hz, static 6, QSB 0.1/s 6 dB|
// | busy-contest  | Busy contest  | noise at +12 dB in 500 Hz, three other stations    |
// | hand-key      | Hand key      | noise at +20 dB in 500 Hz, jitter 10 %, weight 3.4 |
#pragma once

#include <span>
#include <string_view>

#include "settings/translatable_text.h"
#include "tone/band_conditions.h"
#include "tone/fist_settings.h"

namespace rivek {

struct BandPreset {
    std::string_view Key;    // for the command line and the preferences
    TranslatableText Title;  // English, marked for translation (context "BandPreset") where declared
    BandConditions Conditions;
    FistSettings Fist = {};
};

// The presets in the order a menu lists them, Clean first.
std::span<const BandPreset> BandPresets();

// The preset of that key, or null.
const BandPreset* FindBandPreset(std::string_view key);

}  // namespace rivek
