// SPDX-License-Identifier: GPL-3.0-or-later
// The sidetone through a private PulseAudio server with a null sink: keyed
// elements recorded from the sink's monitor (parec, at the sidetone's own
// rate) and measured there at half level; a server killed and started
// again while keying; the sidetone destroyed in the middle of an element.
#include "sound/pulse_sidetone.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "keying/element_timing.h"
#include "keying/sidetone.h"
#include "platform/monotonic_clock.h"
#include "support/sound_server.h"
#include "support/tone_edges.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::End;
using testing::kStuck;
using testing::WaitFor;

const testing::PrivateRuntime* gRuntime = nullptr;
int gRecordings = 0;



// Under ThreadSanitizer (scripts/sanitize), which runs the code many times
// slower, the sound thread cannot keep the stream's deadlines: the tests
// look for races there, and measure the tone only in a build at speed.
#if defined(__SANITIZE_THREAD__)
constexpr bool kMeasuresTheTone = false;
#else
constexpr bool kMeasuresTheTone = true;
#endif

// 750 Hz at 48000 Hz: 64 samples a period, so a level taken over one
// period is the tone's level with no ripple.
constexpr std::int32_t kPitchHz = 750;
constexpr std::size_t kPeriod = kSidetoneRateHz / kPitchHz;

KeySetup KeyedAt300(KeyerMode mode = KeyerMode::IambicB) {
    KeySetup setup;
    setup.Mode = mode;
    setup.SpeedParis = 300;  // a dot of 20 ms, 960 samples
    setup.FrequencyHz = kPitchHz;
    setup.RiseTimeMs = 4;
    return setup;
}

double SteepestStep(const KeySetup& setup) {
    return testing::SteepestStep({kSidetoneRateHz, setup.FrequencyHz, setup.VolumePercent, setup.RiseTimeMs});
}

std::vector<double> HalfLevelEdges(const std::vector<std::int16_t>& samples) {
    return testing::HalfLevelEdges(samples, kPeriod);
}

class SidetoneSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::OnPath("pulseaudio") || !testing::OnPath("parec")) {
            GTEST_SKIP() << "pulseaudio is not installed (scripts/deps test installs it)";
        }
    }
    void TearDown() override {
        End(recorder_, SIGINT);
        End(server_, SIGTERM);
    }

    void StartServer() {
        server_ = testing::SpawnSoundServer(*gRuntime);
        ASSERT_GT(server_, 0);
        ASSERT_TRUE(testing::WaitForSocket(gRuntime->Socket())) << "the sound server did not start";
    }
    void StartRecording() {
        recording_ = gRuntime->Path() / ("sidetone" + std::to_string(++gRecordings) + ".raw");
        recorder_ = testing::SpawnRecorder(recording_, kSidetoneRateHz);
        ASSERT_GT(recorder_, 0);
        ASSERT_TRUE(testing::WaitForSamples(recording_)) << "parec recorded nothing";
    }
    std::vector<std::int16_t> StopRecording() {
        End(recorder_, SIGINT);
        return testing::RecordedSamples(recording_);
    }
    static void Key(PulseSidetone& sidetone, KeyInput input, bool down) {
        sidetone.Key({input, down, MonotonicMicroseconds()});
    }
    // The elements the sidetone hands back, once `count` have come.
    static std::vector<KeyedElement> Elements(PulseSidetone& sidetone, std::size_t count) {
        std::vector<KeyedElement> elements;
        WaitFor(
            [&] {
                for (const KeyedElement& element : sidetone.TakeElements()) elements.push_back(element);
                return elements.size() >= count;
            },
            kStuck);
        return elements;
    }

    struct Heard {
        std::vector<KeyedElement> elements;
        std::vector<std::int16_t> samples;
    };
    // Records the monitor while `keying` keys, until `count` elements have
    // come back and a while after. A stream that runs dry, or a key change
    // whose samples reach the server after it has read past them (the
    // machine did not run the sound thread or the server in time), breaks
    // the tone: such an attempt is made again, up to three times in all.
    template <typename Keying>
    Heard KeyAndListen(PulseSidetone& sidetone, Keying keying, std::size_t count) {
        Heard heard;
        for (int attempt = 1; attempt <= 3; ++attempt) {
            const std::int64_t late = sidetone.Underruns() + sidetone.LateRewrites();
            StartRecording();
            keying();
            heard.elements = Elements(sidetone, count);
            std::this_thread::sleep_for(300ms);
            heard.samples = StopRecording();
            for (const KeyedElement& element : sidetone.TakeElements()) heard.elements.push_back(element);
            const std::int64_t lateNow = sidetone.Underruns() + sidetone.LateRewrites();
            if (lateNow == late) break;
            RecordProperty("late_in_attempt_" + std::to_string(attempt), static_cast<int>(lateNow - late));
        }
        return heard;
    }

    pid_t server_ = -1;
    pid_t recorder_ = -1;
    fs::path recording_;
};

