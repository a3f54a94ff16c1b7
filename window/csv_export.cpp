// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/csv_export.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <optional>
#include <string>
#include <utility>

#include "history/trial_csv.h"
#include "platform/files.h"

namespace rivek {
namespace {

// How much CSV is gathered before it is written [bytes].
constexpr std::size_t kExportBlock = 64 * 1024;

}  // namespace

// Holds one export's state, shared by the GUI thread and the export thread. The counters and the
// cancel flag are atomic because both threads touch them while the export runs.
struct CsvExport::Job {
    QString path;
    StatisticsFilter filter;
    std::atomic<std::int64_t> total{0};
    std::atomic<std::int64_t> written{0};
    std::atomic<bool> cancel{false};
    // Set by the export's thread, read after it has ended.
    bool ok = false;
    QString message;
    // End deletes the thread, the dialog and the timer; the destructor deletes the thread if the
    // export is still running.
    QThread* thread = nullptr;
    QProgressDialog* progress = nullptr;
    QTimer* tick = nullptr;
};

CsvExport::CsvExport(HistoryStore& history, QWidget* window) : QObject(window), history_(history), window_(window) {}

// If an export is still running, it is told to cancel and waited for before the Job it uses goes
// away with job_.
CsvExport::~CsvExport() {
    if (job_ && job_->thread) {
        job_->cancel = true;
        job_->thread->wait();
        delete job_->thread;
    }
}

void CsvExport::Ask(const StatisticsFilter& filter) {
    const QString path = QFileDialog::getSaveFileName(
        window_, QStringLiteral("Export the History as CSV"), QDir::home().filePath(QStringLiteral("rivek-history.csv")),
        QStringLiteral("CSV files (*.csv);;All files (*)"));
    if (!path.isEmpty()) Start(path, filter);
}

// Returns before any writing: the work runs on a QThread, and End collects the result.
bool CsvExport::Start(const QString& path, const StatisticsFilter& filter) {
    if (job_) return false;
    // The Job lives on the heap behind job_. The lambdas below hold a reference to it, which stays
    // valid until End moves it out.
    job_ = std::make_unique<Job>();
    Job& job = *job_;
    job.path = path;
    job.filter = filter;

    // Progress is counted in thousandths. The dialog appears only after 400 ms and neither closes
    // nor resets at 1000, so it stays until End takes it away.
    job.progress = new QProgressDialog(QStringLiteral("Exporting the history to %1 …").arg(path),
                                       QStringLiteral("Cancel"), 0, 1000, window_);
    job.progress->setObjectName(QStringLiteral("ExportProgress"));
    job.progress->setWindowTitle(QStringLiteral("Export CSV"));
    job.progress->setMinimumDuration(400);
    job.progress->setAutoClose(false);
    job.progress->setAutoReset(false);
    job.progress->setValue(0);
    connect(job.progress, &QProgressDialog::canceled, this, [&job] { job.cancel = true; });
    job.tick = new QTimer(this);
    connect(job.tick, &QTimer::timeout, this, [&job] {
        const std::int64_t total = job.total;
        // The value is written×1000/total, so 2,500 of 10,000 trials shows 250. While the total is
        // still 0 the bar is left alone, which also avoids a division by zero.
        if (total > 0) job.progress->setValue(static_cast<int>(job.written * 1000 / total));
    });
    job.tick->start(100);

    HistoryStore& history = history_;
    job.thread = QThread::create([&job, &history] {
        const std::string target = QFile::encodeName(job.path).toStdString();
        std::string error;
        std::optional<OutputFile> out = OutputFile::Open(target, error);
        if (!out) {
            job.message = QStringLiteral("The history could not be exported to %1: %2.")
                              .arg(job.path, QString::fromStdString(error));
            return;
        }
        job.total = history.CountTrials(job.filter);
        // CSV is gathered into a block and written whenever it reaches 64 KiB. Returning false
        // from the callback stops the walk on a cancel or a failed write.
        std::string block = TrialCsvHeader();
        bool written = true;
        const bool read = history.ForEachTrial(job.filter, [&](const TrialRecord& trial) {
            if (job.cancel) return false;
            block += TrialCsvLine(trial);
            ++job.written;
            if (block.size() >= kExportBlock) {
                written = out->Write(block);
                block.clear();
            }
            return written;
        });
        // The checks run in this order: a cancel, then the last block's write, then a read that
        // stopped early. Each early return skips Commit, so only a full pass commits the file.
        if (job.cancel) {
            job.message = QStringLiteral("The export was cancelled; %1 was left as it was.").arg(job.path);
            return;
        }
        if (written) written = out->Write(block);
        if (!written) {
            job.message = QStringLiteral("The history could not be written to %1 (is the disk full?); "
                                         "the file was left as it was.")
                              .arg(job.path);
            return;
        }
        if (!read) {
            job.message = QStringLiteral("The history could not be read to its end, so %1 was left as it was.")
                              .arg(job.path);
            return;
        }
        if (!out->Commit(error)) {
            job.message = QStringLiteral("The history could not be exported to %1: %2.")
                              .arg(job.path, QString::fromStdString(error));
            return;
        }
        job.ok = true;
        // load() reads the atomic counter as a plain number for arg.
        job.message = QStringLiteral("%1 trials exported to %2.").arg(job.written.load()).arg(job.path);
    });
    connect(job.thread, &QThread::finished, this, &CsvExport::End);
    job.thread->start();
    return true;
}

void CsvExport::End() {
    // job_ is emptied first, so Running is false and a new Start is accepted even from a Finished
    // handler.
    std::unique_ptr<Job> job = std::move(job_);
    // finished can arrive just before the thread function has fully returned; waiting makes sure
    // of it before the thread is deleted.
    job->thread->wait();
    job->tick->stop();
    // Closing the dialog would report a cancel; it is only taken away.
    job->progress->disconnect(this);
    job->progress->hide();
    delete job->tick;
    delete job->progress;
    delete job->thread;
    emit Finished(job->ok, job->message);
    // A cancelled export is reported only through Finished; a failure also gets a box.
    if (!job->ok && !job->cancel) QMessageBox::warning(window_, QStringLiteral("Export CSV"), job->message);
}

}  // namespace rivek
