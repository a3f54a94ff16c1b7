// SPDX-License-Identifier: GPL-3.0-or-later
// One scored trial as the history keeps it, and the calendar day it falls
// on. Texts are code page 932 bytes, as everywhere in the core.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "checking/char_outcome.h"
#include "checking/recognition.h"
#include "checking/trial_score.h"
#include "history/contest_run.h"
#include "history/sending_record.h"
#include "tone/character_signal.h"

namespace rivek {

enum class NumeralForm : std::uint8_t {
    Standard = 0,     // digits in their full codes
    Abbreviated = 1,  // the abbreviated-numerals box ticked
};

struct TrialRecord {
    std::int64_t WhenMs = 0;      // when the answer was scored [ms since 1970-01-01 00:00 UTC]
    std::int32_t Day = 0;         // the local calendar day then [days since 1970-01-01], LocalDay(WhenMs)
    std::int64_t DrillId = 0;     // HistoryStore::BeginDrill of the drill it belongs to
    std::string WorkingFolder;    // the folder Rivek runs in, as the file system names it
    std::string Material;         // the practice material's identity, MaterialId::Text():
                                  // "groups:KMURES", random groups from that pool
    std::int32_t PitchHz = 0;     // SpinEdit1 when the group was built
    std::int32_t SpeedCpm = 0;    // SpinEdit2 [characters per minute, PARIS]
    std::int32_t GroupLength = 0; // SpinEdit3 when the group was drawn
    NumeralForm Numerals = NumeralForm::Standard;
    std::string Sent;             // the group sent
    std::string Answer;           // the answer field's text as it was scored
    std::vector<CharOutcome> Outcomes;  // the score's outcomes (TrialScore)
    std::int32_t WrongCount = 0;  // the score's counts
    std::int32_t MissingCount = 0;
    std::int32_t Replays = 0;     // how often the group was heard again before Enter
    // The recognition of each sent character typed right and timed, by
    // its index in Outcomes (checking/recognition.h); empty when the trial
    // was not timed.
    std::vector<CharacterRecognition> Recognition;
    // The band's conditions the group was sent under, as BandText gives
    // them (tone/band_conditions.h); empty on a clean band.
    std::string Band;
    // [Hz] On the air, the receiver's filter it was heard through (250,
    // 500 or 2400); 0 on a clean band.
    std::int32_t BandwidthHz = 0;
    // [Hz] With noise, the bandwidth its SNR figures (Signals, and the
    // Band's snr) are stated in: always 500, the reference bandwidth, also
    // for a trial recorded when the SNR was stated in the filter's own
    // bandwidth, whose figures the upgrade turned into 500 Hz ones; 0
    // without noise.
    std::int32_t SnrReferenceHz = 0;
    // With something of the band on the air: the signal each of Outcomes
    // came at (tone/character_signal.h), in order, to a tenth of a dB (an
    // Extra's says nothing); otherwise empty.
    std::vector<CharacterSignal> Signals;
    // A trial of sending (history/sending_record.h): what it keeps beside
    // these; none for a copied trial.
    std::optional<SendingFacts> Sending;
    // A run of the Callsign Ladder or a pile-up (history/contest_run.h):
    // of the fields above it keeps only WhenMs (the run's end), Day and
    // DrillId; none for a trial.
    std::optional<ContestRunFacts> ContestRun;

    friend bool operator==(const TrialRecord&, const TrialRecord&) = default;
};

// Copies what the scoring found into the record: its outcomes and counts.
void SetScoring(TrialRecord& record, const TrialScore& score);

// The local calendar day of an instant, in the time zone the process runs
// in [days since 1970-01-01]. Negative before 1970.
std::int32_t LocalDay(std::int64_t unixMs);

// A day as "YYYY-MM-DD"; a day before 0000-01-01 or after 9999-12-31 (which
// only a damaged or crafted file holds) as the nearest of the two.
std::string DayText(std::int32_t day);

// The current time [ms since 1970-01-01 00:00 UTC].
std::int64_t UnixMillisecondsNow();

}  // namespace rivek
