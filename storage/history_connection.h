// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to the history file, as the store's thread holds it: opened
// with the store's busy timeout and SQLite's extended error codes; for a
// store that writes, the statements it keeps prepared and the ids of the
// materials and folders it has met, and the writing of a batch of trials in
// one transaction. Used by one thread at a time. Errors are SQLite's codes.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/trial_record.h"
#include "platform/job.h"
#include "storage/history_schema.h"
#include "storage/sqlite_statement.h"

namespace rivek {

// The empty pages that make a VACUUM at the start worth its seconds [bytes].
inline constexpr std::int64_t kCompactionFreeBytes = 4 * 1024 * 1024;

class HistoryConnection {
public:
    HistoryConnection() = default;
    // Statements go before the connection they belong to.
    ~HistoryConnection();
    HistoryConnection(const HistoryConnection&) = delete;
    HistoryConnection& operator=(const HistoryConnection&) = delete;

    // Asked now and then while a statement runs: true stops it with
    // SQLITE_INTERRUPT (its transaction is rolled back). Called on the
    // connection's thread.
    using GiveUp = std::function<bool()>;

    // Opens `name` with `flags` (SQLITE_OPEN_*); the connection stays
    // usable for its error even when the open fails.
    int Open(const std::string& name, int flags, std::chrono::milliseconds busyTimeout, GiveUp giveUp = {});
    sqlite3* Db() const { return db_; }
    // The system's error of the last failed call (errno), 0 without a
    // connection.
    int SystemError() const;
    int Execute(const char* sql) const;

    // Readies a file of `version` or older for writing: WAL, synchronous
    // commits, brought up to date in one transaction. An upgrade that was
    // interrupted leaves the file as it was, at its version, and the
    // connection writes trials in that version's form (the next upgrade
    // counts them with the rest).
    // After an upgrade, the pages it emptied are given back to the disk
    // (VACUUM), as part of the same long step. A file of this version whose
    // empty pages are a quarter of it or more, and at least
    // kCompactionFreeBytes (one whose VACUUM was cut short by a kill), is
    // compacted so. Both are the one long step of opening: `job` hears of
    // it from its start (a report of 0 done) to its end (all done), also
    // when it fails or GiveUp stops it.
    int SetUpFile(int version, const JobControl& job = {});
    // The version of the tables this connection reads and writes.
    int Version() const { return version_; }
    // Prepares the statements of a writer and marks the connection as one.
    int PrepareWrites();
    bool Writable() const { return writable_; }
    // A writer found that it may not write after all (a read-only file).
    void ForbidWrites() { writable_ = false; }

    // Writes the trials in one transaction; all or nothing.
    int InsertAll(const std::vector<TrialRecord>& trials);
    // The material's id (its MaterialId::Text), nullopt when the history
    // has never practised it or when the lookup failed (`code` then holds
    // the error).
    std::optional<std::int64_t> FindMaterial(const std::string& identity, int& code) const;
    // The history was emptied: the ids remembered are gone.
    void ForgetIds();

    // Whether the file at the path opened is no longer the one this
    // connection reads and writes: removed, or another put in its place.
    bool HasMoved() const;

private:
    // VACUUM when the file holds empty pages; its failure leaves the file
    // as it was.
    void GiveBackFreePages();
    // Whether the empty pages are many enough to be worth a VACUUM at the
    // start (see SetUpFile).
    bool HoldsManyFreePages() const;

    int IdOf(const std::string& text, std::map<std::string, std::int64_t>& cache, SqliteStatement& insert,
             SqliteStatement& find, std::int64_t& id);
    int Insert(const TrialRecord& trial);
    // A trial of sending, into its own table (version 8 on).
    int InsertSending(const TrialRecord& trial, std::int64_t folderId, std::int64_t materialId);
    // A run against the clock, into its own table (version 9 on).
    int InsertRun(const TrialRecord& trial);

    sqlite3* db_ = nullptr;
    GiveUp giveUp_;
    std::chrono::milliseconds busyTimeout_{0};
    int version_ = kHistorySchemaVersion;
    bool writable_ = false;
    SqliteStatement insertTrial_, insertSending_, insertRun_;
    SqliteStatement insertMaterial_, findMaterial_, insertFolder_, findFolder_;
    SqliteStatement dataVersion_;
    std::unique_ptr<RunningCounts> counts_;
    std::unique_ptr<RecognitionCounts> recognitionCounts_;
    std::map<std::string, std::int64_t> materialIds_, folderIds_;
    std::int64_t seenDataVersion_ = -1;
};

}  // namespace rivek
