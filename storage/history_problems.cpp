// SPDX-License-Identifier: GPL-3.0-or-later
#include "storage/history_problems.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

namespace rivek {

bool IsDamage(int code) {
    const int primary = code & 0xFF;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

StoreProblem WriteProblem(int code, int systemError, const std::filesystem::path& file, bool opening) {
    switch (code & 0xFF) {
        case SQLITE_FULL: return {HistoryProblem::DiskFull};
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return {HistoryProblem::Locked};
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH: {
            // SQLite's own errno is that of its last attempt, often a
            // fallback; asking the file system names the real obstacle.
            const std::string name = file.string();
            const std::string folder = file.parent_path().string();
            std::error_code error;
            const bool exists = std::filesystem::exists(file, error);
            if (exists && ::access(name.c_str(), W_OK) != 0) return {HistoryProblem::NoPermission, {}, errno};
            if (::access(folder.c_str(), W_OK | X_OK) != 0) return {HistoryProblem::FolderNotWritable, folder, errno};
            return {opening ? HistoryProblem::CannotOpen : HistoryProblem::CannotWrite, {}, systemError};
        }
        case SQLITE_CORRUPT: return {HistoryProblem::Damaged, {}, systemError};
        case SQLITE_NOTADB: return {HistoryProblem::NotADatabase, {}, systemError};
        case SQLITE_IOERR: return {HistoryProblem::IoError, {}, systemError};
        case SQLITE_NOMEM: return {HistoryProblem::OutOfMemory};
        default: return {HistoryProblem::Unusable, {}, systemError};
    }
}

StoreProblem ReadProblem(int code, int systemError, const std::filesystem::path& file) {
    if (code == SQLITE_READONLY_DIRECTORY || code == SQLITE_READONLY_CANTINIT) {
        // A file in WAL mode that no Rivek has open, in a folder this user
        // cannot write to: SQLite cannot make the files beside it that it
        // reads such a file with.
        return {HistoryProblem::FolderNotWritable, file.parent_path().string(), systemError};
    }
    switch (code & 0xFF) {
        case SQLITE_NOTADB: return {HistoryProblem::NotADatabase, {}, systemError};
        case SQLITE_CORRUPT: return {HistoryProblem::Damaged, {}, systemError};
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return {HistoryProblem::Locked};
        case SQLITE_READONLY:
        case SQLITE_CANTOPEN:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            // As for writing: the file system names the real obstacle.
            if (::access(file.c_str(), R_OK) != 0) return {HistoryProblem::NoPermission, {}, errno};
            return {HistoryProblem::CannotOpen, {}, systemError};
        case SQLITE_NOMEM: return {HistoryProblem::OutOfMemory};
        case SQLITE_IOERR: return {HistoryProblem::IoError, {}, systemError};
        default: return {HistoryProblem::Unusable, {}, systemError};
    }
}

}  // namespace rivek
