// SPDX-License-Identifier: GPL-3.0-or-later
// How true the recognition times are, end to end: Single Characters
// through the real window on an X server of its own (Xvfb), each character
// sounding through the program's sound service into a PulseAudio null sink
// of our own, the trials recorded in a real SQLite history in the test's
// own data folder. A thread of the test reads the sink's monitor as it
// plays and finds when each character's sound really ended (its last
// sample that is not silence), on the monotonic clock; then it presses the
// answering key through the X server at a known delay after that end, 100
// to 1500 ms, with the XTEST request that xdotool's "key" sends, made here
// directly so that the moment it leaves is known to the microsecond (a
// spawned xdotool's start-up would blur it). The time the history holds
// for each character must be that delay. The bound here is generous
// (50 ms), so that a slow machine cannot fail the test; the figures it
// prints (the median and the 95th percentile of the absolute error) are
// those docs/performance.md gives, from a longer run that scripts/measure
// makes: RIVEK_RECOGNITION_KEYS=N sets the number of keys (8 here).
//
// Qt connects to its display once per process, so the display and the
// sound server are both started in main() before the application object,
// and ended by their pid after it has gone.
#include <pulse/error.h>
#include <pulse/simple.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/monotonic_clock.h"
#include "practice_test.h"
#include "sound/pulse_sound_service.h"
#include "storage/history_path.h"
#include "storage/sqlite_history_store.h"
#include "support/sound_server.h"
#include "window/practice/material_menu.h"
#include "window/xvfb_test.h"

// Xlib's macros (Status, None, KeyPress...) clash with Qt's names: after
// every Qt header.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The display and the sound server, started in main().
const testing::XvfbWithSound* gX = nullptr;

// The null sink's monitor, read as it plays, in blocks of a few
// milliseconds. A null sink takes its streams' samples a block at a time
// and hands each block to its monitor at once, then waits for the block's
// time to pass: the block is as long as the shortest latency any stream on
// the sink or its monitor asks for. This reader asks for one of its own
// blocks (2.9 ms, through pa_simple's ADJUST_LATENCY), so that what the
// monitor hears is within a block of what the sink plays. Each block read
// ends `latency` before the moment it is read (what still waits for us),
// so every sample gets its moment on the monotonic clock.
class Monitor {
public:
    Monitor() {
        const pa_sample_spec format{PA_SAMPLE_S16LE, static_cast<std::uint32_t>(testing::kRecordingRate), 1};
        pa_buffer_attr attr{};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.fragsize = kBlock * 2;
        const std::string source = std::string(testing::kNullSink) + ".monitor";
        int error = 0;
        stream_ = pa_simple_new(nullptr, "rivek-recognition-test", PA_STREAM_RECORD, source.c_str(), "timing",
                                &format, nullptr, &attr, &error);
        if (stream_ == nullptr) problem_ = pa_strerror(error);
    }
    ~Monitor() {
        if (stream_ != nullptr) pa_simple_free(stream_);
    }
    Monitor(const Monitor&) = delete;
    Monitor& operator=(const Monitor&) = delete;
    const std::string& Problem() const { return problem_; }

    // The moment [us] the next tone's last sample that is not silence
    // ended, once 40 ms of silence follow it; none by `deadlineUs`.
    std::optional<std::int64_t> NextToneEnd(std::int64_t deadlineUs) {
        std::int16_t block[kBlock];
        bool sounding = false;
        std::int64_t lastLoudEndUs = 0;
        while (MonotonicMicroseconds() < deadlineUs) {
            int error = 0;
            if (pa_simple_read(stream_, block, sizeof block, &error) < 0) return std::nullopt;
            const std::int64_t readUs = MonotonicMicroseconds();
            const pa_usec_t latency = pa_simple_get_latency(stream_, &error);
            // The moment the block's last sample ended.
            const std::int64_t blockEndUs = readUs - static_cast<std::int64_t>(latency);
            for (int k = 0; k < kBlock; ++k) {
                const std::int64_t sampleEndUs =
                    blockEndUs - static_cast<std::int64_t>(kBlock - 1 - k) * 1'000'000 / testing::kRecordingRate;
                if (block[k] != 0) {
                    sounding = true;
                    lastLoudEndUs = sampleEndUs;
                } else if (sounding && sampleEndUs - lastLoudEndUs > 40'000) {
                    return lastLoudEndUs;
                }
            }
        }
        return std::nullopt;
    }

private:
    static constexpr int kBlock = 32;  // [samples] 2.9 ms
    pa_simple* stream_ = nullptr;
    std::string problem_;
};

// A key pressed and released through the X server, as xdotool's "key"
// does it: two XTEST requests, stamped by the server as it takes them.
class Keyboard {
public:
    Keyboard() : display_(XOpenDisplay(nullptr)) {}
    ~Keyboard() {
        if (display_ != nullptr) XCloseDisplay(display_);
    }
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;
    bool Open() const { return display_ != nullptr; }
    // Presses and releases `key`; returns the moment [us] the press left
    // for the server.
    std::int64_t Type(KeySym key) {
        const KeyCode code = XKeysymToKeycode(display_, key);
        XTestFakeKeyEvent(display_, code, True, CurrentTime);
        XFlush(display_);
        const std::int64_t pressedUs = MonotonicMicroseconds();
        XTestFakeKeyEvent(display_, code, False, CurrentTime);
        XFlush(display_);
        return pressedUs;
    }

private:
    Display* display_;
};

