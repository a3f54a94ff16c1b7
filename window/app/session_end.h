// SPDX-License-Identifier: GPL-3.0-or-later
// The ways a session can end Rivek other than by closing its window, each
// led to the window's closing steps, which save the settings once:
// - SIGTERM (a logout, systemd), SIGHUP (the terminal went away) and SIGINT
//   (Ctrl+C) reach the event loop through a pipe, to which the handler only
//   writes; the window then closes as File > Exit closes it, and Rivek ends
//   with status 0. A second signal ends Rivek at once, as without this. A
//   signal that was ignored when Rivek started (nohup, a background job)
//   stays ignored.
// - The session manager's logout request (commitDataRequest) saves the
//   settings at once; the close that ends the session saves again only
//   what changed since. Asked for its state, Rivek names its working
//   folder, so that a restored session starts it where its files are.
// - An event loop that ends without the window having closed runs the
//   closing steps as it ends (aboutToQuit).
// - When the display goes away, Qt's X11 plugin ends the process itself
//   (exit(1), Qt 6.4): an exit handler then saves the settings.
// SIGPIPE is ignored, so that a write to a connection that has gone (the
// display's) fails where it is made instead of ending Rivek unsaved.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace rivek {

class TForm1;

class SessionEnd : public QObject {
    Q_OBJECT

public:
    // One at a time, made on the event thread after the window's Attach()
    // and gone before the window.
    explicit SessionEnd(TForm1& window);
    ~SessionEnd() override;
    SessionEnd(const SessionEnd&) = delete;
    SessionEnd& operator=(const SessionEnd&) = delete;

private:
    void SignalArrived();
    void RestoreSignals();
    static void AtExit();

    TForm1& window_;
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[4] = {};  // SIGTERM, SIGHUP, SIGINT, SIGPIPE
    bool signalsHandled_ = false;  // SIGTERM, SIGHUP and SIGINT come through the pipe
};

}  // namespace rivek