// A squeeze at 300 characters a minute, the dah first: dah, dit, dah...
// each element and each space in the monitor as long as its samples, to
// a tenth of a millisecond, and the record saying the same.
TEST_F(SidetoneSoundTest, KeyerElementsAreHeardAtTheirLengths) {
    StartServer();
    const KeySetup setup = KeyedAt300(KeyerMode::IambicB);
    PulseSidetone sidetone(setup);
    ASSERT_TRUE(WaitFor([&] { return !sidetone.State().ToneAway; }, kStuck)) << "no stream with the server";
    const auto [elements, samples] = KeyAndListen(
        sidetone,
        [&] {
            Key(sidetone, KeyInput::Dah, true);
            std::this_thread::sleep_for(10ms);
            Key(sidetone, KeyInput::Dit, true);
            std::this_thread::sleep_for(400ms);
            Key(sidetone, KeyInput::Dah, false);
            Key(sidetone, KeyInput::Dit, false);
        },
        6);
    const ElementTiming timing = ComputeElementTiming(kSidetoneRateHz, setup.SpeedParis, setup.WeightPercent);

    RecordProperty("underruns", static_cast<int>(sidetone.Underruns()));
    RecordProperty("rewrites", static_cast<int>(sidetone.Rewrites()));
    if (const auto granted = sidetone.Granted()) {
        RecordProperty("granted_target_us", static_cast<int>(granted->TargetUs));
        RecordProperty("granted_request_us", static_cast<int>(granted->RequestUs));
        RecordProperty("sink_latency_us", static_cast<int>(granted->SinkLatencyUs));
    }
    ASSERT_GE(elements.size(), 6u);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        SCOPED_TRACE("element " + std::to_string(k));
        EXPECT_EQ(elements[k].Kind, k % 2 == 0 ? ElementKind::Dah : ElementKind::Dit);
        EXPECT_TRUE(elements[k].Heard);
        const std::int64_t samplesLong = k % 2 == 0 ? timing.DashSamples : timing.DotSamples;
        EXPECT_EQ(elements[k].SoundedLengthUs, MicrosecondsOfSamples(samplesLong, kSidetoneRateHz));
        EXPECT_EQ(elements[k].KeyedLengthUs, elements[k].SoundedLengthUs);
        // The run is placed anew every two seconds; each placing may move
        // it a little (the server's answer comes a block late or early).
        if (k > 0 && kMeasuresTheTone) {
            EXPECT_NEAR(static_cast<double>(elements[k].SoundedStartUs - elements[k - 1].SoundedStartUs),
                        static_cast<double>(MicrosecondsOfSamples(
                            (k % 2 == 0 ? timing.DotSamples : timing.DashSamples) + timing.SpaceSamples,
                            kSidetoneRateHz)),
                        1000.0);
        }
    }

    if (!kMeasuresTheTone) return;
    // The monitor: a stream that runs dry breaks an element, and says so.
    const std::vector<double> edges = HalfLevelEdges(samples);
    ASSERT_EQ(edges.size(), 2 * elements.size()) << sidetone.Underruns() << " underruns";
    for (std::size_t k = 1; k < edges.size(); ++k) {
        SCOPED_TRACE("edge " + std::to_string(k));
        const std::size_t element = (k - 1) / 2;
        const double nominal = k % 2 == 1 ? static_cast<double>(element % 2 == 0 ? timing.DashSamples
                                                                                  : timing.DotSamples)
                                          : static_cast<double>(timing.SpaceSamples);
        EXPECT_NEAR(edges[k] - edges[k - 1], nominal, 5.0) << "samples";
    }
    EXPECT_LE(testing::LargestStep(samples), SteepestStep(setup)) << "a click";
}

