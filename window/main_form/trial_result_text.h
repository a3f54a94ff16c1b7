// SPDX-License-Identifier: GPL-3.0-or-later
// A scored trial in words, for those who hear the window through a screen
// reader rather than see the colours of the result box: "2 wrong, 1
// missing: K taken for R, U missing; penalty so far 12". Through Qt's
// translation (context "TrialResult"), in the user's language.
#pragma once

#include <QString>

#include <vector>

#include "checking/char_outcome.h"
#include "checking/scoring.h"

namespace rivek {

// The trial whose characters came out as `outcomes` (CharOutcome, in the
// order of the correction line), with the drill's counters after it. The
// counts are of characters: a wrong or an extra character is one wrong, a
// character not typed one missing; the penalty is the drill's (3 × wrong
// bytes + missing bytes, as 減点 shows it). A blank is named "space".
QString TrialResultText(const std::vector<CharOutcome>& outcomes, const DrillCounters& counters);

}  // namespace rivek
