// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/history_connection.h"

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <utility>

#include "storage/outcome_codec.h"

namespace rivek {

HistoryConnection::~HistoryConnection() {
    insertTrial_ = {};
    insertMaterial_ = {};
    findMaterial_ = {};
    insertFolder_ = {};
    findFolder_ = {};
    dataVersion_ = {};
    counts_.reset();
    recognitionCounts_.reset();
    sqlite3_close_v2(db_);
}

int HistoryConnection::Open(const std::string& name, int flags, std::chrono::milliseconds busyTimeout,
                            GiveUp giveUp) {
    const int code = sqlite3_open_v2(name.c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (db_ != nullptr) {
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout.count()));
        busyTimeout_ = busyTimeout;
        giveUp_ = std::move(giveUp);
        if (giveUp_) {
            // Every thousand steps of SQLite's machine, a few microseconds:
            // a long query or upgrade stops within a millisecond of being
            // asked to, at any point of it (sqlite3_interrupt from another
            // thread misses the moments between two statements).
            sqlite3_progress_handler(
                db_, 1000, [](void* self) { return static_cast<HistoryConnection*>(self)->giveUp_() ? 1 : 0; },
                this);
        }
    }
    return code;
}

int HistoryConnection::SystemError() const { return db_ != nullptr ? sqlite3_system_errno(db_) : 0; }

int HistoryConnection::Execute(const char* sql) const { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }

bool HistoryConnection::HasMoved() const {
    int moved = 0;
    return sqlite3_file_control(db_, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved != 0;
}

int HistoryConnection::SetUpFile(int version, const JobControl& job) {
    // WAL lets a second Rivek read and write beside this one; FULL makes
    // each commit survive a power cut. Turning a file to WAL takes it for a
    // moment alone, and SQLite then answers "busy" at once instead of
    // asking the busy handler: Riveks started together on a fresh history
    // meet this. The one that waits, up to the busy timeout, finds the file
    // in WAL already, as the other left it.
    int code = SQLITE_OK;
    const auto giveUpAt = std::chrono::steady_clock::now() + busyTimeout_;
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        SqliteStatement journal(db_, "PRAGMA journal_mode = WAL");
        code = journal.Step();
        if (code == SQLITE_ROW) code = journal.Bytes(0) == "wal" ? SQLITE_OK : SQLITE_READONLY;
        if ((code & 0xFF) != SQLITE_BUSY || std::chrono::steady_clock::now() >= giveUpAt) break;
        if (giveUp_ && giveUp_()) break;
        std::this_thread::sleep_for(pause);
    }
    if (code == SQLITE_OK) code = Execute("PRAGMA synchronous = FULL");
    if (code != SQLITE_OK) return code;
    if (version >= kHistorySchemaVersion) {
        // A kill during the VACUUM after an upgrade leaves the file of this
        // version with the emptied pages still inside: given back now, once,
        // and at the next start again should this VACUUM fail too.
        if (HoldsManyFreePages()) {
            job.Report(0, 1);
            GiveBackFreePages();
            job.Report(1, 1);
        }
        return code;
    }
    // A new file gets its tables at once; only trials take long to count.
    const bool holdsTrials = version >= 1;
    if (!holdsTrials) return MigrateHistory(db_);
    // Two halves: the upgrade, then giving back the pages it emptied. It
    // counts as begun from here, while it may still wait for the file.
    job.Report(0, 2);
    JobPart upgrading(job, 0, 2);
    code = MigrateHistory(db_, kHistorySchemaVersion, upgrading.Control());
    if (code == SQLITE_OK) GiveBackFreePages();
    job.Report(2, 2);
    if ((code & 0xFF) == SQLITE_INTERRUPT) {
        version_ = version;
        return SQLITE_OK;
    }
    return code;
}

void HistoryConnection::GiveBackFreePages() {
    // An upgrade leaves the pages of what it replaced empty inside the
    // file: the rows per millisecond of version 5's recognition counts were
    // 120 MB of a history of a million trials. VACUUM gives them back to
    // the disk, a few seconds for such a file, on the store's thread while
    // the window still says the history is being brought up to date. It
    // is done only when there are such pages; when it fails (no room for
    // its copy, Rivek closing) the file stays as the upgrade left it, whole.
    SqliteStatement free(db_, "PRAGMA freelist_count");
    if (free.Step() != SQLITE_ROW || free.Int(0) == 0) return;
    free = SqliteStatement();
    Execute("VACUUM");
}

