// SPDX-License-Identifier: GPL-3.0-or-later
// The questions the statistics ask of a history file, on one connection:
// each returns what it read and sets `code` to SQLITE_OK when it read to
// the end, else to the error that stopped it (what was read until then is
// returned all the same; the store decides what to make of it). The sums
// saturate instead of overflowing, whatever a file holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "history/koch.h"
#include "history/speed_statistics.h"
#include "history/statistics.h"
#include "history/trial_record.h"
#include "platform/job.h"
#include "storage/history_connection.h"

namespace rivek {

HistorySummary QuerySummary(const HistoryConnection& c, const StatisticsFilter& filter, std::int64_t drillId,
                            int& code);
// The recognition speed, from the counts kept per value; nothing from a
// file before the recognition times.
SpeedSummary QuerySpeed(const HistoryConnection& c, const StatisticsFilter& filter, int& code);
KochStanding QueryKoch(const HistoryConnection& c, std::string_view material, int& code);
FilterChoices QueryChoices(const HistoryConnection& c, int& code);
std::optional<std::int64_t> QueryLatestDrill(const HistoryConnection& c, int& code);
// The newest `count` trials, oldest first.
std::vector<TrialRecord> QueryLatestTrials(const HistoryConnection& c, std::int32_t count, int& code);
std::vector<DrillTotals> QueryRecentDrills(const HistoryConnection& c, std::string_view material, std::int32_t count,
                                           std::int64_t except, int& code);
std::int64_t QueryCountTrials(const HistoryConnection& c, const StatisticsFilter& filter, int& code);
// The next page of the trials the filter lets through, in the order they
// were recorded: at most `pageSize` of those after the trial `after`
// (0 from the start), which moves on to the page's last.
std::vector<TrialRecord> QueryTrialPage(const HistoryConnection& c, const StatisticsFilter& filter,
                                        std::int64_t& after, std::int64_t pageSize, int& code);

// The next page of the trials of sending the filter lets through, as
// QueryTrialPage; none in a file before version 8.
std::vector<TrialRecord> QuerySendingPage(const HistoryConnection& c, const StatisticsFilter& filter,
                                          std::int64_t& after, std::int64_t pageSize, int& code);

// The next page of the runs against the clock, as QueryTrialPage; none in
// a file before version 9.
std::vector<TrialRecord> QueryRunPage(const HistoryConnection& c, std::int64_t& after, std::int64_t pageSize,
                                      int& code);

// Removes every trial, in one transaction, then rebuilds the file without
// the deleted rows and empties the log, telling `job` how far it has come.
// SQLITE_OK or the error that left the history as it was. It is not
// stopped: a clearing asked for is done, also while Rivek closes.
int ClearHistory(HistoryConnection& c, const JobControl& job = {});

}  // namespace rivek
