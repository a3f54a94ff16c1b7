// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/parts/window_job.h"

#include <QTimer>

#include <utility>

namespace rivek {
namespace {

constexpr int kProgressIntervalMs = 100;

}  // namespace

WindowJob::WindowJob() : tick_(new QTimer(this)) {
    tick_->setInterval(kProgressIntervalMs);
    connect(tick_, &QTimer::timeout, this, &WindowJob::ShowProgress);
}

WindowJob::~WindowJob() = default;

void WindowJob::Start(BackgroundJob::Body body, QProgressDialog* dialog) {
    if (job_.Running()) return;
    dialog_ = dialog;
    // Cancel (or Close, once the job has ended) hides the dialog at once.
    connect(dialog, &QProgressDialog::canceled, this, [this, dialog] {
        if (job_.Running()) job_.RequestStop();
        dialog->hide();
    });
    tick_->start();
    // The job's thread only posts its end; the window's thread joins it.
    job_.Start(std::move(body), [this] { QMetaObject::invokeMethod(this, &WindowJob::End, Qt::QueuedConnection); });
}

void WindowJob::Cancel() {
    if (job_.Running()) job_.RequestStop();
    if (dialog_) dialog_->hide();
}

void WindowJob::ShowProgress() {
    if (dialog_) dialog_->setValue(static_cast<int>(job_.Latest().Share(dialog_->maximum())));
}

void WindowJob::End() {
    tick_->stop();
    const bool stopped = job_.StopRequested();
    job_.Join();  // it has posted this as its last step
    emit Ended(stopped);
}

}  // namespace rivek
