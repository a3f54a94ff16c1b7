// SPDX-License-Identifier: GPL-3.0-or-later
// rivek-tool stats' part for the runs against the clock: the Callsign
// Ladder's best runs by starting speed and its progress by day, the
// pile-up's best runs and its progress; as text and as the JSON objects
// "ladder" and "pileup", each only once its drill has a run, so that a
// history without runs prints what it printed before.
#pragma once

#include "history/contest_statistics.h"
#include "tools/json_output.h"

namespace rivek::tool {

// Adds "ladder" and "pileup" to `json` where there are runs.
void AddContestJson(Json& json, const ContestStatistics& s);
// Prints the runs' part, nothing without runs.
void PrintContestText(const ContestStatistics& s);

}  // namespace rivek::tool
