// SPDX-License-Identifier: GPL-3.0-or-later
// The per-trial history as CSV (RFC 4180: comma separated, CR LF line ends,
// every text field in double quotes, a quote inside doubled), in UTF-8 for
// a spreadsheet. Columns:
//   time       when scored, UTC, "2026-12-11T15:47:51.123Z" (a time outside
//              the years 0000 to 9999 as the nearest end of them)
//   day        the local calendar day, "2026-12-11"
//   drill      the drill's number
//   folder     the working folder
//   pool       the characters drawn from (random groups); for other
//              material its identity, "kind:choice" (history/material_id.h)
//   pitch_hz, speed_cpm, group_length
//   numerals   "standard" or "abbreviated"
//   sent, answer
//   outcomes   one item per character, separated by spaces: "A" right,
//              "B>R" B taken for R, "C-" C missing, "+D" D extra; a space
//              character shows as "␣"
//   wrong, missing, penalty   the scoring's counts, penalty 3 × wrong + missing
//   replays    how often the group was heard again
// and after them, added later and so last, each of the per-character
// columns with one item per outcome, in the outcomes' order and separated
// by spaces, "-" for an outcome that has none (an extra character, one
// not timed), or empty as a whole when the trial has none at all:
//   band            the band's conditions, as BandText writes them
//                   (tone/band_conditions.h); empty on a clean band
//   snr_db          each character's signal-to-noise ratio [dB], one
//                   decimal; "-" without noise
//   fading_db       each character's fading level [dB], one decimal
//   recognition_ms  each character's recognition time [ms]: from the end
//                   of its sound to the key that answered it
//   copy_behind     how many later characters had ended by that key
#pragma once

#include <string>

#include "history/trial_record.h"

namespace rivek {

// The header line, with its CR LF.
std::string TrialCsvHeader();

// One trial as one line, with its CR LF. A line break typed into the answer
// stays inside its quoted field.
std::string TrialCsvLine(const TrialRecord& trial);

}  // namespace rivek
