// SPDX-License-Identifier: GPL-3.0-or-later
// The pile-up's sound: the learner's message as a plain keying that ends
// with its last tone; the reply silent until its first caller's first
// tone on a clean band, each caller at its own pitch (measured by the
// tests' own FFT), the message and a caller's call as morse2ascii hears
// them; the same over, the same samples; a pile of five with every
// condition of the band.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "contest/contest_test_support.h"
#include "contest/pileup_sound.h"
#include "morse/code_table.h"
#include "morse/signs.h"
#include "morse/timing.h"
#include "support/fft_power.h"
#include "support/temp_dir.h"
#include "tone/wave_builder.h"

namespace rivek {
namespace {

using testing::Samples;
using testing::TestCalls;
using testing::TestPileupSettings;

TEST(PileupSoundTest, TheMessageIsTheSidetoneToItsLastTone) {
    PileupSettings settings = TestPileupSettings();
    settings.PitchHz = 650;
    settings.SpeedCpm = 140;
    settings.RiseTimeMs = 4;
    settings.Band.Noise = true;  // the band is not in the sidetone
    PileupRun run(settings, TestCalls(), nullptr);
    const PileupSound sound(run.Settings());
    for (const RunnerMessage& message :
         {RunnerMessage{MessageKind::Cq, {}}, RunnerMessage{MessageKind::CallAndExchange, "F/DL1ABC"}}) {
        const Over over = run.Send(message, 0);
        WaveStream sending;
        sound.BuildSending(sending, over.Sent);
        ASSERT_EQ(static_cast<std::int64_t>(sending.Samples().size()), over.Sent.LengthSamples);
        // The whole keying of the text, cut where its last tone ends.
        CodeTable table;
        ResetCodeTable(table);
        SetExtendedSigns(table, true);
        TimingList timing;
        BuildTiming(timing, table, over.Sent.Text, TimingOptions{.WordGaps = true});
        WaveStream whole;
        BuildWave(whole, timing.Durations(), 650, 140, WaveOptions{.RiseTimeMs = 4});
        const std::span<const std::int16_t> expected = whole.Samples().first(sending.Samples().size());
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), sending.Samples().begin())) << over.Sent.Text;
        EXPECT_TRUE(std::all_of(whole.Samples().begin() + static_cast<std::ptrdiff_t>(sending.Samples().size()),
                                whole.Samples().end(), [](std::int16_t s) { return s == 0; }));
    }
}

// The first sample heard of a reply on a clean band: no earlier than its
// first tone, less the receiver's filter's few samples of delay, and no
// later than the tone's edge.
TEST(PileupSoundTest, AReplyIsSilentUntilItsFirstTone) {
    for (std::uint32_t seed = 1; seed <= 10; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        PileupRun run(TestPileupSettings(5, seed), TestCalls(), nullptr);
        PileupSound sound(run.Settings());
        const Over over = run.Send({MessageKind::Cq, {}}, 0);
        ASSERT_FALSE(over.Heard.Transmissions.empty());
        WaveStream reply;
        sound.BuildReply(reply, over.Heard);
        ASSERT_EQ(static_cast<std::int64_t>(reply.Samples().size()), over.Heard.LengthSamples);
        std::int64_t firstTone = INT64_MAX;
        for (const Transmission& t : over.Heard.Transmissions) firstTone = std::min(firstTone, t.FirstToneSample);
        firstTone -= over.Heard.StartSample;
        const auto heard = std::find_if(reply.Samples().begin(), reply.Samples().end(),
                                        [](std::int16_t s) { return std::abs(s) > 50; });
        const std::int64_t first = heard - reply.Samples().begin();
        EXPECT_GE(first, firstTone - 10);
        EXPECT_LE(first, firstTone + Samples(0.005));
        EXPECT_GE(first, Samples(0.1) - 10);
        EXPECT_LE(first, Samples(0.8) + Samples(0.005));
    }
}

// One caller, clean band: its tone is at the receiver's pitch plus its
// offset, and nowhere else.
TEST(PileupSoundTest, ACallerSoundsAtItsOwnPitch) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        PileupSettings settings = TestPileupSettings(1, seed);
        settings.Band.BandwidthHz = 2400;
        PileupRun run(settings, TestCalls(), nullptr);
        PileupSound sound(run.Settings());
        const Over over = run.Send({MessageKind::Cq, {}}, 0);
        WaveStream reply;
        sound.BuildReply(reply, over.Heard);
        const Transmission& call = over.Heard.Transmissions.front();
        const std::int64_t from = call.FirstToneSample - over.Heard.StartSample;
        const std::int64_t to = call.EndSample - over.Heard.StartSample;
        std::vector<double> samples(reply.Samples().begin() + from, reply.Samples().begin() + to);
        constexpr std::size_t kBins = 4096;
        while (samples.size() < 2 * kBins) samples.push_back(0);
        const std::vector<double> power = testing::PowerPerBin(samples, kBins);
        const auto peak = std::max_element(power.begin(), power.end()) - power.begin();
        const double peakHz = static_cast<double>(peak) * kSampleRateHz / kBins;
        EXPECT_NEAR(peakHz, 800 + call.Voice.OffsetHz, 6.0) << "seed " << seed << ", offset " << call.Voice.OffsetHz;
    }
}