bool HistoryConnection::HoldsManyFreePages() const {
    const auto pragma = [this](const char* sql) -> std::int64_t {
        SqliteStatement statement(db_, sql);
        return statement.Step() == SQLITE_ROW ? statement.Int(0) : 0;
    };
    const std::int64_t free = pragma("PRAGMA freelist_count");
    const std::int64_t pages = pragma("PRAGMA page_count");
    const std::int64_t pageBytes = pragma("PRAGMA page_size");
    return free > 0 && free * 4 >= pages && free * pageBytes >= kCompactionFreeBytes;
}

int HistoryConnection::PrepareWrites() {
    // A file left before version 3 keeps its trials' material in its pools
    // (PoolTextOf).
    const bool pools = version_ < 3;
    // A file left before version 4 keeps no recognition times, one before
    // version 5 nothing of the band.
    const bool timed = version_ >= kRecognitionVersion;
    const bool band = version_ >= kBandVersion;
    const bool bandwidths = version_ >= kBandwidthsVersion;
    insertTrial_ = SqliteStatement(
        db_, std::string("INSERT INTO trials (when_ms, day, drill_id, folder_id, ") +
                 (pools ? "pool_id" : "material_id") +
                 ", pitch_hz, speed_cpm, group_length, numerals, sent, answer, outcomes, wrong, missing, replays" +
                 (timed ? ", recognition" : "") + (band ? ", band, signals" : "") +
                 (bandwidths ? ", bandwidth_hz, snr_reference_hz" : "") +
                 ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15" +
                 (timed ? ", ?16" : "") + (band ? ", ?17, ?18" : "") + (bandwidths ? ", ?19, ?20" : "") + ")");
    insertMaterial_ = SqliteStatement(db_, pools ? "INSERT INTO pools (text) VALUES (?1) ON CONFLICT DO NOTHING"
                                                 : "INSERT INTO materials (identity) VALUES (?1) ON CONFLICT DO NOTHING");
    findMaterial_ = SqliteStatement(
        db_, pools ? "SELECT id FROM pools WHERE text = ?1" : "SELECT id FROM materials WHERE identity = ?1");
    insertFolder_ = SqliteStatement(db_, "INSERT INTO folders (path) VALUES (?1) ON CONFLICT DO NOTHING");
    findFolder_ = SqliteStatement(db_, "SELECT id FROM folders WHERE path = ?1");
    dataVersion_ = SqliteStatement(db_, "PRAGMA data_version");
    if (version_ >= kSendingVersion) {
        insertSending_ = SqliteStatement(
            db_,
            "INSERT INTO sending_trials (when_ms, day, drill_id, folder_id, material_id, mode, pitch_hz, speed_cpm, "
            "group_length, sent, decoded, outcomes, wrong, missing, speed_read, dash_dot_ratio, timing, characters, "
            "durations) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19)");
    }
    if (version_ >= kContestVersion) {
        insertRun_ = SqliteStatement(
            db_,
            "INSERT INTO contest_runs (when_ms, day, drill_id, drill, style, start_speed_cpm, top_speed_cpm, points, "
            "calls, right_count, busted_calls, busted_exchanges, duplicates, not_in_log, rate_per_hour, duration_ms, "
            "items) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)");
    }
    // A file of the first version has no running counts: its trials are
    // counted when it is brought up to date.
    if (version_ >= 2) counts_ = std::make_unique<RunningCounts>(db_, band);
    if (timed) recognitionCounts_ = std::make_unique<RecognitionCounts>(db_, version_);
    int code = SQLITE_OK;
    for (const int prepared : {insertTrial_.PrepareCode(), insertMaterial_.PrepareCode(), findMaterial_.PrepareCode(),
                               insertFolder_.PrepareCode(), findFolder_.PrepareCode(), dataVersion_.PrepareCode(),
                               version_ >= kSendingVersion ? insertSending_.PrepareCode() : SQLITE_OK,
                               version_ >= kContestVersion ? insertRun_.PrepareCode() : SQLITE_OK,
                               counts_ ? counts_->PrepareCode() : SQLITE_OK,
                               recognitionCounts_ ? recognitionCounts_->PrepareCode() : SQLITE_OK}) {
        if (code == SQLITE_OK) code = prepared;
    }
    writable_ = true;
    return code;
}

