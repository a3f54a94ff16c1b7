// SPDX-License-Identifier: GPL-3.0-or-later
// What a run against the clock leaves in the history: one record of the
// run, its calls or contacts in it, stamped with the time it ended.
#pragma once

#include <cstdint>

#include "contest/ladder.h"
#include "contest/log_check.h"
#include "contest/pileup.h"
#include "history/trial_record.h"

namespace rivek {

// A finished ladder: its summary and every call as it was answered.
TrialRecord LadderRecord(const LadderRun& run, const LadderSummary& summary, std::int64_t whenMs);

// A pile-up run ended `durationSample` samples after its start, with the
// check of its log and the rate over the whole run: each contact with its
// mark, the exchanges and the call the caller really was.
TrialRecord PileupRecord(const PileupRun& run, const LogCheck& check, std::int32_t ratePerHour,
                         std::int64_t durationSamples, std::int64_t whenMs);

}  // namespace rivek
