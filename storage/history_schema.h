// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of the history file and the steps from one version to the
// next. The version is the file's PRAGMA user_version; 0 is a new file.
//   1  trials, with their pools and working folders; indexes by drill and
//      by pool.
//   2  running counts for the statistics: per day, pool and speed, and per
//      pool, speed, sent character, result and typed character, with an
//      index that reads the latter in character order; filled from the
//      trials already there.
//   3  the practice material in place of the pool: the pools become
//      materials, each pool P the identity of random groups from it,
//      "groups:P" (MaterialId::Text), and pool_id becomes material_id (the
//      index by it keeps its name, trials_by_pool).
//   4  recognition times: each trial's times (EncodeRecognition, empty
//      for a trial not timed), and running counts of them per material,
//      speed, sent character and time; per day, material, speed and time;
//      per material, speed and copy-behind depth. Trials of older versions
//      were never timed, so the counts start empty.
//   5  the band: each trial's conditions and its characters' signals, and
//      running counts per material, speed, SNR band and sent character;
//      the trials already there count as sent without noise.
//   6  the recognition times' counts per counted value
//      (CountedRecognitionMs), one field (EncodeTimeCounts) per material,
//      speed and sent character, and per day, material and speed, in place
//      of a row per millisecond: filled from those rows, which go; each
//      trial's times in the compact form (EncodeRecognition), rewritten.
//   7  the band's bandwidths: each trial on the air keeps its receiver's
//      filter, and with noise the bandwidth its SNR figures are stated in,
//      500 Hz. A trial of version 5 or 6 stated them in its filter's own
//      bandwidth B: its signals, its band text's snr and its counts by SNR
//      are moved to the 500 Hz figures they were, by 10 log10(B / 500) dB.
//   8  trials of sending, in a table of their own beside the copied ones:
//      the item and what was decoded with their check, the fist's score
//      (the speed read, the dash/dot ratio, the spreads, each character's)
//      and the keying as durations, to be decoded again.
//   9  runs against the clock, in a table of their own: a Callsign
//      Ladder's points, speeds and calls, a pile-up's log with its check
//      and its rate; an index by drill and starting speed for the tables
//      of best runs.
#pragma once

#include <sqlite3.h>

#include <string>

#include "platform/job.h"

namespace rivek {

inline constexpr int kHistorySchemaVersion = 9;
// The first version that keeps recognition times.
inline constexpr int kRecognitionVersion = 4;
// The first version that keeps the band's conditions and signals.
inline constexpr int kBandVersion = 5;
// The first version that keeps the recognition times' counts in fields of
// counted values.
inline constexpr int kTimeCountsVersion = 6;
// The first version that keeps each trial's bandwidths.
inline constexpr int kBandwidthsVersion = 7;
// The first version that keeps trials of sending.
inline constexpr int kSendingVersion = 8;
// The first version that keeps runs against the clock.
inline constexpr int kContestVersion = 9;

// How a file before version 3 keeps a trial's material in its pools'
// text, when its upgrade was given up and trials are written in its form:
// random groups by their pool, other material by its identity
// (MaterialId::Text). No pool is taken for an identity when the file is
// brought up to date: a pool is upper case, and an identity starts with
// the lower-case letter of its kind.
std::string PoolTextOf(const std::string& identity);

// The file's user_version, or -1 with the error code in `code`.
int HistorySchemaVersion(sqlite3* db, int& code);

// Takes the file from its version to `toVersion` (at most
// kHistorySchemaVersion) inside one write transaction; a file already there
// or newer is left alone. Returns SQLITE_OK or the error that stopped it,
// with nothing changed. Reports to `job` how far it has come; it is
// stopped through the connection's GiveUp (HistoryConnection::Open), which
// reaches inside its statements.
int MigrateHistory(sqlite3* db, int toVersion = kHistorySchemaVersion, const JobControl& job = {});

}  // namespace rivek

#include <cstdint>
#include <vector>

#include "checking/char_outcome.h"
#include "checking/recognition.h"
#include "history/trial_record.h"
#include "storage/sqlite_statement.h"

namespace rivek {

// Adds one trial to the running counts (version 2 on), and with `noise` to
// those by SNR (version 5 on); the caller holds the write transaction.
class RunningCounts {
public:
    RunningCounts(sqlite3* db, bool noise);
    int PrepareCode() const;
    int Add(std::int64_t day, std::int64_t materialId, std::int64_t speedCpm,
            const std::vector<CharOutcome>& outcomes, std::int64_t wrongCount, std::int64_t missingCount,
            const std::vector<CharacterSignal>& characterSignals);

private:
    SqliteStatement day_;
    SqliteStatement character_;
    SqliteStatement noise_;  // unprepared without `noise`
};

// Adds one trial's recognition times to the running counts of a file of
// `version` (4 on), in that version's form; the caller holds the write
// transaction. Times beyond the statistics' limits are counted as those
// limits (LimitRecognitionMs), and from version 6 as the values the
// statistics count (CountedRecognitionMs). A damaged field of counts
// starts again from this trial's.
class RecognitionCounts {
public:
    RecognitionCounts(sqlite3* db, int version);
    int PrepareCode() const;
    int Add(std::int64_t day, std::int64_t materialId, std::int64_t speedCpm,
            const std::vector<CharOutcome>& outcomes, const std::vector<CharacterRecognition>& times);

private:
    int AddPerMillisecond(std::int64_t day, std::int64_t materialId, std::int64_t speedCpm,
                          const std::vector<CharOutcome>& outcomes, const std::vector<CharacterRecognition>& times);
    bool fields_;                 // version 6 on
    SqliteStatement character_;   // before 6: a row per value; then the upsert of a field
    SqliteStatement day_;
    SqliteStatement behind_;
    SqliteStatement readCharacter_;  // from 6: the field as it stands
    SqliteStatement readDay_;
};

}  // namespace rivek
