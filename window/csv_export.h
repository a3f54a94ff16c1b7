// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's Export CSV...: the trials a filter lets through,
// oldest first, written as CSV (history/trial_csv) on a thread of its own,
// whole or not at all, with a progress dialog whose Cancel stops it. One
// export at a time.
#pragma once

#include <QObject>
#include <QString>

#include <memory>

#include "history/history_store.h"

class QWidget;

namespace rivek {

class CsvExport : public QObject {
    Q_OBJECT

public:
    // `history` must outlive this; `window` owns the dialogs.
    CsvExport(HistoryStore& history, QWidget* window);
    // Stops a running export and waits for its thread; the file it began
    // is not left behind.
    ~CsvExport() override;

    // The file dialog, then Start().
    void Ask(const StatisticsFilter& filter);
    // Writes the trials `filter` lets through to `path`; returns at once.
    // False, and nothing starts, while another export runs.
    bool Start(const QString& path, const StatisticsFilter& filter);
    bool Running() const { return job_ != nullptr; }

signals:
    // An export has ended: `ok` when the file stands complete; `message`
    // says so, or why not. A failure (not a Cancel) is also told in a box.
    void Finished(bool ok, const QString& message);

private:
    struct Job;
    void End();

    HistoryStore& history_;
    QWidget* window_;
    std::unique_ptr<Job> job_;
};

}  // namespace rivek
