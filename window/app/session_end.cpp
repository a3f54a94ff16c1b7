// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/app/session_end.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>

#include "window/main_form/form1.h"

namespace rivek {
namespace {

constexpr int kHandledSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGPIPE};
constexpr int kEndingSignals = 3;  // the first three; SIGPIPE is ignored

// The pipe from the signal handler to the event loop: read end, write end.
int gSignalPipe[2] = {-1, -1};
// The SessionEnd whose window the exit handler saves, while it lives.
SessionEnd* gActive = nullptr;

// Only a write, which is safe in a signal handler; errno is kept for the
// code the signal interrupted. A full pipe already holds a signal.
void WriteSignalToPipe(int signal) {
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    errno = savedErrno;
}

}  // namespace

SessionEnd::SessionEnd(TForm1& window) : window_(window) {
    if (::pipe2(gSignalPipe, O_CLOEXEC | O_NONBLOCK) == 0) {
        notifier_ = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SessionEnd::SignalArrived);
        struct sigaction action {};
        action.sa_handler = WriteSignalToPipe;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        for (int i = 0; i < 4; ++i) {
            ::sigaction(kHandledSignals[i], nullptr, &previous_[i]);
            // A signal ignored since start-up stays ignored.
            if (previous_[i].sa_handler == SIG_IGN) continue;
            ::sigaction(kHandledSignals[i], i < kEndingSignals ? &action : &ignore, nullptr);
        }
        signalsHandled_ = true;
    }

    // The session manager's requests are answered before the call returns.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager&) { window_.CommitSettings(); }, Qt::DirectConnection);
    connect(qGuiApp, &QGuiApplication::saveStateRequest, this,
            [](QSessionManager& manager) {
                manager.setManagerProperty(QStringLiteral("CurrentDirectory"), QDir::currentPath());
            },
            Qt::DirectConnection);
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { window_.RunClosingSteps(); });

    gActive = this;
    static const bool atExitRegistered = std::atexit(&SessionEnd::AtExit) == 0;
    static_cast<void>(atExitRegistered);
}

SessionEnd::~SessionEnd() {
    gActive = nullptr;
    RestoreSignals();
    ::sigaction(SIGPIPE, &previous_[kEndingSignals], nullptr);
    delete notifier_;
    for (int& fd : gSignalPipe) {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
}

// Gives SIGTERM, SIGHUP and SIGINT back what they did before.
void SessionEnd::RestoreSignals() {
    if (!signalsHandled_) return;
    signalsHandled_ = false;
    for (int i = 0; i < kEndingSignals; ++i) ::sigaction(kHandledSignals[i], &previous_[i], nullptr);
}

void SessionEnd::SignalArrived() {
    unsigned char signal = 0;
    while (::read(gSignalPipe[0], &signal, 1) == 1) {
    }
    // From now on a signal ends Rivek at once, should closing hang.
    RestoreSignals();
    window_.close();
    // Ends the event loop even while a message box is open, closing it.
    QCoreApplication::quit();
}

void SessionEnd::AtExit() {
    // Qt and the window are still there (exit() does not unwind the event
    // thread's stack), but Qt's own exit handlers may have run: the save
    // reads the fields' texts and writes the file, and calls nothing else
    // of Qt.
    if (gActive) gActive->window_.SaveAtExit();
}

}  // namespace rivek
