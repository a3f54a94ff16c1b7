// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/history_messages.h"

#include <cstring>
#include <filesystem>

namespace rivek::tool {
namespace {

// " (reason)" when the system gave one.
std::string Reason(int error) { return error != 0 ? std::string(" (") + std::strerror(error) + ")" : std::string(); }

}  // namespace

// Turns a history reading status into a whole sentence that names the file. None gives an empty
// string.
std::string ReadingProblemText(const RecordingStatus& status) {
    const std::string& name = status.File;
    switch (status.Problem) {
        case HistoryProblem::None: return {};
        case HistoryProblem::NoHistoryYet: return "There is no history in " + name + " yet.";
        case HistoryProblem::IsFolder: return name + " is a folder, not a history file.";
        case HistoryProblem::NotRegularFile:
            return name + " is not a regular file (a FIFO or a device, say), so it is not read.";
        case HistoryProblem::OtherDatabase: return name + " is an SQLite database, but not a history of Rivek's.";
        case HistoryProblem::OlderVersion:
            return name + " was written by an older version of Rivek. Start Rivek once to bring it up to date, "
                          "then read it again.";
        case HistoryProblem::NewerVersion:
            return name + " was written by a newer version of Rivek, which this one cannot read.";
        // The side files are named after the last part of the path: "/data/h.db" gives "h.db-wal
        // and -shm".
        case HistoryProblem::FolderNotWritable:
            // A file in WAL mode that no Rivek has open, in a folder this
            // user cannot write to.
            return name + " cannot be read here: SQLite needs to make its files " +
                   std::filesystem::path(name).filename().string() +
                   "-wal and -shm beside it to read it, and the folder cannot be written to. Copy it to a folder "
                   "you can write to and read the copy.";
        case HistoryProblem::NotADatabase:
            return name + " is not a history that can be read: it is no SQLite database, or its start is damaged.";
        case HistoryProblem::Damaged: return name + " is damaged and cannot be read.";
        case HistoryProblem::Locked: return name + " is kept locked by another program; try again later.";
        case HistoryProblem::NoPermission: return name + " cannot be read (" + std::strerror(status.SystemError) + ").";
        // Reason adds " (text)" only for a non-zero error, so a zero code gives a plain sentence.
        case HistoryProblem::CannotOpen: return name + " cannot be opened for reading" + Reason(status.SystemError) + ".";
        case HistoryProblem::OutOfMemory: return "There is not enough memory to read " + name + ".";
        // What only a store that writes meets, and the rest.
        case HistoryProblem::SwitchedOff:
        case HistoryProblem::NoHomeFolder:
        case HistoryProblem::FolderNotMade:
        case HistoryProblem::DiskFull:
        case HistoryProblem::CannotWrite:
        case HistoryProblem::IoError:
        case HistoryProblem::Unusable: break;
    }
    // The problems that only a writing store meets, and any value the switch does not list, end
    // here. The system's reason is added when it gave one.
    return name + " could not be read" + Reason(status.SystemError) + ".";
}

}  // namespace rivek::tool
