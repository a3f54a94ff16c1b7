// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/history_schema.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "history/material_id.h"
#include "history/speed_statistics.h"
#include "history/statistics.h"
#include "storage/outcome_codec.h"
#include "tone/band_conditions.h"

namespace rivek {
namespace {

// Version 1. Texts are code page 932 bytes and folder names as the file
// system gives them, so all are BLOBs: SQLite then never converts them.
// `numerals` is 0 standard, 1 abbreviated; `outcomes` is EncodeOutcomes.
constexpr const char* kVersion1 = R"sql(
CREATE TABLE pools (
  id INTEGER PRIMARY KEY,
  text BLOB NOT NULL UNIQUE
);
CREATE TABLE folders (
  id INTEGER PRIMARY KEY,
  path BLOB NOT NULL UNIQUE
);
CREATE TABLE trials (
  id INTEGER PRIMARY KEY,
  when_ms INTEGER NOT NULL,
  day INTEGER NOT NULL,
  drill_id INTEGER NOT NULL,
  folder_id INTEGER NOT NULL REFERENCES folders(id),
  pool_id INTEGER NOT NULL REFERENCES pools(id),
  pitch_hz INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  group_length INTEGER NOT NULL,
  numerals INTEGER NOT NULL,
  sent BLOB NOT NULL,
  answer BLOB NOT NULL,
  outcomes BLOB NOT NULL,
  wrong INTEGER NOT NULL,
  missing INTEGER NOT NULL,
  replays INTEGER NOT NULL
);
CREATE INDEX trials_by_drill ON trials(drill_id);
CREATE INDEX trials_by_pool ON trials(pool_id);
)sql";

// Version 2: the statistics read these small tables instead of every
// trial. A row of day_counts holds one day at one pool and speed; a row of
// character_counts how often a sent character had one result (and, when
// wrong, was taken for one typed character) at one pool and speed; its
// index holds every column, so the character table of all pools and speeds
// is summed in one ordered pass instead of a sort.
constexpr const char* kVersion2 = R"sql(
CREATE TABLE day_counts (
  day INTEGER NOT NULL,
  pool_id INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  trial_count INTEGER NOT NULL,
  sent_count INTEGER NOT NULL,
  right_count INTEGER NOT NULL,
  wrong_chars INTEGER NOT NULL,
  missing_chars INTEGER NOT NULL,
  extra_chars INTEGER NOT NULL,
  wrong_count INTEGER NOT NULL,
  missing_count INTEGER NOT NULL,
  PRIMARY KEY (day, pool_id, speed_cpm)
) WITHOUT ROWID;
CREATE TABLE character_counts (
  pool_id INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  sent BLOB NOT NULL,
  result INTEGER NOT NULL,
  typed BLOB NOT NULL,
  times INTEGER NOT NULL,
  PRIMARY KEY (pool_id, speed_cpm, sent, result, typed)
) WITHOUT ROWID;
CREATE INDEX character_counts_by_character
  ON character_counts (sent, result, typed, pool_id, speed_cpm, times);
)sql";

// Version 3: a trial keeps the practice material it was drawn from, of
// which random groups from a pool are one kind; the names follow, and the
// pools' texts become identities (NameMaterials). Renaming a table or a
// column rewrites only the schema, carrying the indexes and the references
// with it; the index trials_by_pool keeps its name, since rebuilding it
// would read every trial of a long history.
constexpr const char* kVersion3 = R"sql(
ALTER TABLE pools RENAME TO materials;
ALTER TABLE materials RENAME COLUMN text TO identity;
ALTER TABLE trials RENAME COLUMN pool_id TO material_id;
ALTER TABLE day_counts RENAME COLUMN pool_id TO material_id;
ALTER TABLE character_counts RENAME COLUMN pool_id TO material_id;
)sql";

// Version 4: the times of each trial, and counts of them per value so that
// a median is read without reading the trials.
constexpr const char* kVersion4 = R"sql(
ALTER TABLE trials ADD COLUMN recognition BLOB NOT NULL DEFAULT x'';
CREATE TABLE recognition_counts (
  material_id INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  sent BLOB NOT NULL,
  ms INTEGER NOT NULL,
  times INTEGER NOT NULL,
  PRIMARY KEY (material_id, speed_cpm, sent, ms)
) WITHOUT ROWID;
CREATE TABLE recognition_days (
  day INTEGER NOT NULL,
  material_id INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  ms INTEGER NOT NULL,
  times INTEGER NOT NULL,
  PRIMARY KEY (day, material_id, speed_cpm, ms)
) WITHOUT ROWID;
CREATE TABLE copy_behind_counts (
  material_id INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  depth INTEGER NOT NULL,
  times INTEGER NOT NULL,
  PRIMARY KEY (material_id, speed_cpm, depth)
) WITHOUT ROWID;
)sql";

