// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/statistics/csv_export.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QWidget>

#include <optional>
#include <utility>

#include "history/trial_csv.h"
#include "platform/files.h"
#include "window/parts/file_messages.h"

namespace rivek {
namespace {

// How much CSV is gathered before it is written [bytes].
constexpr std::size_t kExportBlock = 64 * 1024;
// The progress dialog's maximum; Start sets the dialog's range from 0 to this.
constexpr int kProgressSteps = 1000;

// The export's steps, each of which a stop ends: the file opened (never
// waiting: only a regular file is written), the trials counted, then read
// and written block by block, and the file put in place.
CsvExport::Outcome WriteCsv(HistoryStore& history, const std::string& path, const StatisticsFilter& filter,
                            const JobControl& job, FileError& error, std::int64_t& trials) {
    using Outcome = CsvExport::Outcome;
    std::optional<OutputFile> out =
        OutputFile::Open(path, error, OutputOptions{.FilesOnly = true, .Stop = job.StopToken()});
    // A stop during the open counts as Cancelled, even when the open failed too.
    if (job.StopRequested()) return Outcome::Cancelled;
    // A path that is no regular file gets its own outcome. Any other failure to open is NotOpened,
    // with `error` saying why.
    if (!out) return error.Problem == FileProblem::NotARegularFile ? Outcome::NotAFile : Outcome::NotOpened;
    // The count gives the progress its total before any trial is read.
    const std::int64_t total = history.CountTrials(filter);
    if (job.StopRequested()) return Outcome::Cancelled;
    job.Report(0, total);

    // The block begins with the CSV header, so a filter that lets no trial through still writes a
    // header-only file.
    std::string block = TrialCsvHeader();
    bool written = true;
    // Returning false ends the walk, on a stop or once a write has failed; `read` is then false.
    const bool read = history.ForEachTrial(filter, [&](const TrialRecord& trial) {
        if (job.StopRequested()) return false;
        block += TrialCsvLine(trial);
        job.Report(++trials, total);
        // Writes happen only in blocks of 64 KiB or more. With lines of about 100 bytes, that is
        // one write per roughly 655 trials.
        if (block.size() >= kExportBlock) {
            written = out->Write(block);
            block.clear();
        }
        return written;
    });
    // A stop seen after the walk outranks every failure.
    if (job.StopRequested()) return Outcome::Cancelled;
    // What is left of the block (or the header alone) is written only if no earlier write failed.
    if (written) written = out->Write(block);
    // A failed write is checked before `read`, because a walk it ended also returns false and
    // would otherwise be reported as NotRead.
    if (!written) return Outcome::NotWritten;
    if (!read) return Outcome::NotRead;
    // Only a successful Commit puts the file in place; every earlier return leaves it uncommitted.
    if (!out->Commit(error)) return Outcome::NotCommitted;
    return Outcome::Written;
}

}  // namespace

CsvExport::CsvExport(HistoryStore& history, QWidget* window) : QObject(window), history_(history), window_(window) {
    // End runs once for each export, when its job has ended.
    connect(&job_, &WindowJob::Ended, this, &CsvExport::End);
}

CsvExport::~CsvExport() = default;

void CsvExport::Ask(const StatisticsFilter& filter) {
    const QString path = QFileDialog::getSaveFileName(
        window_, tr("Export the History as CSV"), QDir::home().filePath(QStringLiteral("rivek-history.csv")),
        tr("CSV files (*.csv);;All files (*)"));
    // An empty path means the file dialog was cancelled, so nothing starts.
    if (!path.isEmpty()) Start(path, filter);
}

bool CsvExport::Start(const QString& path, const StatisticsFilter& filter) {
    // While an export runs, its state is left untouched.
    if (job_.Running()) return false;
    path_ = path;
    // The last export's outcome, error and count are cleared before the job can write new ones.
    outcome_ = Outcome::Written;
    error_ = {};
    trials_ = 0;

    progress_ = new QProgressDialog(tr("Exporting the history to %1 …").arg(path), tr("Cancel"), 0, kProgressSteps,
                                    window_);
    progress_->setObjectName(QStringLiteral("ExportProgress"));
    progress_->setWindowTitle(tr("Export CSV"));
    // The dialog appears only if the export runs longer than 400 ms. With auto close and auto
    // reset off, it stays until End takes it away.
    progress_->setMinimumDuration(400);
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);

    job_.Start(
        [this, target = QFile::encodeName(path).toStdString(), filter](const JobControl& job) {
            // The job thread writes outcome_, error_ and trials_. End reads them only after the
            // job has ended.
            outcome_ = WriteCsv(history_, target, filter, job, error_, trials_);
        },
        progress_);
    return true;
}

void CsvExport::End() {
    // Closing the dialog would report a cancel; it is only taken away.
    progress_->disconnect();
    progress_->hide();
    progress_->deleteLater();
    progress_ = nullptr;

    // Only the open and commit outcomes use this reason.
    const QString error = FileErrorReason(error_);
    QString message;
    switch (outcome_) {
    case Outcome::Written:
        message = tr("%1 trials exported to %2.").arg(trials_).arg(path_);
        break;
    case Outcome::Cancelled:
        message = tr("The export was cancelled; %1 was left as it was.").arg(path_);
        break;
    case Outcome::NotAFile:
        message = tr("Rivek did not export the history: %1 is not a file that Rivek can write over (a FIFO or a "
                     "device, say). Choose another name.")
                      .arg(path_);
        break;
    case Outcome::NotOpened:
    case Outcome::NotCommitted:
        message = tr("The history could not be exported to %1: %2.").arg(path_, error);
        break;
    case Outcome::NotWritten:
        message = tr("The history could not be written to %1 (is the disk full?); the file was left as it was.")
                      .arg(path_);
        break;
    case Outcome::NotRead:
        message = tr("The history could not be read to its end, so %1 was left as it was.").arg(path_);
        break;
    }
    const bool ok = outcome_ == Outcome::Written;
    // Finished is emitted for every outcome; a Cancel ends here without a message box.
    emit Finished(ok, message);
    if (!ok && outcome_ != Outcome::Cancelled) QMessageBox::warning(window_, tr("Export CSV"), message);
}

}  // namespace rivek
