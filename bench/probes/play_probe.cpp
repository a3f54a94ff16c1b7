// SPDX-License-Identifier: GPL-3.0-or-later
// play_probe: the part of Enter-to-sound that lies past Rivek's sound
// service: from Play() to the first tone sample at a PulseAudio sink's
// monitor, with no window and no drill. What is left of row 7 once this and
// Rivek's own work are taken away is the X server's and Qt's input path.
// Usage: play_probe WAV_FILE MONITOR_SOURCE TRIALS LEAD_IN_MS [HISTORY_FILE]
// Prints one time in milliseconds per trial (the lead-in subtracted).
// With HISTORY_FILE, every other trial does right after Play() what the
// window does after an Enter with the history on: it hands a trial to a
// history kept in that file and asks for the Koch standing from a thread of
// its own; each time is then prefixed "recorded " or "alone ", so that one
// run compares the two on the same server at the same moments.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>
#include <vector>

#include "sound/pulse_sound_service.h"
#include "storage/sqlite_history_store.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

void Drain(int fd, std::chrono::milliseconds duration) {
    char buffer[4096];
    const auto until = Clock::now() + duration;
    while (Clock::now() < until) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 5) > 0 && read(fd, buffer, sizeof buffer) <= 0) return;
    }
}

// What the window hands the history after an Enter: a scored group of five
// from the Koch pool, with its outcomes; the Koch standing is asked at once.
constexpr const char* kLesson = "groups:KMRSUAPTLOWI.NJEF0Y,VG5/Q9ZH38B?427C1D6X";

std::thread RecordTrial(rivek::SqliteHistoryStore& history, std::int64_t drill) {
    rivek::TrialRecord trial;
    trial.WhenMs = rivek::UnixMillisecondsNow();
    trial.Day = rivek::LocalDay(trial.WhenMs);
    trial.DrillId = drill;
    trial.Material = kLesson;
    trial.PitchHz = 800;
    trial.SpeedCpm = 300;
    trial.GroupLength = 5;
    trial.Sent = "KMRSU";
    trial.Answer = "KMRSA";
    trial.Outcomes.resize(5);
    trial.WrongCount = 1;
    history.Record(std::move(trial));
    return std::thread([&history] { (void)history.Koch(kLesson); });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: play_probe WAV_FILE MONITOR_SOURCE TRIALS LEAD_IN_MS [HISTORY_FILE]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const int trials = std::atoi(argv[3]);
    const double leadInMs = std::atof(argv[4]);

    std::unique_ptr<rivek::SqliteHistoryStore> history;
    std::int64_t drill = 0;
    if (argc == 6) {
        history = std::make_unique<rivek::SqliteHistoryStore>(argv[5]);
        drill = history->BeginDrill();
    }
    rivek::PulseSoundService sound;
    for (int i = 0; i < 200 && !sound.Ready(); ++i) std::this_thread::sleep_for(10ms);

    int pipeFds[2];
    if (pipe(pipeFds) != 0) return 1;
    const pid_t recorder = fork();
    if (recorder == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        close(pipeFds[1]);
        execlp("parec", "parec", "-d", argv[2], "--raw", "--format=s16le", "--rate=11025", "--channels=1",
               "--latency-msec=2", "--process-time-msec=1", nullptr);
        _exit(127);
    }
    close(pipeFds[1]);
    Drain(pipeFds[0], 500ms);
    for (int trial = 0; trial < trials; ++trial) {
        sound.Stop();
        Drain(pipeFds[0], 400ms);
        const auto sent = Clock::now();
        sound.PlayWaveImage(image);
        const bool record = history && trial % 2 == 1;
        std::thread query;
        if (record) query = RecordTrial(*history, drill);
        const char* label = !history ? "" : record ? "recorded " : "alone ";
        bool heard = false;
        std::int16_t samples[512];
        while (!heard && Clock::now() - sent < 5s) {
            pollfd pfd{pipeFds[0], POLLIN, 0};
            if (poll(&pfd, 1, 100) <= 0) continue;
            const ssize_t got = read(pipeFds[0], samples, sizeof samples);
            if (got <= 0) break;
            const auto now = Clock::now();
            for (ssize_t i = 0; i < got / 2 && !heard; ++i) {
                if (samples[i] > 8000 || samples[i] < -8000) {
                    const double ms = std::chrono::duration<double, std::milli>(now - sent).count();
                    std::printf("%s%.2f\n", label, ms - leadInMs);
                    heard = true;
                }
            }
        }
        if (query.joinable()) query.join();
        if (!heard) std::printf("%stimeout\n", label);
        std::fflush(stdout);
    }
    kill(recorder, SIGTERM);
    close(pipeFds[0]);
    waitpid(recorder, nullptr, 0);
    return 0;
}
