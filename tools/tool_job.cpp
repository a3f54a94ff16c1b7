// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/tool_job.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "tools/tool_common.h"

namespace rivek::tool {
namespace {

// SIGINT, SIGTERM and SIGHUP while a job runs: blocked in this thread and
// in the job's, which starts after this and inherits the mask, and read
// from a signalfd by the thread that waits for the job, which then asks
// the job to stop. SIGPIPE (a reader of standard output gone) is noted on
// the thread that wrote, whose write then fails. Undone when it goes.
volatile std::sig_atomic_t gPipeSignal = 0;

extern "C" void NotePipeSignal(int signal) { gPipeSignal = signal; }

class StopSignals {
public:
    StopSignals() {
        sigemptyset(&set_);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set_, signal);
        ::pthread_sigmask(SIG_BLOCK, &set_, &previousMask_);
        fd_ = ::signalfd(-1, &set_, SFD_CLOEXEC | SFD_NONBLOCK);
        struct sigaction pipe {};
        pipe.sa_handler = NotePipeSignal;
        sigemptyset(&pipe.sa_mask);
        ::sigaction(SIGPIPE, &pipe, &previousPipe_);
    }
    ~StopSignals() {
        if (fd_ >= 0) ::close(fd_);
        ::sigaction(SIGPIPE, &previousPipe_, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    int Descriptor() const { return fd_; }
    // The stop signal that came, or 0.
    int Take() const {
        signalfd_siginfo info{};
        if (::read(fd_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return 0;
        return static_cast<int>(info.ssi_signo);
    }

private:
    sigset_t set_{};
    sigset_t previousMask_{};
    struct sigaction previousPipe_ {};
    int fd_ = -1;
};

// Ends the tool by `signal`, as it would have ended without the handling
// above.
[[noreturn]] void EndBySignal(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::_Exit(kExitFailure);  // not reached: the signal ends the process
}

// Shows the share written, on a terminal only.
class ProgressLine {
public:
    ProgressLine(std::string_view command, std::string label)
        : command_(command), label_(std::move(label)), shown_(::isatty(STDERR_FILENO) == 1) {}
    void Show(const JobProgress& progress) {
        if (!shown_ || progress.Total <= 0) return;
        const auto percent = static_cast<int>(progress.Share(100));
        if (percent == lastPercent_) return;
        lastPercent_ = percent;
        std::cerr << "\rrivek-tool " << command_ << ": " << label_ << ' ' << percent << " %" << std::flush;
    }
    ~ProgressLine() {
        if (shown_ && lastPercent_ >= 0) std::cerr << '\n';
    }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

private:
    std::string_view command_;
    std::string label_;
    bool shown_;
    int lastPercent_ = -1;
};

// How often the progress line is brought up to date [ms].
constexpr int kProgressIntervalMs = 100;
// How long a stopped job may take to end before the signal ends the tool
// all the same: a write to a pipe whose reader holds still cannot be
// broken off [ms]. Nothing of a new file is left then but on a file system
// without unnamed files.
constexpr int kStopGraceMs = 2000;

}  // namespace

std::optional<int> RunShowingProgress(std::string_view command, const std::string& label,
                                      const std::function<void(const JobControl&)>& body) {
    const StopSignals signals;  // before the job's thread starts
    const int ended = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (signals.Descriptor() < 0 || ended < 0) {
        PrintError(command, std::string("cannot watch for signals: ") + std::strerror(errno));
        if (ended >= 0) ::close(ended);
        return kExitFailure;
    }
    int stopSignal = 0;
    {
        BackgroundJob job;
        job.Start(body, [ended] {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t told = ::write(ended, &one, sizeof one);
        });
        ProgressLine progress(command, label);
        auto deadline = std::chrono::steady_clock::time_point::max();
        while (!job.Ended()) {
            pollfd wait[] = {{ended, POLLIN, 0}, {signals.Descriptor(), POLLIN, 0}};
            ::poll(wait, 2, kProgressIntervalMs);
            progress.Show(job.Latest());
            if (const int signal = signals.Take(); signal != 0 && stopSignal == 0) {
                stopSignal = signal;
                job.RequestStop();
                deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStopGraceMs);
            }
            if (std::chrono::steady_clock::now() > deadline) EndBySignal(stopSignal);
        }
        job.Join();
    }
    ::close(ended);
    if (stopSignal != 0) EndBySignal(stopSignal);
    if (gPipeSignal != 0) EndBySignal(SIGPIPE);
    return std::nullopt;
}

}  // namespace rivek::tool