// The id of a material's identity or a folder's path, added when new.
int HistoryConnection::IdOf(const std::string& text, std::map<std::string, std::int64_t>& cache,
                            SqliteStatement& insert, SqliteStatement& find, std::int64_t& id) {
    if (const auto known = cache.find(text); known != cache.end()) {
        id = known->second;
        return SQLITE_OK;
    }
    insert.BindBytes(1, text);
    int code = insert.Step();
    insert.Reset();
    if (code != SQLITE_DONE) return code;
    find.BindBytes(1, text);
    code = find.Step();
    if (code == SQLITE_ROW) id = find.Int(0);
    find.Reset();
    if (code != SQLITE_ROW) return code == SQLITE_DONE ? SQLITE_INTERNAL : code;
    cache.emplace(text, id);
    return SQLITE_OK;
}

std::optional<std::int64_t> HistoryConnection::FindMaterial(const std::string& identity, int& code) const {
    SqliteStatement find(db_, "SELECT id FROM materials WHERE identity = ?1");
    find.BindBytes(1, identity);
    code = find.Step();
    if (code != SQLITE_ROW) return std::nullopt;
    code = SQLITE_OK;
    return find.Int(0);
}

void HistoryConnection::ForgetIds() {
    materialIds_.clear();
    folderIds_.clear();
}

