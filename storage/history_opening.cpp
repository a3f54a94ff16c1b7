// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/history_opening.h"

#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace rivek {
namespace {

namespace fs = std::filesystem;

// "20261211-154751", local time, for the name of a file set aside.
std::string TimeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// What stands at a path, through its links.
enum class PathKind { Absent, Regular, Folder, Other, Unknown };

PathKind KindAt(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return errno == ENOENT ? PathKind::Absent : PathKind::Unknown;
    if (S_ISREG(status.st_mode)) return PathKind::Regular;
    return S_ISDIR(status.st_mode) ? PathKind::Folder : PathKind::Other;
}

// The history file and the log and index that SQLite keeps beside it are
// opened only when they are regular files or absent: a FIFO would hold the
// store's thread in its first read for good, and a device or a socket is
// no history. (A path that cannot be looked at is left to SQLite, which
// then says why it cannot open it.)
StoreProblem CheckFiles(const fs::path& file) {
    switch (KindAt(file.string())) {
        case PathKind::Folder: return {HistoryProblem::IsFolder};
        case PathKind::Other: return {HistoryProblem::NotRegularFile};
        default: break;
    }
    for (const char* beside : {"-wal", "-shm"}) {
        const PathKind kind = KindAt(file.string() + beside);
        if (kind == PathKind::Folder || kind == PathKind::Other) return {HistoryProblem::NotRegularFile};
    }
    return {};
}

// Whether a file SQLite has opened is one Rivek may take as its history: an
// empty database, or one with the tables of a history of `version`. A
// newer Rivek's file is told apart by its version alone.
bool HoldsHistory(const HistoryConnection& c, int version, int& code) {
    // The materials were the pools before version 3.
    SqliteStatement count(c.Db(), version == 0  ? "SELECT count(*) FROM sqlite_schema"
                                  : version < 3 ? "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                                                  "name IN ('trials', 'pools', 'folders')"
                                                : "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND "
                                                  "name IN ('trials', 'materials', 'folders')");
    code = count.Step();
    if (code != SQLITE_ROW) return false;
    code = SQLITE_OK;
    return version == 0 ? count.Int(0) == 0 : count.Int(0) == 3;
}

// A connection that only reads the file, if it is a history of this version.
std::unique_ptr<HistoryConnection> ReaderOf(const fs::path& file, std::chrono::milliseconds busyTimeout,
                                            const HistoryConnection::GiveUp& giveUp) {
    auto reader = std::make_unique<HistoryConnection>();
    if (reader->Open(file.string(), SQLITE_OPEN_READONLY, busyTimeout, giveUp) != SQLITE_OK) return nullptr;
    int code = SQLITE_OK;
    if (HistorySchemaVersion(reader->Db(), code) != kHistorySchemaVersion) return nullptr;
    return reader;
}

}  // namespace

OpenedHistory OpenHistoryToWrite(const fs::path& file, std::chrono::milliseconds busyTimeout,
                                 const HistoryConnection::GiveUp& giveUp, const JobControl& upgrade) {
    OpenedHistory opened;
    std::error_code error;
    fs::create_directories(file.parent_path(), error);
    if (error) {
        opened.Problem = {HistoryProblem::FolderNotMade, file.parent_path().string(), error.value()};
        return opened;
    }
    const std::string name = file.string();
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (StoreProblem problem = CheckFiles(file); problem.Code != HistoryProblem::None) {
            opened.Problem = std::move(problem);
            return opened;
        }
        auto connection = std::make_unique<HistoryConnection>();
        int code = connection->Open(name, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, busyTimeout, giveUp);
        // What was opened is what was checked, not something put in its
        // place meanwhile: a FIFO opened for reading and writing does not
        // wait for a writer, but its first read would.
        if (code == SQLITE_OK && (KindAt(name) != PathKind::Regular || connection->HasMoved())) {
            opened.Problem = {HistoryProblem::NotRegularFile};
            return opened;
        }
        int version = -1;
        if (code == SQLITE_OK) version = HistorySchemaVersion(connection->Db(), code);
        if (code == SQLITE_OK && version > kHistorySchemaVersion) {
            opened.Problem = {HistoryProblem::NewerVersion};
            return opened;
        }
        // Another program's database is left exactly as it is: not even
        // its journal mode is changed.
        if (code == SQLITE_OK && !HoldsHistory(*connection, version, code) && code == SQLITE_OK) {
            opened.Problem = {HistoryProblem::OtherDatabase};
            return opened;
        }
        if (code == SQLITE_OK) code = connection->SetUpFile(version, upgrade);
        if (code == SQLITE_OK) code = connection->PrepareWrites();
        if (code == SQLITE_OK) {
            // A file without write permission opens for reading only; it
            // counts as recorded into only once a write succeeds.
            if (sqlite3_db_readonly(connection->Db(), "main") == 1) {
                connection->ForbidWrites();
                opened.Problem = WriteProblem(SQLITE_READONLY, 0, file, false);
            }
            opened.Connection = std::move(connection);
            return opened;
        }
        const int system = connection->SystemError();
        connection.reset();
        if (IsDamage(code)) {
            if (std::optional<std::string> aside = SetAsideDamagedHistory(file)) {
                opened.Aside = std::move(*aside);
                continue;  // then start a new file
            }
        }
        opened.Problem = WriteProblem(code, system, file, true);
        // The statistics can still be read from a file that cannot be
        // written (a read-only file or folder).
        if (!IsDamage(code)) opened.Connection = ReaderOf(file, busyTimeout, giveUp);
        return opened;
    }
    return opened;
}

