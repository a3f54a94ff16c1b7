// SPDX-License-Identifier: GPL-3.0-or-later
// History files for the tests of the store and of the window: a large one of
// the first version, made quickly by SQLite itself, and another program's
// connection that holds a history's write lock.
#pragma once

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/history_samples.h"
#include "storage/history_schema.h"
#include "storage/outcome_codec.h"
#include "storage/sqlite_statement.h"

namespace rivek::testing {

// A history of the first version holding `count` trials (KM answered KR),
// made quickly by SQLite itself: large enough that bringing it up to date
// takes a while.
inline void MakeFirstVersionHistory(const std::filesystem::path& file, int count) {
    std::filesystem::create_directories(file.parent_path());
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(MigrateHistory(db, 1), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL; BEGIN; INSERT INTO pools (text) VALUES (X'4B4D'); "
                               "INSERT INTO folders (path) VALUES (X'2F686F6D652F61')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        SqliteStatement trials(
            db, "WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < ?1) "
                "INSERT INTO trials (when_ms, day, drill_id, folder_id, pool_id, pitch_hz, speed_cpm, group_length, "
                "numerals, sent, answer, outcomes, wrong, missing, replays) "
                "SELECT 1700000000000 + k * 1000, 19700 + k / 5000, 1 + k / 100, 1, 1, 800, 100, 2, 0, X'4B4D', "
                "X'4B52', ?2, 1, 0, 0 FROM n");
        trials.Bind(1, count);
        trials.BindBytes(2, EncodeOutcomes(ScoredRecord("KM", "KR").Outcomes));
        EXPECT_EQ(trials.Step(), SQLITE_DONE);
    }
    EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Another connection that holds the history's write lock until it lets go.
class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // The store may be writing at this moment.
        sqlite3_busy_timeout(db_, 10'000);
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { Release(); }
    void Release() {
        if (db_ == nullptr) return;
        sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace rivek::testing
