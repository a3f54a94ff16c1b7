// SPDX-License-Identifier: GPL-3.0-or-later
// For the tests that drive the real window on an X server of their own:
// the event loop run while waiting, and X tools (xdotool, xclip) run to
// their end meanwhile, so that the window can answer what they wait for.
#pragma once

#include <signal.h>
#include <sys/wait.h>

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/sound_server.h"

namespace rivek::testing {

// Runs the event loop for a while: the window answers its X events and the
// sound goes on meanwhile.
inline void Pump(std::chrono::milliseconds duration) {
    QEventLoop loop;
    QTimer::singleShot(duration, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds or `timeout` passes; tells which.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        Pump(std::chrono::milliseconds(10));
    }
    return true;
}

// Runs a tool to its end (at most 30 seconds) with the event loop running,
// its output into a file of its own in `logFolder`. Returns its exit
// status, or -1 when it did not end normally.
inline int RunToolPumping(const std::vector<std::string>& args, const std::filesystem::path& logFolder) {
    static int runs = 0;
    pid_t pid = Spawn(args, logFolder / ("tool" + std::to_string(++runs) + ".out"));
    int status = 0;
    const bool ended = PumpUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(30));
    if (!ended) {
        End(pid, SIGKILL);
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace rivek::testing
