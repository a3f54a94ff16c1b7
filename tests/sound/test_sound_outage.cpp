// SPDX-License-Identifier: GPL-3.0-or-later
// A sound server that dies and comes back again and again during a drill,
// at moments of every kind: in the middle of a group, between groups, right
// after Enter while the service changes streams, and while the service is
// still connecting to a server that has only just started. Every trial must
// return at once and be scored, and the sound must come back within a
// second of every restart, without a restart of Rivek.
#include "sound/pulse_sound_service.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

#include "drill/trial_controller.h"
#include "fakes/call_log.h"
#include "fakes/fake_window.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::End;

const testing::PrivateRuntime* gRuntime = nullptr;

// Where in the drill the server is killed.
enum class Moment { MidGroup, BetweenGroups, RightAfterEnter, WhileConnecting };

const char* NameOf(Moment moment) {
    switch (moment) {
        case Moment::MidGroup: return "in the middle of a group";
        case Moment::BetweenGroups: return "between groups";
        case Moment::RightAfterEnter: return "right after Enter";
        case Moment::WhileConnecting: return "while connecting";
    }
    return "";
}

TEST(SoundOutageTest, TwentyRestartsAtRandomMomentsLoseNoTrialAndNoSound) {
    if (!testing::OnPath("pulseaudio") || !testing::OnPath("parec")) {
        GTEST_SKIP() << "pulseaudio is not installed (scripts/deps test installs it)";
    }
    testing::TempWorkingDir dir;
    testing::TempWorkingDir::WriteFile(kCharSetFileName, "0");
    testing::CallLog log;
    testing::FakeWindow window(log);
    // Long groups: fifteen zeros at speed 100, some 20 seconds of sound,
    // with no gap longer than 180 ms, so a group is always sounding.
    // Short ones: one zero at speed 300, half a second.
    auto longGroups = [&] {
        window.SpinText(Setting::GroupLength) = "15";
        window.SpinText(Setting::Speed) = "100";
    };
    auto shortGroups = [&] {
        window.SpinText(Setting::GroupLength) = "1";
        window.SpinText(Setting::Speed) = "300";
    };
    longGroups();
    PulseSoundService sound;
    TrialController controller(window, sound);
    controller.FormCreate();

    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> intoGroup(0, 1500);   // [ms] before a kill in a group
    std::uniform_int_distribution<int> afterEnter(0, 20);    // [ms] before a kill after Enter
    std::uniform_int_distribution<int> afterListen(0, 30);   // [ms] a new server lives
    std::uniform_int_distribution<int> away(0, 1000);        // [ms] without a server
    SCOPED_TRACE("seed " + std::to_string(seed));

    int trials = 0;
    Clock::duration slowest{};
    auto enter = [&] {
        window.TypeAnswer(controller.SentText());
        char key = kEnterKey;
        const testing::CallTime time = testing::TimeCall([&] { controller.Edit1Keypress(key); });
        slowest = std::max(slowest, time.took);
        EXPECT_TRUE(time.WithoutWaiting(50ms))
            << "trial " << trials + 1 << " took " << time.Milliseconds() << " ms and waited " << time.waits
            << " times";
        EXPECT_EQ(controller.Counters().TrialNo, ++trials);
    };
    auto startServer = [&] {
        const pid_t server = testing::SpawnSoundServer(*gRuntime);
        EXPECT_TRUE(testing::WaitForSocket(gRuntime->Socket())) << "the sound server did not start";
        return server;
    };

    pid_t server = startServer();
    for (int round = 1; round <= 20; ++round) {
        const auto moment = static_cast<Moment>(round % 4);
        SCOPED_TRACE("restart " + std::to_string(round) + ", " + NameOf(moment));
        switch (moment) {
            case Moment::MidGroup:
            case Moment::WhileConnecting:
                enter();
                std::this_thread::sleep_for(std::chrono::milliseconds(intoGroup(random)));
                break;
            case Moment::BetweenGroups:
                shortGroups();
                enter();
                std::this_thread::sleep_for(std::chrono::milliseconds(
                    (controller.Wave().size() - 44) / 2 * 1000 / 11025 + 200));
                longGroups();
                break;
            case Moment::RightAfterEnter:
                enter();
                std::this_thread::sleep_for(std::chrono::milliseconds(afterEnter(random)));
                break;
        }
        End(server, SIGKILL);
        enter();  // a long group, sent while there is no server
        std::this_thread::sleep_for(std::chrono::milliseconds(away(random)));

        server = startServer();
        if (moment == Moment::WhileConnecting) {
            // Killed again while the service connects or makes its streams.
            std::this_thread::sleep_for(std::chrono::milliseconds(afterListen(random)));
            End(server, SIGKILL);
            server = startServer();
        }
        const auto serverUp = Clock::now();
        // The group sent during the outage is still sounding by its time:
        // it must be heard again within a second.
        const auto recording = gRuntime->Path() / ("round" + std::to_string(round) + ".raw");
        pid_t recorder = testing::SpawnRecorder(recording);
        const auto heard = testing::WaitForTone(recording, serverUp + 1s);
        End(recorder, SIGINT);
        EXPECT_TRUE(heard.has_value()) << "no sound within 1 s of the restart";
        if (heard) {
            RecordProperty("resumed_ms_" + std::to_string(round),
                           static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                *heard - serverUp)
                                                .count()));
        }
    }
    enter();
    RecordProperty("slowest_trial_us",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(slowest).count()));
    EXPECT_EQ(controller.Counters().WrongTotal + controller.Counters().MissingTotal, 0);
    controller.FormClose();
    End(server, SIGTERM);
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Our own server's runtime folder, chosen before the sound service
    // starts.
    const rivek::testing::PrivateRuntime runtime;
    rivek::gRuntime = &runtime;
    return RUN_ALL_TESTS();
}