// When the keyer fell silent, as a reader of the keying learns it: not
// while a paddle is down or a change is not yet taken, nor while an
// element of the keyer's own is to come (Iambic B adds one after a
// squeeze let go); then from the last element's end, with every element
// handed over, and nothing after it.
TEST_F(SidetoneSoundTest, TheKeyerSaysWhenItFellSilent) {
    StartServer();
    PulseSidetone sidetone(KeyedAt300(KeyerMode::IambicB));
    ASSERT_TRUE(WaitFor([&] { return !sidetone.State().ToneAway; }, kStuck)) << "no stream with the server";
    std::vector<KeyedElement> elements;
    const auto take = [&] {
        for (const KeyedElement& element : sidetone.TakeElements()) elements.push_back(element);
    };
    // Dah, then dit squeezed, let go about the dit's space: a dah follows.
    Key(sidetone, KeyInput::Dah, true);
    EXPECT_FALSE(sidetone.QuietFromUs().has_value()) << "a change not yet taken";
    std::this_thread::sleep_for(10ms);
    Key(sidetone, KeyInput::Dit, true);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(sidetone.QuietFromUs().has_value()) << "paddles down";
    Key(sidetone, KeyInput::Dah, false);
    Key(sidetone, KeyInput::Dit, false);
    const std::int64_t letGoUs = MonotonicMicroseconds();
    EXPECT_FALSE(sidetone.QuietFromUs().has_value());
    std::optional<std::int64_t> quiet;
    ASSERT_TRUE(WaitFor([&] { return (quiet = sidetone.QuietFromUs()).has_value(); }, kStuck));
    const std::int64_t toldUs = MonotonicMicroseconds();
    take();
    ASSERT_GE(elements.size(), 3u) << "dah, dit and the dah the squeeze adds";
    const KeyedElement& last = elements.back();
    EXPECT_EQ(*quiet, last.KeyedStartUs + last.KeyedLengthUs) << "the last element's end";
    EXPECT_GT(*quiet, letGoUs) << "an element after the paddles";
    // Not told before that element was heard to its end (the server reads
    // a little ahead of what it plays).
    EXPECT_GE(toldUs, *quiet - 5000);
    std::this_thread::sleep_for(300ms);
    take();
    EXPECT_EQ(elements.back(), last) << "nothing after the silence";
    EXPECT_EQ(sidetone.QuietFromUs(), quiet);
}

// The caller is woken for the elements a batch at a time: a squeeze of
// a second and a half (some 25 elements at 300 a minute) wakes it a few
// times, each time with several; let go, the last batch comes with the
// keyer's silence, told at that very wake.
TEST_F(SidetoneSoundTest, TheCallerIsWokenForBatchesOfElements) {
    StartServer();
    PulseSidetone sidetone(KeyedAt300(KeyerMode::IambicB));
    ASSERT_GE(sidetone.NotifyFd(), 0);
    ASSERT_TRUE(WaitFor([&] { return !sidetone.State().ToneAway; }, kStuck)) << "no stream with the server";
    std::size_t elements = 0;
    int wakesWithElements = 0;
    bool quietAtLastWake = false;
    // Waits for the descriptor up to `untilUs`, taking what each wake brings.
    const auto watch = [&](std::int64_t untilUs) {
        for (std::int64_t nowUs = MonotonicMicroseconds(); nowUs < untilUs; nowUs = MonotonicMicroseconds()) {
            pollfd watched{sidetone.NotifyFd(), POLLIN, 0};
            if (::poll(&watched, 1, static_cast<int>((untilUs - nowUs) / 1000 + 1)) <= 0) continue;
            std::uint64_t count = 0;
            ASSERT_EQ(::read(sidetone.NotifyFd(), &count, sizeof count), static_cast<ssize_t>(sizeof count));
            const std::size_t taken = sidetone.TakeElements().size();
            if (taken == 0) continue;
            elements += taken;
            ++wakesWithElements;
            quietAtLastWake = sidetone.QuietFromUs().has_value();
        }
    };
    Key(sidetone, KeyInput::Dah, true);
    Key(sidetone, KeyInput::Dit, true);
    watch(MonotonicMicroseconds() + 1'500'000);
    Key(sidetone, KeyInput::Dit, false);
    Key(sidetone, KeyInput::Dah, false);
    watch(MonotonicMicroseconds() + 1'000'000);
    EXPECT_GE(elements, 20u);
    EXPECT_LE(wakesWithElements * 2, static_cast<int>(elements)) << "woken for single elements";
    EXPECT_TRUE(quietAtLastWake) << "the last batch came before the silence was known";
    EXPECT_TRUE(sidetone.TakeElements().empty()) << "elements left untold";
}

