// SPDX-License-Identifier: GPL-3.0-or-later
// The statistics window's Export CSV...: the trials a filter lets through,
// oldest first, written as CSV (history/trial_csv) to a regular file, whole
// or not at all, by a job off the window's thread (WindowJob) with a
// progress dialog whose Cancel stops it at any step. A FIFO, a device or a
// folder at the chosen path is refused, never waited on. One export at a
// time.
#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

#include "history/history_store.h"
#include "platform/files.h"
#include "window/parts/window_job.h"

class QProgressDialog;
class QWidget;

namespace rivek {

class CsvExport : public QObject {
    Q_OBJECT

public:
    // `history` must outlive this; `window` owns the dialogs.
    CsvExport(HistoryStore& history, QWidget* window);
    // Stops a running export and waits for it; the file it began is not
    // left behind.
    ~CsvExport() override;

    // The file dialog, then Start().
    void Ask(const StatisticsFilter& filter);
    // Writes the trials `filter` lets through to `path`; returns at once.
    // False, and nothing starts, while another export runs.
    bool Start(const QString& path, const StatisticsFilter& filter);
    bool Running() const { return job_.Running(); }

    // How an export ended, as its job found it.
    enum class Outcome { Written, Cancelled, NotAFile, NotOpened, NotWritten, NotRead, NotCommitted };

signals:
    // An export has ended: `ok` when the file stands complete; `message`
    // says so, or why not. A failure (not a Cancel) is also told in a box.
    void Finished(bool ok, const QString& message);

private:
    void End();

    HistoryStore& history_;
    QWidget* window_;
    QString path_;
    QProgressDialog* progress_ = nullptr;
    // Written by the job, read once it has ended.
    Outcome outcome_ = Outcome::Written;
    FileError error_;
    std::int64_t trials_ = 0;
    // Last: it stops and joins before anything the job reads goes.
    WindowJob job_;
};

}  // namespace rivek