// What morse2ascii, an independent decoder, hears in `samples` with a
// second of silence either side, as a listener has it: letters and digits,
// upper case.
std::string Decoded(std::span<const std::int16_t> samples) {
    const std::int64_t second = Samples(1);
    WaveStream padded;
    BuildWave(padded, static_cast<std::int64_t>(samples.size()) + 2 * second, [&](std::span<std::int16_t> out) {
        std::copy(samples.begin(), samples.end(), out.begin() + second);
    });
    const testing::TempDir dir;
    testing::TempDir::WriteFile(dir / "heard.wav",
                                std::string_view(reinterpret_cast<const char*>(padded.data()), padded.size()));
    const std::string command = "morse2ascii '" + (dir / "heard.wav").string() + "' 2>/dev/null";
    std::string heard;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        for (int c = std::fgetc(pipe); c != EOF; c = std::fgetc(pipe)) {
            if (std::isalnum(c)) heard += static_cast<char>(std::toupper(c));
        }
        ::pclose(pipe);
    }
    return heard;
}

// Heard by an independent decoder: a CQ, and in its reply on a clean band
// a lone caller's call, at the caller's own pitch, speed and strength.
TEST(PileupSoundTest, ADecoderHearsTheCqAndTheCallersCall) {
    if (std::system("command -v morse2ascii >/dev/null 2>&1") != 0) GTEST_SKIP() << "morse2ascii is missing";
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        PileupSettings settings = TestPileupSettings(1, seed);
        settings.Band.BandwidthHz = 2400;
        PileupRun run(settings, TestCalls(), nullptr);
        PileupSound sound(run.Settings());
        const Over over = run.Send({MessageKind::Cq, {}}, 0);
        WaveStream sending;
        WaveStream reply;
        sound.BuildSending(sending, over.Sent);
        sound.BuildReply(reply, over.Heard);
        EXPECT_EQ(Decoded(sending.Samples()), "CQTESTJA1ZZZ");
        // The reply up to the caller's first repeat.
        const auto firstCall = static_cast<std::size_t>(over.Heard.Transmissions.front().EndSample -
                                                        over.Heard.StartSample + Samples(0.5));
        EXPECT_EQ(Decoded(reply.Samples().first(firstCall)), run.Callers()[0].Call) << "seed " << seed;
    }
}

TEST(PileupSoundTest, TheSameOverSoundsTheSame) {
    PileupSettings settings = TestPileupSettings(5, 3);
    settings.Band = {.Noise = true, .SnrDb = 5, .QsbRateHz = 0.5, .StaticLevel = 3, .OtherStations = 2};
    settings.Fist = {.JitterPercent = 10};
    PileupRun run(settings, TestCalls(), nullptr);
    const Over over = run.Send({MessageKind::Cq, {}}, 0);
    PileupSound one(run.Settings());
    PileupSound other(run.Settings());
    WaveStream a, b, c;
    one.BuildReply(a, over.Heard);
    other.BuildReply(b, over.Heard);
    one.BuildReply(c, over.Heard);  // again, on the memory of the last
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    Reply reseeded = over.Heard;
    reseeded.Seed ^= 1;
    one.BuildReply(c, reseeded);
    EXPECT_NE(a, c);
}

// Five callers at once, with every condition of the band at its hardest:
// every sample made, the callers heard above the band where they call.
TEST(PileupSoundTest, FiveCallersWithEveryConditionOn) {
    PileupSettings settings = TestPileupSettings(9, 8);
    settings.Band = {.Noise = true, .SnrDb = 20, .BandwidthHz = 500, .QsbRateHz = 2, .FadingDepthDb = 10,
                     .FlutterHz = 10, .StaticLevel = 2, .OtherStations = 3};
    settings.Fist = {.JitterPercent = 20, .DashWeight = 3.5, .Bug = true};
    PileupRun run(settings, TestCalls(), nullptr);
    Over over = run.Send({MessageKind::Cq, {}}, 0);
    for (int tries = 0; tries < 20 && run.Callers().size() < 5; ++tries) over = run.Send({MessageKind::Cq, {}}, 0);
    ASSERT_GE(over.Heard.Transmissions.size(), 5u);
    PileupSound sound(run.Settings());
    WaveStream reply;
    sound.BuildReply(reply, over.Heard);
    ASSERT_EQ(static_cast<std::int64_t>(reply.Samples().size()), over.Heard.LengthSamples);
    // Louder where the callers call than in the band's tail after them.
    const auto meanSquare = [&](std::int64_t from, std::int64_t to) {
        double sum = 0;
        for (std::int64_t k = from; k < to; ++k) sum += std::pow(reply.Samples()[static_cast<std::size_t>(k)], 2);
        return sum / static_cast<double>(to - from);
    };
    const Transmission& first = over.Heard.Transmissions.front();
    const std::int64_t start = first.FirstToneSample - over.Heard.StartSample;
    const std::int64_t length = over.Heard.LengthSamples;
    EXPECT_GT(meanSquare(start, start + Samples(0.5)), meanSquare(length - Samples(2), length));
}

}  // namespace
}  // namespace rivek