// A straight key: each element as long in the monitor as the record says
// it sounded, and keyed at the moments the changes carried.
TEST_F(SidetoneSoundTest, AStraightKeySoundsWhileItIsDown) {
    StartServer();
    const KeySetup setup = KeyedAt300(KeyerMode::Straight);
    PulseSidetone sidetone(setup);
    ASSERT_TRUE(WaitFor([&] { return !sidetone.State().ToneAway; }, kStuck)) << "no stream with the server";
    std::vector<std::int64_t> keyedLengthsUs;
    const auto [elements, samples] = KeyAndListen(
        sidetone,
        [&] {
            keyedLengthsUs.clear();
            for (const auto held : {60ms, 150ms, 35ms}) {
                const std::int64_t downUs = MonotonicMicroseconds();
                sidetone.Key({KeyInput::Straight, true, downUs});
                std::this_thread::sleep_for(held);
                const std::int64_t upUs = MonotonicMicroseconds();
                sidetone.Key({KeyInput::Straight, false, upUs});
                keyedLengthsUs.push_back(upUs - downUs);
                std::this_thread::sleep_for(100ms);
            }
        },
        3);
    ASSERT_EQ(elements.size(), 3u);
    for (std::size_t k = 0; k < elements.size(); ++k) {
        EXPECT_EQ(elements[k].Kind, ElementKind::Hand);
        EXPECT_EQ(elements[k].KeyedLengthUs, keyedLengthsUs[k]);
    }
    EXPECT_GE(sidetone.Rewrites(), 5) << "each key change after the first is written over the stream's buffer";
    if (!kMeasuresTheTone) return;
    const std::vector<double> edges = HalfLevelEdges(samples);
    ASSERT_EQ(edges.size(), 6u) << sidetone.Underruns() << " underruns";
    for (std::size_t k = 0; k < elements.size(); ++k) {
        SCOPED_TRACE("element " + std::to_string(k));
        const double heardUs = (edges[2 * k + 1] - edges[2 * k]) * 1e6 / kSidetoneRateHz;
        EXPECT_NEAR(heardUs, static_cast<double>(elements[k].SoundedLengthUs), 200.0);
        // Each placing of the run by the server's word may move it a
        // little (see above).
        if (k > 0) {
            const double apartUs = (edges[2 * k] - edges[2 * k - 2]) * 1e6 / kSidetoneRateHz;
            EXPECT_NEAR(apartUs, static_cast<double>(elements[k].SoundedStartUs - elements[k - 1].SoundedStartUs),
                        1000.0);
        }
    }
    RecordProperty("rewrites", static_cast<int>(sidetone.Rewrites()));
    RecordProperty("late_rewrites", static_cast<int>(sidetone.LateRewrites()));
    EXPECT_LE(testing::LargestStep(samples), SteepestStep(setup)) << "a click";
}

