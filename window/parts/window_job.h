// SPDX-License-Identifier: GPL-3.0-or-later
// A long job of the window's (an export) run off the window's thread
// (platform/job's BackgroundJob) with its progress dialog: the bar follows
// the job's reports ten times a second, and Cancel asks the job to stop
// and hides the dialog at once; the job then ends within one of its steps.
// Ended comes on the window's thread once the job's thread has been joined,
// so what the job wrote is the caller's to read there.
#pragma once

#include <QObject>
#include <QPointer>
#include <QProgressDialog>

#include "platform/job.h"

class QTimer;

namespace rivek {

class WindowJob : public QObject {
    Q_OBJECT

public:
    WindowJob();
    // Asks a running job to stop and waits for it (within one of its
    // steps). Make this the last member of its owner, so that it goes
    // before anything the job's body reads.
    ~WindowJob() override;

    // Runs `body` on a thread of its own and shows its progress in
    // `dialog`, whose range the job's share fills; the caller makes the
    // dialog and sets it up (text, title, modality, when it shows) and
    // decides what becomes of it once Ended has come. Only when no job
    // runs.
    void Start(BackgroundJob::Body body, QProgressDialog* dialog);
    // Whether a job has started and Ended has not yet come.
    bool Running() const { return job_.Running(); }
    // Asks the job to stop, as Cancel does.
    void Cancel();

signals:
    // The job has ended; `stopped` when it was asked to stop.
    void Ended(bool stopped);

private:
    void ShowProgress();
    void End();

    BackgroundJob job_;
    QPointer<QProgressDialog> dialog_;
    QTimer* tick_ = nullptr;
};

}  // namespace rivek