double Percentile(std::vector<double> values, double share) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(values.size())));
    return values[std::min(std::max<std::size_t>(at, 1) - 1, values.size() - 1)];
}

TEST(RecognitionOnX, TimesMatchKeysPressedAtKnownDelaysAfterTheHeardEnds) {
    if (!gX->Missing().empty()) GTEST_SKIP() << "not installed: " << gX->Missing();
    ASSERT_TRUE(gX->StartFailure().empty()) << gX->StartFailure();
    testing::TempWorkingDir dir;
    testing::TempWorkingDir::WriteFile(kCharSetFileName, "E");
    testing::TempWorkingDir::WriteFile(kSettingsFileName, "800\r\n100\r\n5\r\n");
    Monitor monitor;
    ASSERT_TRUE(monitor.Problem().empty()) << monitor.Problem();
    Keyboard keyboard;
    ASSERT_TRUE(keyboard.Open());

    int keys = 8;
    if (const char* asked = std::getenv("RIVEK_RECOGNITION_KEYS")) keys = std::clamp(std::atoi(asked), 2, 1000);
    // Spread evenly over 100 to 1500 ms, the long and the short in turn
    // (100, 1500, 300, 1300...), so that a drift over the run would not
    // pass for an error that grows with the delay.
    std::vector<std::int64_t> delaysMs;
    for (int k = 0; k < keys; ++k) {
        const int step = k % 2 == 0 ? k / 2 : keys - 1 - k / 2;
        delaysMs.push_back(100 + (step * 1400) / (keys - 1));
    }
    // When each key was pressed after its character's end [us], or none
    // when the monitor heard no end.
    std::vector<std::optional<std::int64_t>> pressedAfterUs(static_cast<std::size_t>(keys));

    const fs::path historyFile = DefaultHistoryPath();
    {
        SqliteHistoryStore store(historyFile);
        PulseSoundService sound;
        testing::PracticeRig rig(store, sound);
        rig.Practice().Material().KindItem("single")->trigger();
        rig.Practice().Material().WaitUntilMade();
        // A second between an answer and the next character: time for the
        // monitor to find the end before the next one sounds.
        rig.Find<QAction>("Pause1000")->trigger();
        ASSERT_EQ(testing::RunToolPumping({"xdotool", "windowfocus", "--sync", std::to_string(rig.Form().winId())},
                                          gX->Folder()),
                  0);

        std::atomic<bool> stop{false};
        std::thread presser([&] {
            for (int k = 0; k < keys && !stop; ++k) {
                const std::optional<std::int64_t> endUs = monitor.NextToneEnd(MonotonicMicroseconds() + 10'000'000);
                if (!endUs) return;
                const std::int64_t atUs = *endUs + delaysMs[static_cast<std::size_t>(k)] * 1000;
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::max<std::int64_t>(atUs - MonotonicMicroseconds(), 0)));
                pressedAfterUs[static_cast<std::size_t>(k)] = keyboard.Type(XK_e) - *endUs;
            }
        });
        rig.Enter();  // the first character
        const bool all = testing::PumpUntil([&] { return rig.Controller().Counters().TrialNo > keys; },
                                            std::chrono::seconds(4 * keys + 20));
        stop = true;
        presser.join();
        ASSERT_TRUE(all) << rig.Controller().Counters().TrialNo - 1 << " of " << keys << " characters answered";
        store.Stop();
    }

    // What the history file holds, read afresh.
    SqliteHistoryStore reread(historyFile);
    const std::vector<TrialRecord> trials = reread.LatestTrials(keys);  // oldest first, as pressed
    ASSERT_EQ(trials.size(), static_cast<std::size_t>(keys));
    std::vector<double> errorsMs;
    std::vector<double> signedMs;
    for (int k = 0; k < keys; ++k) {
        SCOPED_TRACE("key " + std::to_string(k) + ", " + std::to_string(delaysMs[static_cast<std::size_t>(k)]) +
                     " ms after the end");
        const TrialRecord& trial = trials[static_cast<std::size_t>(k)];
        EXPECT_EQ(trial.Answer, "e");  // as typed
        ASSERT_TRUE(pressedAfterUs[static_cast<std::size_t>(k)].has_value()) << "the monitor heard no end";
        ASSERT_EQ(trial.Recognition.size(), 1u) << "the character was not timed";
        const double pressedMs = static_cast<double>(*pressedAfterUs[static_cast<std::size_t>(k)]) / 1000.0;
        const double error = trial.Recognition.front().RecognitionMs - pressedMs;
        EXPECT_LE(std::abs(error), 50.0) << "pressed " << pressedMs << " ms after the end, recorded "
                                          << trial.Recognition.front().RecognitionMs << " ms";
        errorsMs.push_back(std::abs(error));
        signedMs.push_back(error);
    }
    std::printf("recognition time, recorded less pressed, over %d keys: median |error| %.2f ms, "
                "95th percentile %.2f ms, largest %.2f ms; median signed %.2f ms\n",
                keys, Percentile(errorsMs, 0.5), Percentile(errorsMs, 0.95), Percentile(errorsMs, 1.0),
                Percentile(signedMs, 0.5));
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rivek::testing::XvfbWithSound x({"Xvfb", "xdotool", "pulseaudio"});
    rivek::gX = &x;
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