// The server killed with the key down: the key goes on without it, the
// state says the tone is away, and once the server is back the element
// still down is heard without a new press.
TEST_F(SidetoneSoundTest, TheServerGoneTheKeyWorksAndTheToneComesBack) {
    StartServer();
    PulseSidetone sidetone(KeyedAt300(KeyerMode::Straight));
    ASSERT_TRUE(WaitFor([&] { return !sidetone.State().ToneAway; }, kStuck));
    Key(sidetone, KeyInput::Straight, true);
    std::this_thread::sleep_for(100ms);
    End(server_, SIGKILL);
    ASSERT_TRUE(WaitFor([&] { return sidetone.State().ToneAway; }, kStuck)) << "the tone is not said away";
    Key(sidetone, KeyInput::Straight, false);
    std::vector<KeyedElement> elements = Elements(sidetone, 1);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_GE(elements[0].KeyedLengthUs, 100'000);
    EXPECT_TRUE(elements[0].Heard) << "its start was heard";
    EXPECT_LT(elements[0].SoundedLengthUs, elements[0].KeyedLengthUs) << "not its end";

    // Keyed while away: kept as keyed, not heard; an iambic element keeps
    // its length by the clock.
    sidetone.Configure(KeyedAt300(KeyerMode::IambicA));
    std::this_thread::sleep_for(20ms);
    Key(sidetone, KeyInput::Dah, true);
    Key(sidetone, KeyInput::Dah, false);
    elements = Elements(sidetone, 1);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_EQ(elements[0].Kind, ElementKind::Dah);
    EXPECT_FALSE(elements[0].Heard);
    EXPECT_EQ(elements[0].KeyedLengthUs, 60'000);

    sidetone.Configure(KeyedAt300(KeyerMode::Straight));
    std::this_thread::sleep_for(20ms);
    Key(sidetone, KeyInput::Straight, true);
    StartServer();
    ASSERT_TRUE(WaitFor([&] { return !sidetone.State().ToneAway; }, kStuck)) << "the tone is not back";
    StartRecording();
    const auto heard = testing::WaitForTone(recording_, Clock::now() + 5s);
    Key(sidetone, KeyInput::Straight, false);
    EXPECT_TRUE(heard.has_value()) << "the key down was not heard once the server came back";
    elements = Elements(sidetone, 1);
    ASSERT_EQ(elements.size(), 1u);
    EXPECT_TRUE(elements[0].Heard);
}

// Destroyed in the middle of an element, with the server there and with
// the server stopped: the tone falls and nothing goes on sounding; the
// destructor returns either way.
TEST_F(SidetoneSoundTest, DestroyedMidElementLeavesNoToneSounding) {
    StartServer();
    const KeySetup setup = KeyedAt300(KeyerMode::Straight);
    auto sidetone = std::make_unique<PulseSidetone>(setup);
    ASSERT_TRUE(WaitFor([&] { return !sidetone->State().ToneAway; }, kStuck));
    StartRecording();
    Key(*sidetone, KeyInput::Straight, true);
    ASSERT_TRUE(testing::WaitForTone(recording_, Clock::now() + kStuck).has_value()) << "no tone";
    std::this_thread::sleep_for(50ms);
    sidetone.reset();
    std::this_thread::sleep_for(500ms);
    const std::vector<std::int16_t> samples = StopRecording();
    std::size_t last = samples.size();
    while (last > 0 && std::abs(samples[last - 1]) < 100) --last;
    ASSERT_GT(last, 0u) << "nothing was heard";
    EXPECT_GT(samples.size() - last, static_cast<std::size_t>(kSidetoneRateHz) / 5)
        << "the tone went on sounding";
    if (kMeasuresTheTone) {
        EXPECT_LE(testing::LargestStep(samples), SteepestStep(setup)) << "cut, not faded";
    }

    // A server that does not answer: the destructor gives up on the fall.
    sidetone = std::make_unique<PulseSidetone>(setup);
    ASSERT_TRUE(WaitFor([&] { return !sidetone->State().ToneAway; }, kStuck));
    Key(*sidetone, KeyInput::Straight, true);
    std::this_thread::sleep_for(50ms);
    ::kill(server_, SIGSTOP);
    const auto before = Clock::now();
    sidetone.reset();
    const auto took = Clock::now() - before;
    ::kill(server_, SIGCONT);
    EXPECT_LT(took, kStuck);
    RecordProperty("destroyed_with_server_stopped_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const rivek::testing::PrivateRuntime runtime;
    rivek::gRuntime = &runtime;
    return RUN_ALL_TESTS();
}