// Version 5: the band. `band` is TrialRecord::Band (NULL on a clean band),
// `signals` EncodeSignals (NULL without anything on the air). A row of
// noise_counts holds how often a sent character came in one SNR band
// (SnrBandOf; kNoNoiseBand without noise) at one material and speed, and how
// often it was right; the trials already there were all sent without
// noise, counted from character_counts.
std::string Version5() {
    const std::string clean = std::to_string(kNoNoiseBand);
    return R"sql(
ALTER TABLE trials ADD COLUMN band BLOB;
ALTER TABLE trials ADD COLUMN signals BLOB;
CREATE TABLE noise_counts (
  material_id INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  snr_band INTEGER NOT NULL,
  sent BLOB NOT NULL,
  times INTEGER NOT NULL,
  right_count INTEGER NOT NULL,
  PRIMARY KEY (material_id, speed_cpm, snr_band, sent)
) WITHOUT ROWID;
INSERT INTO noise_counts
  SELECT material_id, speed_cpm, )sql" + clean + R"sql(, sent,
         CAST(MIN(TOTAL(MAX(times, 0)), 9.0e18) AS INTEGER),
         CAST(MIN(TOTAL(CASE result WHEN 0 THEN MAX(times, 0) ELSE 0 END), 9.0e18) AS INTEGER)
  FROM character_counts WHERE result IN (0, 1, 2) GROUP BY material_id, speed_cpm, sent;
)sql";
}

// Version 6: the recognition times' counts as fields of counted values
// (EncodeTimeCounts), a row per material, speed and character, and per
// day, material and speed: a long history held a row for nearly every two
// times kept, which the Speed tab then read one by one. Filled from those
// rows (FillTimeCounts), which then go; and each trial's times in the
// compact form (EncodeRecognition), a third of the bytes
// (ShrinkRecognitionFields).
constexpr const char* kVersion6 = R"sql(
CREATE TABLE character_times (
  material_id INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  sent BLOB NOT NULL,
  counts BLOB NOT NULL,
  PRIMARY KEY (material_id, speed_cpm, sent)
) WITHOUT ROWID;
CREATE TABLE day_times (
  day INTEGER NOT NULL,
  material_id INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  counts BLOB NOT NULL,
  PRIMARY KEY (day, material_id, speed_cpm)
) WITHOUT ROWID;
)sql";

constexpr const char* kVersion6Done = R"sql(
DROP TABLE recognition_counts;
DROP TABLE recognition_days;
)sql";

// Version 7: the bandwidths of each trial on the air, NULL on a clean band
// (bandwidth_hz) and without noise (snr_reference_hz); filled for the
// trials already there by StateBandFiguresIn500Hz.
constexpr const char* kVersion7 = R"sql(
ALTER TABLE trials ADD COLUMN bandwidth_hz INTEGER;
ALTER TABLE trials ADD COLUMN snr_reference_hz INTEGER;
)sql";

// Version 8: trials of sending (TrialRecord::Sending), apart from the
// copied trials so that no statistic of copying counts them. `decoded` is
// the record's Answer, `mode` SendingDrillMode's value; `timing` the five
// spreads of dots, dashes, gaps inside characters, letter gaps and word
// gaps, each "count mean rms" (SpreadsText), `characters` and `durations`
// as history/sending_record.h writes them.
constexpr const char* kVersion8 = R"sql(
CREATE TABLE sending_trials (
  id INTEGER PRIMARY KEY,
  when_ms INTEGER NOT NULL,
  day INTEGER NOT NULL,
  drill_id INTEGER NOT NULL,
  folder_id INTEGER NOT NULL REFERENCES folders(id),
  material_id INTEGER NOT NULL REFERENCES materials(id),
  mode INTEGER NOT NULL,
  pitch_hz INTEGER NOT NULL,
  speed_cpm INTEGER NOT NULL,
  group_length INTEGER NOT NULL,
  sent BLOB NOT NULL,
  decoded BLOB NOT NULL,
  outcomes BLOB NOT NULL,
  wrong INTEGER NOT NULL,
  missing INTEGER NOT NULL,
  speed_read REAL NOT NULL,
  dash_dot_ratio REAL NOT NULL,
  timing TEXT NOT NULL,
  characters TEXT NOT NULL,
  durations TEXT NOT NULL
);
CREATE INDEX sending_trials_by_material ON sending_trials(material_id);
)sql";