OpenedHistory OpenHistoryToRead(const fs::path& file, std::chrono::milliseconds busyTimeout,
                                const HistoryConnection::GiveUp& giveUp) {
    OpenedHistory opened;
    if (KindAt(file.string()) == PathKind::Absent) {
        opened.Problem = {HistoryProblem::NoHistoryYet};
        return opened;
    }
    if (StoreProblem problem = CheckFiles(file); problem.Code != HistoryProblem::None) {
        opened.Problem = std::move(problem);
        return opened;
    }
    // SQLITE_OPEN_READONLY: SQLite itself then never writes the file. A
    // reader of a file in WAL mode still needs the -wal and -shm files
    // that readers and writers share; SQLite creates them, empty, where
    // they are missing and the folder allows it.
    auto connection = std::make_unique<HistoryConnection>();
    int code = connection->Open(file.string(), SQLITE_OPEN_READONLY, busyTimeout, giveUp);
    if (code == SQLITE_OK && (KindAt(file.string()) != PathKind::Regular || connection->HasMoved())) {
        opened.Problem = {HistoryProblem::NotRegularFile};
        return opened;
    }
    int version = -1;
    if (code == SQLITE_OK) version = HistorySchemaVersion(connection->Db(), code);
    bool history = true;
    if (code == SQLITE_OK && version <= kHistorySchemaVersion) history = HoldsHistory(*connection, version, code);
    if (code != SQLITE_OK) {
        opened.Problem = ReadProblem(code, connection->SystemError(), file);
        return opened;
    }
    if (!history) {
        // One with tables of its own is some other database.
        opened.Problem = {HistoryProblem::OtherDatabase};
    } else if (version == 0) {
        // A file SQLite reads as empty (an empty file, say) holds no
        // history yet.
        opened.Problem = {HistoryProblem::NoHistoryYet};
    } else if (version < kHistorySchemaVersion) {
        // Bringing it up to date means writing it, which is Rivek's to do.
        opened.Problem = {HistoryProblem::OlderVersion};
    } else if (version > kHistorySchemaVersion) {
        opened.Problem = {HistoryProblem::NewerVersion};
    } else {
        opened.Connection = std::move(connection);
    }
    return opened;
}

std::optional<std::string> SetAsideDamagedHistory(const fs::path& file) {
    const std::string name = file.string();
    std::string aside = name + ".corrupt-" + TimeStamp();
    for (int k = 2; fs::exists(aside) || fs::exists(aside + "-wal"); ++k) {
        aside = name + ".corrupt-" + TimeStamp() + "-" + std::to_string(k);
    }
    if (::rename(name.c_str(), aside.c_str()) != 0 && errno != ENOENT) return std::nullopt;
    // The log belongs with the file it logs; the shared-memory index is
    // rebuilt from them.
    ::rename((name + "-wal").c_str(), (aside + "-wal").c_str());
    ::unlink((name + "-shm").c_str());
    return fs::path(aside).filename().string();
}

}  // namespace rivek
