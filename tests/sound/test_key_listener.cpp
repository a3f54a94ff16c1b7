// SPDX-License-Identifier: GPL-3.0-or-later
// A key heard in sound: a keyed tone played by the program's sound service
// into a private PulseAudio server's null sink, and read back from the
// sink's monitor as the source, decoded to the text keyed; the server's
// sources listed; no server, then one.
#include "sound/pulse_key_listener.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "decoding/decoder.h"
#include "decoding/decoding_table.h"
#include "morse/code_table.h"
#include "morse/timing.h"
#include "platform/monotonic_clock.h"
#include "sound/pulse_sound_service.h"
#include "support/sound_server.h"
#include "tone/keying_plan.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::End;
using testing::kStuck;
using testing::WaitFor;

const testing::PrivateRuntime* gRuntime = nullptr;



std::string Monitor() { return std::string(testing::kNullSink) + ".monitor"; }

class KeyListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::OnPath("pulseaudio")) GTEST_SKIP() << "pulseaudio is not installed (scripts/deps test)";
    }
    void TearDown() override { End(server_, SIGTERM); }
    void StartServer() {
        server_ = testing::SpawnSoundServer(*gRuntime);
        ASSERT_GT(server_, 0);
        ASSERT_TRUE(testing::WaitForSocket(gRuntime->Socket())) << "the sound server did not start";
    }
    pid_t server_ = -1;
};

// The image of `text` keyed at `speedParis` and `pitchHz`, words with word
// gaps; its lead-in gap [ms] in `leadInMs`.
WaveStream Keyed(std::string_view text, std::int32_t speedParis, std::int32_t pitchHz, double& leadInMs) {
    CodeTable table;
    ResetCodeTable(table);
    TimingList list;
    BuildTiming(list, table, text, TimingOptions{true});
    const KeyingPlan plan = PlanKeying(list, pitchHz, speedParis, WaveOptions{});
    leadInMs = PlanDurationsMs(plan).front();
    WaveStream image;
    BuildWave(image, plan, pitchHz, WaveOptions{}, 0);
    return image;
}

TEST_F(KeyListenerTest, AKeyedToneInTheMonitorIsReadBackAtItsMoments) {
    StartServer();
    PulseSoundService sound;
    PulseKeyListener listener({Monitor(), 0, 11025});
    ASSERT_TRUE(WaitFor([&] { return sound.Ready() && listener.Listening(); }, kStuck));
    // The detector learns the quiet level from the first sound it reads.
    std::this_thread::sleep_for(300ms);

    struct Case {
        const char* name;
        std::string text;
        std::int32_t speedParis;
        std::int32_t pitchHz;
    };
    const Case cases[] = {
        {"20 wpm at 700 Hz", "PARIS CQ", 100, 700},
        {"30 wpm at 1000 Hz, pitch kept from before", "DE JA1ABC K", 150, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double leadInMs = 0;
        const WaveStream image = Keyed(c.text, c.speedParis, c.pitchHz, leadInMs);
        listener.TakeElements();
        sound.Play(image);
        const auto lengthMs = static_cast<std::int64_t>((image.size() - 44) / 2 * 1000 / 11025);
        ASSERT_TRUE(WaitFor([&] { return sound.HeardFromUs().has_value(); }, kStuck));
        const std::int64_t heardUs = *sound.HeardFromUs();
        // All of it heard, and a second of quiet after it.
        ASSERT_TRUE(WaitFor([&] { return listener.QuietUntilUs() > heardUs + (lengthMs + 1000) * 1000; }, kStuck));
        const std::vector<KeyedElement> elements = listener.TakeElements();
        ASSERT_FALSE(elements.empty());

        Decoder decoder(FullDecodingTable(CodeScript::Latin), DecoderSettings{static_cast<double>(c.speedParis)});
        for (const KeyedElement& element : elements) {
            decoder.Press(static_cast<double>(element.KeyedStartUs - heardUs) / 1000);
            decoder.Release(static_cast<double>(element.KeyedStartUs + element.KeyedLengthUs - heardUs) / 1000);
        }
        decoder.Finish();
        std::string read = TextOf(decoder.Take());
        while (!read.empty() && read.back() == ' ') read.pop_back();
        EXPECT_EQ(read, c.text);
        // The first tone where the sound service says the image began to
        // sound, and its lead-in: both clocks are the server's word.
        EXPECT_NEAR(static_cast<double>(elements.front().KeyedStartUs - heardUs) / 1000, leadInMs, 30);
        sound.Stop();
    }
    EXPECT_GT(listener.PitchHz(), 650);
    EXPECT_LT(listener.PitchHz(), 750);
}

TEST_F(KeyListenerTest, TheServersSourcesAreListedWithTheMonitor) {
    EXPECT_TRUE(ListSoundSources(300).empty()) << "no server: nothing, within the limit";
    StartServer();
    std::vector<SoundSourceInfo> sources;
    ASSERT_TRUE(WaitFor([&] { return !(sources = ListSoundSources(1000)).empty(); }, kStuck));
    const auto monitor = std::find_if(sources.begin(), sources.end(),
                                      [](const SoundSourceInfo& source) { return source.Name == Monitor(); });
    ASSERT_NE(monitor, sources.end());
    EXPECT_TRUE(monitor->Monitor);
    EXPECT_FALSE(monitor->Description.empty());
}

TEST_F(KeyListenerTest, ListensOnceAServerComesAndLetsGoAtOnce) {
    auto before = Clock::now();
    {
        PulseKeyListener waiting({Monitor(), 0, 11025});
        std::this_thread::sleep_for(300ms);
        EXPECT_FALSE(waiting.Listening());
        before = Clock::now();
    }
    EXPECT_LT(Clock::now() - before, 1s) << "let go at once while it waits for a server";
    PulseKeyListener listener({Monitor(), 0, 11025});
    StartServer();
    EXPECT_TRUE(WaitFor([&] { return listener.Listening(); }, kStuck)) << "tried again and found the server";
    End(server_, SIGTERM);
    EXPECT_TRUE(WaitFor([&] { return !listener.Listening(); }, kStuck)) << "the server gone";
    StartServer();
    EXPECT_TRUE(WaitFor([&] { return listener.Listening(); }, kStuck)) << "and back";
    before = Clock::now();
    {
        const PulseKeyListener other({"no_such_source", 0, 11025});
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_LT(Clock::now() - before, 2s) << "a source that is not there holds nothing up";
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A private runtime folder for this process's server, chosen before
    // any sound client starts.
    const rivek::testing::PrivateRuntime runtime;
    rivek::gRuntime = &runtime;
    return RUN_ALL_TESTS();
}