// Version 9: runs against the clock (TrialRecord::ContestRun), apart from
// the trials. `drill` is ContestDrill's value, `style` the pile-up's
// contest style (StyleKey; empty for a ladder), `items` the calls or the
// contacts as ContestItemsText writes them.
constexpr const char* kVersion9 = R"sql(
CREATE TABLE contest_runs (
  id INTEGER PRIMARY KEY,
  when_ms INTEGER NOT NULL,
  day INTEGER NOT NULL,
  drill_id INTEGER NOT NULL,
  drill INTEGER NOT NULL,
  style BLOB NOT NULL,
  start_speed_cpm INTEGER NOT NULL,
  top_speed_cpm INTEGER NOT NULL,
  points INTEGER NOT NULL,
  calls INTEGER NOT NULL,
  right_count INTEGER NOT NULL,
  busted_calls INTEGER NOT NULL,
  busted_exchanges INTEGER NOT NULL,
  duplicates INTEGER NOT NULL,
  not_in_log INTEGER NOT NULL,
  rate_per_hour INTEGER NOT NULL,
  duration_ms INTEGER NOT NULL,
  items BLOB NOT NULL
);
CREATE INDEX contest_runs_by_drill ON contest_runs(drill, start_speed_cpm);
)sql";

int Execute(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Whether a text of the pools is the identity of other material than
// random groups (PoolTextOf), which stays as it is.
bool IsOtherIdentity(std::string_view text) {
    return !text.empty() && text[0] >= 'a' && text[0] <= 'z' && text.find(':') != std::string_view::npos &&
           !text.starts_with(RandomGroupsId("").Text());
}

// The greatest trial id, the total that the steps walking the trials in
// the order of their ids report their way through.
std::int64_t LastTrialId(sqlite3* db) {
    SqliteStatement last(db, "SELECT coalesce(max(id), 0) FROM trials");
    return last.PrepareCode() == SQLITE_OK && last.Step() == SQLITE_ROW ? last.Int(0) : 0;
}

// Every so many trials of a walk, how far it has come.
constexpr std::int64_t kReportEvery = 4096;

// Every trial before version 3 drew random groups from its pool: pool P
// becomes the identity "groups:P", keeping its id (the identity of other
// material, written there by PoolTextOf, stays). The identities are longer
// than the pools and no identity kept starts as they do, so written
// longest first none of them ever meets a text still waiting to be
// renamed, whatever the old texts were.
int NameMaterials(sqlite3* db) {
    std::vector<std::pair<std::int64_t, std::string>> pools;
    {
        SqliteStatement read(db, "SELECT id, identity FROM materials ORDER BY length(identity) DESC, id");
        if (read.PrepareCode() != SQLITE_OK) return read.PrepareCode();
        int code = SQLITE_OK;
        while ((code = read.Step()) == SQLITE_ROW) {
            if (!IsOtherIdentity(read.Bytes(1))) pools.emplace_back(read.Int(0), read.Bytes(1));
        }
        if (code != SQLITE_DONE) return code;
    }
    SqliteStatement write(db, "UPDATE materials SET identity = ?1 WHERE id = ?2");
    if (write.PrepareCode() != SQLITE_OK) return write.PrepareCode();
    for (const auto& [id, pool] : pools) {
        write.BindBytes(1, RandomGroupsId(pool).Text());
        write.Bind(2, id);
        const int code = write.Step();
        write.Reset();
        if (code != SQLITE_DONE) return code;
    }
    return SQLITE_OK;
}

int FillRunningCounts(sqlite3* db, const JobControl& job) {
    RunningCounts counts(db, false);
    if (counts.PrepareCode() != SQLITE_OK) return counts.PrepareCode();
    SqliteStatement trials(db,
                           "SELECT day, pool_id, speed_cpm, outcomes, wrong, missing, id FROM trials ORDER BY id");
    if (trials.PrepareCode() != SQLITE_OK) return trials.PrepareCode();
    const std::int64_t last = LastTrialId(db);
    int code = SQLITE_OK;
    for (std::int64_t walked = 1; (code = trials.Step()) == SQLITE_ROW; ++walked) {
        // A damaged outcomes field counts the trial without its characters.
        const std::vector<CharOutcome> outcomes = DecodeOutcomes(trials.Bytes(3)).value_or(std::vector<CharOutcome>{});
        code = counts.Add(trials.Int(0), trials.Int(1), trials.Int(2), outcomes, trials.Int(4), trials.Int(5), {});
        if (code != SQLITE_OK) return code;
        if (walked % kReportEvery == 0) job.Report(trials.Int(6), last);
    }
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// Gathers the rows of a table of counts per millisecond (`read`: the key's
// three columns, ms, times; in the key's order) into one field per key,
// written by `write` (the key's three values, the field).
int GatherTimeCounts(sqlite3* db, const char* read, const char* write, bool sentInKey) {
    SqliteStatement rows(db, read);
    SqliteStatement field(db, write);
    if (rows.PrepareCode() != SQLITE_OK) return rows.PrepareCode();
    if (field.PrepareCode() != SQLITE_OK) return field.PrepareCode();
    std::int64_t key[2] = {0, 0};
    std::string last;  // the key's third column: a character's bytes or a speed
    ValueCounts counts;
    const auto flush = [&] {
        if (counts.Count() == 0) return SQLITE_OK;
        field.Bind(1, key[0]);
        field.Bind(2, key[1]);
        if (sentInKey) {
            field.BindBytes(3, last);
        } else {
            field.Bind(3, std::stoll(last));
        }
        field.BindBytes(4, EncodeTimeCounts(counts));
        const int code = field.Step();
        field.Reset();
        counts = ValueCounts{};
        return code == SQLITE_DONE ? SQLITE_OK : code;
    };
    int code = SQLITE_OK;
    while ((code = rows.Step()) == SQLITE_ROW) {
        const std::string third = sentInKey ? rows.Bytes(2) : std::to_string(rows.Int(2));
        if (rows.Int(0) != key[0] || rows.Int(1) != key[1] || third != last) {
            code = flush();
            if (code != SQLITE_OK) return code;
            key[0] = rows.Int(0);
            key[1] = rows.Int(1);
            last = third;
        }
        counts.Add(CountedRecognitionMs(rows.Int(3)), CountRead(rows.Int(4)));
    }
    if (code != SQLITE_DONE) return code;
    return flush();
}

// Each trial's times from the form of versions 4 and 5 into the compact
// one, a batch of trials at a time (a statement that changes the rows
// another is reading may meet them again); a damaged field leaves the
// trial untimed, as reading it would.
int ShrinkRecognitionFields(sqlite3* db, const JobControl& job) {
    SqliteStatement read(db,
                         "SELECT id, recognition FROM trials WHERE id > ?1 AND recognition <> x'' ORDER BY id LIMIT 4096");
    SqliteStatement write(db, "UPDATE trials SET recognition = ?1 WHERE id = ?2");
    if (read.PrepareCode() != SQLITE_OK) return read.PrepareCode();
    if (write.PrepareCode() != SQLITE_OK) return write.PrepareCode();
    const std::int64_t last = LastTrialId(db);
    std::int64_t after = 0;
    std::vector<std::pair<std::int64_t, std::string>> batch;
    do {
        job.Report(after, last);
        batch.clear();
        read.Bind(1, after);
        int code = SQLITE_OK;
        while ((code = read.Step()) == SQLITE_ROW) {
            batch.emplace_back(read.Int(0), EncodeRecognition(DecodeRecognitionWords(read.Bytes(1)).value_or(
                                                std::vector<CharacterRecognition>{})));
        }
        read.Reset();
        if (code != SQLITE_DONE) return code;
        for (const auto& [id, bytes] : batch) {
            write.BindBytes(1, bytes);
            write.Bind(2, id);
            code = write.Step();
            write.Reset();
            if (code != SQLITE_DONE) return code;
            after = id;
        }
    } while (!batch.empty());
    return SQLITE_OK;
}

int FillTimeCounts(sqlite3* db) {
    const int code = GatherTimeCounts(db,
                                      "SELECT material_id, speed_cpm, sent, ms, times FROM recognition_counts "
                                      "ORDER BY material_id, speed_cpm, sent",
                                      "INSERT INTO character_times VALUES (?1, ?2, ?3, ?4)", true);
    if (code != SQLITE_OK) return code;
    return GatherTimeCounts(db,
                            "SELECT day, material_id, speed_cpm, ms, times FROM recognition_days "
                            "ORDER BY day, material_id, speed_cpm",
                            "INSERT INTO day_times VALUES (?1, ?2, ?3, ?4)", false);
}

// The value of `key` in a band text ("snr=3 bandwidth=250 ..."), or "".
std::string_view BandValue(std::string_view band, std::string_view key) {
    for (std::size_t at = 0; at < band.size();) {
        const std::size_t end = std::min(band.find(' ', at), band.size());
        const std::string_view part = band.substr(at, end - at);
        if (part.size() > key.size() && part.starts_with(key) && part[key.size()] == '=') {
            return part.substr(key.size() + 1);
        }
        at = end + 1;
    }
    return {};
}

// The trials of versions 5 and 6 on the air: each gets its filter's
// bandwidth B from its band text, and with noise the reference of 500 Hz;
// where B is not 500 Hz, its SNR figures, stated in B, become the 500 Hz
// ones they were, SNR + 10 log10(B / 500) dB (N0 was P_s / (SNR B)): in
// its signals, in its band text's snr, and in the counts by SNR band, a
// character moving from its old band to its new. A batch of trials at a
// time, as ShrinkRecognitionFields reads them. A band text without a
// bandwidth Rivek had (a damaged or crafted file) leaves the trial as it
// is.
int StateBandFiguresIn500Hz(sqlite3* db, const JobControl& job) {
    SqliteStatement read(db,
                         "SELECT id, band, signals, outcomes, material_id, speed_cpm FROM trials "
                         "WHERE id > ?1 AND band IS NOT NULL ORDER BY id LIMIT 4096");
    SqliteStatement write(db,
                          "UPDATE trials SET bandwidth_hz = ?1, snr_reference_hz = ?2, band = ?3, signals = ?4 "
                          "WHERE id = ?5");
    SqliteStatement count(db,
                          "INSERT INTO noise_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                          "ON CONFLICT DO UPDATE SET times = times + ?5, right_count = right_count + ?6");
    for (const SqliteStatement* statement : {&read, &write, &count}) {
        if (statement->PrepareCode() != SQLITE_OK) return statement->PrepareCode();
    }
    struct Trial {
        std::int64_t Id = 0;
        std::string Band;
        std::string Signals;  // empty: NULL, no signals
        std::string Outcomes;
        std::int64_t MaterialId = 0;
        std::int64_t SpeedCpm = 0;
    };
    const std::int64_t last = LastTrialId(db);
    std::int64_t after = 0;
    std::vector<Trial> batch;
    do {
        job.Report(after, last);
        batch.clear();
        read.Bind(1, after);
        int code = SQLITE_OK;
        while ((code = read.Step()) == SQLITE_ROW) {
            batch.push_back({read.Int(0), read.Bytes(1), read.Bytes(2), read.Bytes(3), read.Int(4), read.Int(5)});
        }
        read.Reset();
        if (code != SQLITE_DONE) return code;
        for (Trial& trial : batch) {
            after = trial.Id;
            const std::string_view bandwidthText = BandValue(trial.Band, "bandwidth");
            std::int32_t bandwidth = 0;
            for (const std::int32_t known : kReceiverBandwidthsHz) {
                if (bandwidthText == std::to_string(known)) bandwidth = known;
            }
            if (bandwidth == 0) continue;
            const std::string_view snrText = BandValue(trial.Band, "snr");
            double snr = 0;
            const bool noise = !snrText.empty() && snrText != "off" &&
                               std::from_chars(snrText.data(), snrText.data() + snrText.size(), snr).ec == std::errc{};
            std::string band = trial.Band;
            if (noise && bandwidth != kSnrReferenceHz) {
                const double shift = 10.0 * std::log10(static_cast<double>(bandwidth) / kSnrReferenceHz);
                char number[32];
                const auto [end, error] = std::to_chars(std::begin(number), std::end(number), snr + shift);
                const std::size_t at = band.find("snr=") + 4;
                band.replace(at, snrText.size(), std::string(number, error == std::errc{} ? end : number));
                const std::optional<std::vector<CharacterSignal>> signals = DecodeSignals(trial.Signals);
                const std::optional<std::vector<CharOutcome>> outcomes = DecodeOutcomes(trial.Outcomes);
                if (signals && outcomes && signals->size() == outcomes->size()) {
                    std::vector<CharacterSignal> moved = *signals;
                    for (CharacterSignal& signal : moved) {
                        if (signal.SnrDb) signal.SnrDb = *signal.SnrDb + shift;
                    }
                    // As they will be read back: in tenths of a dB.
                    moved = DecodeSignals(EncodeSignals(moved)).value_or(moved);
                    for (std::size_t i = 0; i < moved.size(); ++i) {
                        const CharOutcome& outcome = (*outcomes)[i];
                        const std::int32_t from = SnrBandOf((*signals)[i].SnrDb);
                        const std::int32_t to = SnrBandOf(moved[i].SnrDb);
                        if (outcome.Result == CharResult::Extra || from == to) continue;
                        const std::int64_t right = outcome.Result == CharResult::Right ? 1 : 0;
                        for (const auto& [snrBand, times] : {std::pair{from, std::int64_t{-1}}, std::pair{to, std::int64_t{1}}}) {
                            count.Bind(1, trial.MaterialId);
                            count.Bind(2, trial.SpeedCpm);
                            count.Bind(3, snrBand);
                            count.BindBytes(4, outcome.Sent);
                            count.Bind(5, times);
                            count.Bind(6, times * right);
                            code = count.Step();
                            count.Reset();
                            if (code != SQLITE_DONE) return code;
                        }
                    }
                    trial.Signals = EncodeSignals(moved);
                }
            }
            write.Bind(1, bandwidth);
            if (noise) write.Bind(2, kSnrReferenceHz);
            write.BindBytes(3, band);
            if (!trial.Signals.empty()) write.BindBytes(4, trial.Signals);
            write.Bind(5, trial.Id);
            code = write.Step();
            write.Reset();
            if (code != SQLITE_DONE) return code;
        }
    } while (!batch.empty());
    // A band that lost its last character to another goes.
    return Execute(db, "DELETE FROM noise_counts WHERE times <= 0");
}

}  // namespace

std::string PoolTextOf(const std::string& identity) {
    MaterialId id = MaterialId::FromText(identity);
    return id.Kind == kRandomGroupsKind ? std::move(id.Choice) : identity;
}

int HistorySchemaVersion(sqlite3* db, int& code) {
    SqliteStatement version(db, "PRAGMA user_version");
    code = version.PrepareCode();
    if (code != SQLITE_OK) return -1;
    code = version.Step();
    if (code != SQLITE_ROW) return -1;
    code = SQLITE_OK;
    return static_cast<int>(version.Int(0));
}

int MigrateHistory(sqlite3* db, int toVersion, const JobControl& job) {
    int code = Execute(db, "BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return code;
    // Read inside the transaction: another Rivek may have migrated meanwhile.
    const int version = HistorySchemaVersion(db, code);
    // The step to each version from the one before it. Those that walk the
    // trials report their way through them; each step is an equal part of
    // the upgrade's progress.
    const auto step = [db](int to, const JobControl& part) {
        int result = SQLITE_OK;
        switch (to) {
        case 1: return Execute(db, kVersion1);
        case 2:
            result = Execute(db, kVersion2);
            return result == SQLITE_OK ? FillRunningCounts(db, part) : result;
        case 3:
            result = Execute(db, kVersion3);
            return result == SQLITE_OK ? NameMaterials(db) : result;
        case 4: return Execute(db, kVersion4);
        case 5: return Execute(db, Version5().c_str());
        case 6:
            result = Execute(db, kVersion6);
            if (result == SQLITE_OK) result = FillTimeCounts(db);
            if (result == SQLITE_OK) result = ShrinkRecognitionFields(db, part);
            return result == SQLITE_OK ? Execute(db, kVersion6Done) : result;
        case 7:
            result = Execute(db, kVersion7);
            return result == SQLITE_OK ? StateBandFiguresIn500Hz(db, part) : result;
        case 8: return Execute(db, kVersion8);
        case 9: return Execute(db, kVersion9);
        default: return SQLITE_INTERNAL;
        }
    };
    if (code == SQLITE_OK) {
        const int from = std::max(version, 0);
        const int steps = toVersion - from;
        for (int to = from + 1; code == SQLITE_OK && to <= toVersion; ++to) {
            JobPart part(job, to - from - 1, steps);
            code = step(to, part.Control());
            part.Report(1, 1);
        }
        if (code == SQLITE_OK && version < toVersion) {
            code = Execute(db, ("PRAGMA user_version = " + std::to_string(toVersion)).c_str());
        }
    }
    if (code == SQLITE_OK) code = Execute(db, "COMMIT");
    if (code != SQLITE_OK) Execute(db, "ROLLBACK");
    return code;
}

RunningCounts::RunningCounts(sqlite3* db, bool noise)
    : day_(db,
           "INSERT INTO day_counts VALUES (?1, ?2, ?3, 1, ?4, ?5, ?6, ?7, ?8, ?9, ?10) "
           "ON CONFLICT DO UPDATE SET trial_count = trial_count + 1, sent_count = sent_count + ?4, "
           "right_count = right_count + ?5, wrong_chars = wrong_chars + ?6, missing_chars = missing_chars + ?7, "
           "extra_chars = extra_chars + ?8, wrong_count = wrong_count + ?9, missing_count = missing_count + ?10"),
      character_(db,
                 "INSERT INTO character_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                 "ON CONFLICT DO UPDATE SET times = times + ?6") {
    if (noise) {
        noise_ = SqliteStatement(db,
                                 "INSERT INTO noise_counts VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
                                 "ON CONFLICT DO UPDATE SET times = times + ?5, right_count = right_count + ?6");
    }
}

int RunningCounts::PrepareCode() const {
    for (const SqliteStatement* statement : {&day_, &character_}) {
        if (statement->PrepareCode() != SQLITE_OK) return statement->PrepareCode();
    }
    return noise_.Prepared() ? noise_.PrepareCode() : SQLITE_OK;
}

int RunningCounts::Add(std::int64_t day, std::int64_t materialId, std::int64_t speedCpm,
                       const std::vector<CharOutcome>& outcomes, std::int64_t wrongCount, std::int64_t missingCount,
                       const std::vector<CharacterSignal>& characterSignals) {
    std::int64_t perResult[4] = {0, 0, 0, 0};
    // Each (SNR band, sent) once: how often, and how often right.
    std::map<std::pair<std::int32_t, std::string>, std::pair<std::int64_t, std::int64_t>> noise;
    // The trial's characters, each (sent, result, typed) once; typed only
    // tells for a wrong character.
    std::map<std::tuple<std::string, int, std::string>, std::int64_t> characters;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        const CharOutcome& outcome = outcomes[i];
        const int result = static_cast<int>(outcome.Result);
        perResult[result] += 1;
        if (outcome.Result == CharResult::Extra) continue;
        auto& [times, right] = noise[{SnrBandOf(i < characterSignals.size() ? characterSignals[i].SnrDb : std::nullopt), outcome.Sent}];
        times += 1;
        right += outcome.Result == CharResult::Right ? 1 : 0;
        characters[{outcome.Sent, result, outcome.Result == CharResult::Wrong ? outcome.Typed : std::string()}] += 1;
    }
    day_.Bind(1, day);
    day_.Bind(2, materialId);
    day_.Bind(3, speedCpm);
    day_.Bind(4, perResult[0] + perResult[1] + perResult[2]);
    day_.Bind(5, perResult[0]);
    day_.Bind(6, perResult[1]);
    day_.Bind(7, perResult[2]);
    day_.Bind(8, perResult[3]);
    day_.Bind(9, wrongCount);
    day_.Bind(10, missingCount);
    int code = day_.Step();
    day_.Reset();
    if (code != SQLITE_DONE) return code;
    for (const auto& [key, times] : characters) {
        character_.Bind(1, materialId);
        character_.Bind(2, speedCpm);
        character_.BindBytes(3, std::get<0>(key));
        character_.Bind(4, std::get<1>(key));
        character_.BindBytes(5, std::get<2>(key));
        character_.Bind(6, times);
        code = character_.Step();
        character_.Reset();
        if (code != SQLITE_DONE) return code;
    }
    if (!noise_.Prepared()) return SQLITE_OK;
    for (const auto& [key, counts] : noise) {
        noise_.Bind(1, materialId);
        noise_.Bind(2, speedCpm);
        noise_.Bind(3, key.first);
        noise_.BindBytes(4, key.second);
        noise_.Bind(5, counts.first);
        noise_.Bind(6, counts.second);
        code = noise_.Step();
        noise_.Reset();
        if (code != SQLITE_DONE) return code;
    }
    return SQLITE_OK;
}

RecognitionCounts::RecognitionCounts(sqlite3* db, int version)
    : fields_(version >= kTimeCountsVersion),
      behind_(db,
              "INSERT INTO copy_behind_counts VALUES (?1, ?2, ?3, 1) "
              "ON CONFLICT DO UPDATE SET times = times + 1") {
    if (fields_) {
        character_ = SqliteStatement(db,
                                     "INSERT INTO character_times VALUES (?1, ?2, ?3, ?4) "
                                     "ON CONFLICT DO UPDATE SET counts = ?4");
        day_ = SqliteStatement(db,
                               "INSERT INTO day_times VALUES (?1, ?2, ?3, ?4) "
                               "ON CONFLICT DO UPDATE SET counts = ?4");
        readCharacter_ = SqliteStatement(
            db, "SELECT counts FROM character_times WHERE material_id = ?1 AND speed_cpm = ?2 AND sent = ?3");
        readDay_ = SqliteStatement(db,
                                   "SELECT counts FROM day_times WHERE day = ?1 AND material_id = ?2 AND speed_cpm = ?3");
    } else {
        character_ = SqliteStatement(db,
                                     "INSERT INTO recognition_counts VALUES (?1, ?2, ?3, ?4, 1) "
                                     "ON CONFLICT DO UPDATE SET times = times + 1");
        day_ = SqliteStatement(db,
                               "INSERT INTO recognition_days VALUES (?1, ?2, ?3, ?4, 1) "
                               "ON CONFLICT DO UPDATE SET times = times + 1");
    }
}

int RecognitionCounts::PrepareCode() const {
    for (const SqliteStatement* s : {&character_, &day_, &behind_, &readCharacter_, &readDay_}) {
        if (s->Prepared() && s->PrepareCode() != SQLITE_OK) return s->PrepareCode();
    }
    return SQLITE_OK;
}

namespace {

int Stepped(SqliteStatement& s) {
    const int code = s.Step();
    s.Reset();
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

// The times a trial gives to its right characters' own counts, as `each`
// takes them: the outcome and the time, limited.
template <typename Each>
int ForEachCountedTime(const std::vector<CharOutcome>& outcomes, const std::vector<CharacterRecognition>& times,
                       Each each) {
    for (const CharacterRecognition& time : times) {
        // As the statistics count them: only a right character's own time.
        if (time.Outcome < 0 || static_cast<std::size_t>(time.Outcome) >= outcomes.size()) continue;
        const CharOutcome& outcome = outcomes[static_cast<std::size_t>(time.Outcome)];
        if (outcome.Result != CharResult::Right) continue;
        const int code = each(outcome, time);
        if (code != SQLITE_OK) return code;
    }
    return SQLITE_OK;
}

// The field `read` finds (bound already) with `more` added, written by
// `write` (bound but for the field, ?4).
int AddToField(SqliteStatement& read, SqliteStatement& write, const ValueCounts& more) {
    ValueCounts counts;
    int code = read.Step();
    if (code == SQLITE_ROW) {
        counts = DecodeTimeCounts(read.Bytes(0)).value_or(ValueCounts{});
        code = SQLITE_DONE;
    }
    read.Reset();
    if (code != SQLITE_DONE) return code;
    counts.Merge(more);
    write.BindBytes(4, EncodeTimeCounts(counts));
    return Stepped(write);
}

}  // namespace

int RecognitionCounts::Add(std::int64_t day, std::int64_t materialId, std::int64_t speedCpm,
                           const std::vector<CharOutcome>& outcomes, const std::vector<CharacterRecognition>& times) {
    if (!fields_) return AddPerMillisecond(day, materialId, speedCpm, outcomes, times);
    std::map<std::string, ValueCounts> characters;
    ValueCounts all;
    int code = ForEachCountedTime(outcomes, times, [&](const CharOutcome& outcome, const CharacterRecognition& time) {
        const std::int32_t ms = CountedRecognitionMs(time.RecognitionMs);
        characters[outcome.Sent].Add(ms, 1);
        all.Add(ms, 1);
        behind_.Bind(1, materialId);
        behind_.Bind(2, speedCpm);
        behind_.Bind(3, std::max(time.CopyBehind, 0));
        return Stepped(behind_);
    });
    if (code != SQLITE_OK || all.Count() == 0) return code;
    for (const auto& [sent, counts] : characters) {
        for (SqliteStatement* s : {&readCharacter_, &character_}) {
            s->Bind(1, materialId);
            s->Bind(2, speedCpm);
            s->BindBytes(3, sent);
        }
        code = AddToField(readCharacter_, character_, counts);
        if (code != SQLITE_OK) return code;
    }
    for (SqliteStatement* s : {&readDay_, &day_}) {
        s->Bind(1, day);
        s->Bind(2, materialId);
        s->Bind(3, speedCpm);
    }
    return AddToField(readDay_, day_, all);
}

int RecognitionCounts::AddPerMillisecond(std::int64_t day, std::int64_t materialId, std::int64_t speedCpm,
                                         const std::vector<CharOutcome>& outcomes,
                                         const std::vector<CharacterRecognition>& times) {
    return ForEachCountedTime(outcomes, times, [&](const CharOutcome& outcome, const CharacterRecognition& time) {
        const std::int32_t ms = LimitRecognitionMs(time.RecognitionMs);
        character_.Bind(1, materialId);
        character_.Bind(2, speedCpm);
        character_.BindBytes(3, outcome.Sent);
        character_.Bind(4, ms);
        int code = Stepped(character_);
        if (code != SQLITE_OK) return code;
        day_.Bind(1, day);
        day_.Bind(2, materialId);
        day_.Bind(3, speedCpm);
        day_.Bind(4, ms);
        code = Stepped(day_);
        if (code != SQLITE_OK) return code;
        behind_.Bind(1, materialId);
        behind_.Bind(2, speedCpm);
        behind_.Bind(3, std::max(time.CopyBehind, 0));
        return Stepped(behind_);
    });
}

}  // namespace rivek
