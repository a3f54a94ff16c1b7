// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool drill --material ladder: the Callsign Ladder for the road.
// Nobody answers on the road, so the calls go as if each were copied
// right: each a step faster than the one before, from --speed up to 300
// (LadderRoadSpeeds), with the pause after each to write it down; the key
// gives each call with its speed and the points it is worth.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

#include "drill/practice_audio.h"
#include "history/material_id.h"

namespace rivek::tool {

// Whether --material names the ladder: "ladder" or "ladder:STEP".
bool IsLadderMaterial(const MaterialId& material);

// The plan of a ladder for `material` ("ladder[:STEP]", STEP 1 to 50,
// default 10) with the settings' pitch, sound and pause and its speed as
// the first call's; `calls` calls (none: 50) drawn from the call list by
// `seed`. An exit status, its message printed, on a bad choice.
std::variant<PracticePlan, int> PlanLadderForTheRoad(std::string_view material, PracticeAudioSettings settings,
                                                     std::optional<std::int32_t> calls, std::uint32_t seed);

}  // namespace rivek::tool
