// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's tab of the runs against the clock
// (history/contest_statistics.h): the ten best Callsign Ladder runs from
// each starting speed, the best pile-up runs, and the days of both. The
// runs are no trials of copying, so the window's filter leaves them be.
#pragma once

#include <QWidget>

#include "history/contest_statistics.h"
#include "history/history_store.h"

class QLabel;
class QTableWidget;

namespace rivek {

class ClockPage : public QWidget {
    Q_OBJECT

public:
    explicit ClockPage(QWidget* parent = nullptr);

    // Goes through the runs `history` keeps. Waits for the history: call it
    // off the window's thread.
    static ContestStatistics Ask(HistoryStore& history);
    void Show(const ContestStatistics& statistics);

private:
    QLabel* overview_ = nullptr;
    QTableWidget* ladder_ = nullptr;
    QTableWidget* pileup_ = nullptr;
    QTableWidget* days_ = nullptr;
};

}  // namespace rivek
