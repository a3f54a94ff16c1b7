// SPDX-License-Identifier: GPL-3.0-or-later
// Opening the history file on the store's thread, and what is done with
// what is found at its path: a store that writes makes the folder, opens or
// creates the file, brings an older file up to date and sets a damaged one
// aside; where it cannot write, it reads the file if it can. A store that
// only reads opens the file as it is, of this version only. Neither opens
// anything but a regular file (nor lets SQLite open a log or index beside
// it that is not one), and neither touches an SQLite database that holds
// tables of another program's.
#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "storage/history_connection.h"
#include "storage/history_problems.h"

namespace rivek {

struct OpenedHistory {
    // The connection to use; nullptr when the file cannot be used at all.
    std::unique_ptr<HistoryConnection> Connection;
    // Why not, or why only for reading; None when all is well.
    StoreProblem Problem;
    // The name (no folder) a damaged file was set aside under on the way.
    std::string Aside;
};

// The connection opened asks `giveUp` while it works (HistoryConnection::
// Open); `upgrade` hears how the upgrade of an older file goes (SetUpFile).
OpenedHistory OpenHistoryToWrite(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
                                 const HistoryConnection::GiveUp& giveUp = {}, const JobControl& upgrade = {});
OpenedHistory OpenHistoryToRead(const std::filesystem::path& file, std::chrono::milliseconds busyTimeout,
                                const HistoryConnection::GiveUp& giveUp = {});

// Renames a damaged history file to "<name>.corrupt-<YYYYMMDD-HHMMSS>" beside
// it (with "-2", "-3"... when that name is taken), and its log with it;
// returns the new name without its folder, or nullopt when the file could
// not be renamed. A file that is gone already counts as set aside.
std::optional<std::string> SetAsideDamagedHistory(const std::filesystem::path& file);

}  // namespace rivek
