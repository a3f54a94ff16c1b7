// SPDX-License-Identifier: GPL-3.0-or-later
// Why the history file cannot be written or read, as the store reports it
// (HistoryProblem and its facts), from SQLite's error code, the system's
// error behind it and what the file system says about the file and its
// folder. No sentences here: the programs phrase the codes.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

#include "history/history_store.h"

namespace rivek {

struct StoreProblem {
    StoreProblem() = default;
    StoreProblem(HistoryProblem code_, std::string folder_ = {}, int systemError_ = 0)
        : Code(code_), Folder(std::move(folder_)), SystemError(systemError_) {}

    HistoryProblem Code = HistoryProblem::None;
    std::string Folder;   // the folder concerned, when the code names one
    int SystemError = 0;  // errno, 0 when none is known
    friend bool operator==(const StoreProblem&, const StoreProblem&) = default;
};

// A store that writes `file` failed with SQLite's `code` while opening it
// (`opening`) or writing to it; `systemError` is SQLite's errno of it.
StoreProblem WriteProblem(int code, int systemError, const std::filesystem::path& file, bool opening);

// A store that only reads `file` failed with `code` (an open or a query).
StoreProblem ReadProblem(int code, int systemError, const std::filesystem::path& file);

// Whether `code` says the file is damaged (not a database, or damaged
// inside).
bool IsDamage(int code);

}  // namespace rivek