int HistoryConnection::InsertSending(const TrialRecord& trial, std::int64_t folderId, std::int64_t materialId) {
    const SendingFacts& facts = *trial.Sending;
    SqliteStatement& s = insertSending_;
    s.Bind(1, trial.WhenMs);
    s.Bind(2, trial.Day);
    s.Bind(3, trial.DrillId);
    s.Bind(4, folderId);
    s.Bind(5, materialId);
    s.Bind(6, static_cast<std::int64_t>(facts.Mode));
    s.Bind(7, trial.PitchHz);
    s.Bind(8, trial.SpeedCpm);
    s.Bind(9, trial.GroupLength);
    s.BindBytes(10, trial.Sent);
    s.BindBytes(11, trial.Answer);
    s.BindBytes(12, EncodeOutcomes(trial.Outcomes));
    s.Bind(13, trial.WrongCount);
    s.Bind(14, trial.MissingCount);
    s.BindDouble(15, facts.SpeedReadParis);
    s.BindDouble(16, facts.DashDotRatio);
    s.BindBytes(17, SpreadsText(facts));
    s.BindBytes(18, CharacterTimingText(facts.Characters));
    s.BindBytes(19, DurationsText(facts.DurationsMs));
    const int code = s.Step();
    s.Reset();
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int HistoryConnection::InsertRun(const TrialRecord& trial) {
    const ContestRunFacts& run = *trial.ContestRun;
    SqliteStatement& s = insertRun_;
    s.Bind(1, trial.WhenMs);
    s.Bind(2, trial.Day);
    s.Bind(3, trial.DrillId);
    s.Bind(4, static_cast<std::int64_t>(run.Drill));
    s.BindBytes(5, run.Style);
    s.Bind(6, run.StartSpeedCpm);
    s.Bind(7, run.TopSpeedCpm);
    s.Bind(8, run.Points);
    s.Bind(9, run.Calls);
    s.Bind(10, run.Right);
    s.Bind(11, run.BustedCalls);
    s.Bind(12, run.BustedExchanges);
    s.Bind(13, run.Duplicates);
    s.Bind(14, run.NotInLog);
    s.Bind(15, run.RatePerHour);
    s.Bind(16, run.DurationMs);
    s.BindBytes(17, ContestItemsText(run.Items));
    const int code = s.Step();
    s.Reset();
    return code == SQLITE_DONE ? SQLITE_OK : code;
}

int HistoryConnection::Insert(const TrialRecord& trial) {
    // A file left before version 9 (its upgrade given up) has no place for
    // a run against the clock: it is not kept.
    if (trial.ContestRun) return version_ >= kContestVersion ? InsertRun(trial) : SQLITE_OK;
    // A file left before version 8 (its upgrade given up) has no place for
    // a trial of sending: it is not kept.
    if (trial.Sending && version_ < kSendingVersion) return SQLITE_OK;
    std::int64_t materialId = 0;
    std::int64_t folderId = 0;
    int code = IdOf(version_ < 3 ? PoolTextOf(trial.Material) : trial.Material, materialIds_, insertMaterial_,
                    findMaterial_, materialId);
    if (code == SQLITE_OK) code = IdOf(trial.WorkingFolder, folderIds_, insertFolder_, findFolder_, folderId);
    if (code != SQLITE_OK) return code;
    if (trial.Sending) return InsertSending(trial, folderId, materialId);
    SqliteStatement& s = insertTrial_;
    s.Bind(1, trial.WhenMs);
    s.Bind(2, trial.Day);
    s.Bind(3, trial.DrillId);
    s.Bind(4, folderId);
    s.Bind(5, materialId);
    s.Bind(6, trial.PitchHz);
    s.Bind(7, trial.SpeedCpm);
    s.Bind(8, trial.GroupLength);
    s.Bind(9, trial.Numerals == NumeralForm::Abbreviated ? 1 : 0);
    s.BindBytes(10, trial.Sent);
    s.BindBytes(11, trial.Answer);
    s.BindBytes(12, EncodeOutcomes(trial.Outcomes));
    s.Bind(13, trial.WrongCount);
    s.Bind(14, trial.MissingCount);
    s.Bind(15, trial.Replays);
    if (recognitionCounts_) {
        s.BindBytes(16, version_ >= kTimeCountsVersion ? EncodeRecognition(trial.Recognition)
                                                       : EncodeRecognitionWords(trial.Recognition));
    }
    // Unbound, a parameter is NULL: a clean band.
    if (version_ >= kBandVersion && !trial.Band.empty()) s.BindBytes(17, trial.Band);
    if (version_ >= kBandVersion && !trial.Signals.empty()) s.BindBytes(18, EncodeSignals(trial.Signals));
    if (version_ >= kBandwidthsVersion && trial.BandwidthHz > 0) s.Bind(19, trial.BandwidthHz);
    if (version_ >= kBandwidthsVersion && trial.SnrReferenceHz > 0) s.Bind(20, trial.SnrReferenceHz);
    code = s.Step();
    s.Reset();
    if (code != SQLITE_DONE) return code;
    if (!counts_) return SQLITE_OK;
    code = counts_->Add(trial.Day, materialId, trial.SpeedCpm, trial.Outcomes, trial.WrongCount, trial.MissingCount,
                        trial.Signals);
    if (code != SQLITE_OK || !recognitionCounts_) return code;
    return recognitionCounts_->Add(trial.Day, materialId, trial.SpeedCpm, trial.Outcomes, trial.Recognition);
}

int HistoryConnection::InsertAll(const std::vector<TrialRecord>& trials) {
    int code = Execute("BEGIN IMMEDIATE");
    if (code != SQLITE_OK) return code;
    // Another Rivek may have cleared the history since our last write,
    // and with it the materials and folders whose ids we remember.
    code = dataVersion_.Step();
    if (code == SQLITE_ROW) {
        if (dataVersion_.Int(0) != seenDataVersion_) ForgetIds();
        code = SQLITE_OK;
    }
    dataVersion_.Reset();
    for (const TrialRecord& trial : trials) {
        if (code != SQLITE_OK) break;
        code = Insert(trial);
    }
    if (code == SQLITE_OK) code = Execute("COMMIT");
    if (code != SQLITE_OK) {
        Execute("ROLLBACK");
        // Ids handed out inside the transaction are gone with it.
        ForgetIds();
        return code;
    }
    if (dataVersion_.Step() == SQLITE_ROW) seenDataVersion_ = dataVersion_.Int(0);
    dataVersion_.Reset();
    return SQLITE_OK;
}

}  // namespace rivek
