// SPDX-License-Identifier: GPL-3.0-or-later
// The pile-up's log as its window shows it: a table of the contacts (the
// UTC time, the call, the exchange sent and the exchange received), the
// check's mark beside each once the run is over, the check's summary in a
// sentence, and File > Export Log's Cabrillo file.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "contest/log_check.h"
#include "contest/pileup.h"

class QTableWidget;
class QWidget;

namespace rivek {

// The log's table, empty; its columns: Time, Call, Sent, Received, Check.
QTableWidget* MakeLogTable(QWidget* parent);
// Shows `log` (the run's, in order); with `check`, each contact's mark.
void ShowLog(QTableWidget* table, const PileupRun& run, const LogCheck* check);

// A contact's mark for the user: "good", "busted call (DL1ABC)"...
QString MarkText(const CheckedQso& qso);
// The check in a few lines: the score, each mark's count, the rate.
QString CheckSummaryText(const LogCheck& check, std::int32_t ratePerHour);

// Writes the run's log as a Cabrillo 3.0 file at `path`, whole or not at
// all; with `check`, its score as the claimed score. The reason it could
// not, as a sentence; nullopt when written.
std::optional<QString> WriteLogFile(const QString& path, const PileupRun& run, const LogCheck* check);

}  // namespace rivek
