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
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "support/sound_server.h"

namespace rivek::testing {

// kStuck (support/sound_server.h) bounds each step here too: a key through
// the X server, a window shown, a sound heard. On a machine loaded many
// times over its cores an X tool's start alone can take seconds, and a
// step that is only slow must not fail, while one that never comes still
// does.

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

// A display and a sound server of a test program's own, in a private
// runtime folder (PrivateRuntime) with home, configuration and data folders
// inside. Qt connects to its display once per process: so main() makes
// this before the QApplication, and it ends the server and the display, by
// their pids, after the application has gone. Nothing is started when one
// of `programs` is missing (Missing() names them: the tests skip); when the
// display or the server does not start, StartFailure() says which (the
// tests fail). Either way QT_QPA_PLATFORM is set, to xcb on our display or
// else offscreen, as Qt still needs a platform.
class XvfbWithSound {
public:
    // Starting may take long on a loaded machine; these are only liveness
    // limits, and each wait ends as soon as the thing waited for is there.
    static constexpr std::chrono::seconds kStartLimit{60};

    explicit XvfbWithSound(std::initializer_list<const char*> programs, const std::string& screen = "1024x768x24") {
        ::setenv("XDG_CONFIG_HOME", (runtime_.Path() / "home" / ".config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (runtime_.Path() / "home" / ".local" / "share").c_str(), 1);
        for (const char* program : programs) {
            if (OnPath(program)) continue;
            missing_ += missing_.empty() ? "" : ", ";
            missing_ += program;
        }
        if (missing_.empty()) Start(screen);
        ::setenv("QT_QPA_PLATFORM", Running() ? "xcb" : "offscreen", 1);
    }
    ~XvfbWithSound() {
        End(server_, SIGTERM);
        End(display_, SIGTERM);
    }
    XvfbWithSound(const XvfbWithSound&) = delete;
    XvfbWithSound& operator=(const XvfbWithSound&) = delete;

    const std::string& Missing() const { return missing_; }
    const std::string& StartFailure() const { return startFailure_; }
    bool Running() const { return missing_.empty() && startFailure_.empty(); }
    // The private runtime folder: the server's socket, the processes' logs
    // and whatever else a test keeps there.
    const std::filesystem::path& Folder() const { return runtime_.Path(); }

private:
    void Start(const std::string& screen) {
        using namespace std::chrono_literals;
        // Xvfb takes a free display number and writes it, with a line end,
        // to the descriptor named: here its output file.
        const std::filesystem::path displayFile = runtime_.Path() / "display";
        display_ = Spawn({"Xvfb", "-displayfd", "1", "-screen", "0", screen, "-dpi", "96", "-nolisten", "tcp"},
                         displayFile);
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + kStartLimit;
        while (number.find('\n') == std::string::npos) {
            const bool ended = ::waitpid(display_, nullptr, WNOHANG) == display_;
            if (ended) display_ = -1;
            if (ended || std::chrono::steady_clock::now() > deadline) {
                startFailure_ = "Xvfb did not start (" + displayFile.string() + ".log)";
                return;
            }
            std::this_thread::sleep_for(10ms);
            std::ifstream in(displayFile);
            number.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        number.resize(number.find('\n'));
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        server_ = SpawnSoundServer(runtime_);
        if (!WaitForSocket(runtime_.Socket(), kStartLimit)) {
            startFailure_ = "the sound server did not start (" + (runtime_.Path() / "server.out.log").string() + ")";
        }
    }

    PrivateRuntime runtime_;
    pid_t display_ = -1;
    pid_t server_ = -1;
    std::string missing_;
    std::string startFailure_;
};

}  // namespace rivek::testing
