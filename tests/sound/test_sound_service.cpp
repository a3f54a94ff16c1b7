// SPDX-License-Identifier: GPL-3.0-or-later
// The drill through the program's sound service (libpulse): each test
// process runs its own PulseAudio server with a null sink in a private
// runtime folder, records the sink's monitor with parec and decodes the
// recording with morse2ascii. The processes a test starts are ended by
// their pid when it ends.
#include "sound/pulse_sound_service.h"

#include <signal.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "drill/trial_controller.h"
#include "tone/wave_builder.h"
#include "platform/monotonic_clock.h"
#include "fakes/call_log.h"
#include "fakes/fake_window.h"
#include "support/sound_server.h"
#include "support/temp_dir.h"

namespace rivek {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing::End;
using testing::kStuck;
using testing::WaitFor;

// The private runtime folder of this test process, set up in main().
const testing::PrivateRuntime* gRuntime = nullptr;
// Recordings made in this process so far; each gets a file of its own.
int gRecordings = 0;

std::chrono::milliseconds Duration(const WaveStream& image) {
    return std::chrono::milliseconds((image.size() - 44) / 2 * 1000 / 11025);
}



// A WAV image of a square wave at 500 Hz, `level` from the middle, of
// any PCM format.
std::vector<std::uint8_t> SquareWave(std::uint16_t channels, std::uint32_t rateHz, std::uint16_t bits,
                                     std::chrono::milliseconds length, int level) {
    const auto frames = static_cast<std::uint32_t>(rateHz * static_cast<std::uint64_t>(length.count()) / 1000);
    const std::uint32_t frameBytes = channels * bits / 8u;
    std::vector<std::uint8_t> image(44 + frames * frameBytes);
    auto put = [&](std::size_t at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) image[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    std::memcpy(image.data(), "RIFF", 4);
    put(4, static_cast<std::uint32_t>(image.size() - 8), 4);
    std::memcpy(image.data() + 8, "WAVEfmt ", 8);
    put(16, 16, 4);
    put(20, 1, 2);
    put(22, channels, 2);
    put(24, rateHz, 4);
    put(28, rateHz * frameBytes, 4);
    put(32, frameBytes, 2);
    put(34, bits, 2);
    std::memcpy(image.data() + 36, "data", 4);
    put(40, frames * frameBytes, 4);
    for (std::uint32_t f = 0; f < frames; ++f) {
        const bool high = (f * 1000 / rateHz) % 2 == 0;
        for (std::uint16_t ch = 0; ch < channels; ++ch) {
            const std::size_t at = 44 + f * frameBytes + ch * bits / 8u;
            if (bits == 8) put(at, static_cast<std::uint32_t>(128 + (high ? level : -level) / 256), 1);
            else put(at, static_cast<std::uint16_t>(high ? level : -level), 2);
        }
    }
    return image;
}

class SoundServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!testing::OnPath("pulseaudio") || !testing::OnPath("morse2ascii")) {
            GTEST_SKIP() << "pulseaudio or morse2ascii is not installed: the sound service is not "
                            "tested (scripts/deps test installs them)";
        }
        // morse2ascii tells element gaps from character gaps by the median
        // gap, so the groups are drawn from characters of four or five
        // elements, whose element gaps outnumber the character gaps.
        testing::TempWorkingDir::WriteFile(kCharSetFileName, "BCFHJLPQVXYZ0123456789");
        window_.SpinText(Setting::GroupLength) = "5";
        controller_.FormCreate();
    }
    void TearDown() override {
        End(recorder_, SIGINT);
        End(server_, SIGTERM);
    }

    // A PulseAudio server of our own with a null sink; returns once it
    // takes connections.
    void StartServer() {
        server_ = testing::SpawnSoundServer(*gRuntime);
        ASSERT_GT(server_, 0);
        ASSERT_TRUE(testing::WaitForSocket(gRuntime->Socket())) << "the sound server did not start";
    }
    // Records the sink's monitor; returns once samples arrive.
    void StartRecording() {
        recording_ = gRuntime->Path() / ("recording" + std::to_string(++gRecordings) + ".raw");
        recorder_ = testing::SpawnRecorder(recording_);
        ASSERT_GT(recorder_, 0);
        ASSERT_TRUE(testing::WaitForSamples(recording_)) << "parec recorded nothing";
    }
    void StopRecording() { End(recorder_, SIGINT); }

    // The letters and digits morse2ascii hears in the last recording.
    std::string Decode() const { return testing::DecodeMorse(recording_); }
    int Peak(std::chrono::milliseconds from, std::chrono::milliseconds to) const {
        return testing::RecordedPeak(recording_, from, to);
    }
    std::chrono::milliseconds RecordingLength() const { return testing::RecordingLength(recording_); }

    void PressEnter() {
        char key = kEnterKey;
        controller_.Edit1Keypress(key);
    }
    // Presses Enter and lets the group sound to its end: until the
    // recording holds it whole and the silence after it, however late a
    // busy machine starts it (a fixed wait of the image's length would cut
    // the group short with the next Enter, and the decoding with it).
    std::string SendAndListen() {
        const auto from = RecordingLength();
        PressEnter();
        const auto length = Duration(controller_.Wave());
        EXPECT_TRUE(WaitFor([&] { return testing::SoundEnded(recording_, from, length); }, length + kStuck))
            << "the group did not sound to its end";
        window_.TypeAnswer(controller_.SentText());
        return controller_.SentText();
    }
    // Groups of fifteen zeros at the given speed: a long sound with no gap
    // longer than three units.
    void LongGroups(const char* speed) {
        testing::TempWorkingDir::WriteFile(kCharSetFileName, "0");
        controller_.FormCreate();
        window_.SpinText(Setting::GroupLength) = "15";
        window_.SpinText(Setting::Speed) = speed;
    }

    testing::TempWorkingDir dir_;
    testing::CallLog log_;
    testing::FakeWindow window_{log_};
    PulseSoundService sound_;
    TrialController controller_{window_, sound_};
    pid_t server_ = -1;
    pid_t recorder_ = -1;
    fs::path recording_;
};

TEST_F(SoundServiceTest, DrillSoundsTheGroupsThatWereSent) {
    StartServer();
    ASSERT_TRUE(WaitFor([&] { return sound_.Ready(); }, kStuck)) << "no stream with the server";
    StartRecording();
    std::string sent;
    for (int trial = 0; trial < 3; ++trial) sent += SendAndListen();
    StopRecording();
    EXPECT_EQ(Decode(), sent);
    EXPECT_EQ(controller_.Counters().TrialNo, 3);
}

TEST_F(SoundServiceTest, StopEndsTheSoundAtOnce) {
    StartServer();
    LongGroups("100");  // some 20 seconds of sound
    ASSERT_TRUE(WaitFor([&] { return sound_.Ready(); }, kStuck));
    StartRecording();
    const auto startedAt = RecordingLength();
    PressEnter();
    std::this_thread::sleep_for(1500ms);
    controller_.Button1Click();  // Reset stops the sound
    const auto stoppedAt = RecordingLength();
    std::this_thread::sleep_for(1000ms);
    StopRecording();

    EXPECT_GT(Peak(startedAt, stoppedAt), 10000) << "the group did not sound";
    // What the server and the recorder held when the stop came: a few
    // target buffers and the recorder's 20 ms.
    EXPECT_LT(Peak(stoppedAt + 100ms, RecordingLength()), 100) << "the group sounded on";
}

// Once Stop() has returned the image is the caller's again: changed or
// freed at once, nothing of it is read any more. The samples are
// overwritten with a marker louder than the tone right after the stop; the
// marker must never be heard.
TEST_F(SoundServiceTest, StopLeavesTheImageToTheCallerAtOnce) {
    StartServer();
    ASSERT_TRUE(WaitFor([&] { return sound_.Ready(); }, kStuck));
    std::vector<std::uint8_t> image = SquareWave(1, 11025, 16, 3000ms, 12000);
    StartRecording();
    const auto startedAt = RecordingLength();
    sound_.PlayWaveImage(image);
    std::this_thread::sleep_for(500ms);
    sound_.Stop();
    std::fill(image.begin() + 44, image.end(), std::uint8_t{0x7f});  // 32639 in every sample
    const auto stoppedAt = RecordingLength();
    std::this_thread::sleep_for(20ms);
    image = {};
    image.shrink_to_fit();
    std::this_thread::sleep_for(800ms);
    StopRecording();

    EXPECT_GT(Peak(startedAt, stoppedAt), 10000) << "the image did not sound";
    EXPECT_LT(Peak(startedAt, RecordingLength()), 20000) << "the marker written after Stop was heard";
    EXPECT_LT(Peak(stoppedAt + 100ms, RecordingLength()), 100) << "the image sounded on";
}

TEST_F(SoundServiceTest, NoServerAtStartThenSoundWithinASecondOfOne) {
    // No server yet: trials run and score as usual, silently.
    LongGroups("100");
    for (int trial = 1; trial <= 3; ++trial) {
        window_.TypeAnswer(controller_.SentText());
        const testing::CallTime time = testing::TimeCall([&] { PressEnter(); });
        EXPECT_TRUE(time.WithoutWaiting(50ms)) << time.Milliseconds() << " ms, " << time.waits << " waits";
        EXPECT_EQ(controller_.Counters().TrialNo, trial);
    }
    EXPECT_EQ(controller_.Counters().WrongTotal + controller_.Counters().MissingTotal, 0);
    EXPECT_FALSE(sound_.Ready());

    // A server appears while the last group would still be sounding: the
    // group goes on from where it has got to by then.
    StartServer();
    const auto serverUp = Clock::now();
    StartRecording();
    const auto heard = testing::WaitForTone(recording_, serverUp + 1s);
    EXPECT_TRUE(heard.has_value()) << "no sound within 1 s of the server";
    controller_.Button1Click();
    StopRecording();

    // And the drill after it sounds whole.
    testing::TempWorkingDir::WriteFile(kCharSetFileName, "BCFHJLPQVXYZ0123456789");
    controller_.FormCreate();
    window_.SpinText(Setting::GroupLength) = "5";
    StartRecording();
    std::string sent = SendAndListen();
    sent += SendAndListen();
    StopRecording();
    EXPECT_EQ(Decode(), sent);
}

TEST_F(SoundServiceTest, ServerLostAndBackSoundsWithinASecond) {
    StartServer();
    LongGroups("100");
    ASSERT_TRUE(WaitFor([&] { return sound_.Ready(); }, kStuck));
    PressEnter();
    std::this_thread::sleep_for(500ms);
    End(server_, SIGKILL);  // in the middle of the group
    std::this_thread::sleep_for(300ms);
    // Trials and Reset go on without a server, at once.
    for (int trial = 0; trial < 3; ++trial) {
        const testing::CallTime time = testing::TimeCall([&] { PressEnter(); });
        EXPECT_TRUE(time.WithoutWaiting(50ms)) << time.Milliseconds() << " ms, " << time.waits << " waits";
        std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(controller_.Counters().TrialNo, 4);

    // The server comes back during the last group, which sounds on.
    StartServer();
    const auto serverUp = Clock::now();
    StartRecording();
    EXPECT_TRUE(testing::WaitForTone(recording_, serverUp + 1s).has_value())
        << "no sound within 1 s of the server's return";
    controller_.Button1Click();
    StopRecording();

    testing::TempWorkingDir::WriteFile(kCharSetFileName, "BCFHJLPQVXYZ0123456789");
    controller_.FormCreate();
    window_.SpinText(Setting::GroupLength) = "5";
    window_.SpinText(Setting::Speed) = "100";
    StartRecording();
    std::string sent = SendAndListen();
    sent += SendAndListen();
    StopRecording();
    EXPECT_EQ(Decode(), sent);
}

// The volume scales the sound on the server's side: the image is the same,
// and what the sink plays is the image's level (peak 30000) times the
// volume, on the mixers' cubic scale (50 % is 0.5^3 of the amplitude).
TEST_F(SoundServiceTest, VolumeScalesWhatTheSinkPlays) {
    struct Case {
        int percent;
        int lowest;
        int highest;
    };
    const Case cases[] = {
        {100, 27000, 33000},  // the image's own level
        {50, 3300, 4200},     // 30000 * 0.125 = 3750
        {150, 27000, 33000},  // limited to 100
        {0, 0, 50},
    };
    StartServer();
    LongGroups("100");
    ASSERT_TRUE(WaitFor([&] { return sound_.Ready(); }, kStuck));
    for (const Case& c : cases) {
        SCOPED_TRACE("volume " + std::to_string(c.percent) + " %");
        sound_.SetVolumePercent(c.percent);
        StartRecording();
        const auto from = RecordingLength();
        PressEnter();
        std::this_thread::sleep_for(1500ms);
        const auto to = RecordingLength();
        controller_.Button1Click();
        StopRecording();
        const int peak = Peak(from, to);
        EXPECT_GE(peak, c.lowest);
        EXPECT_LE(peak, c.highest);
    }

    // A change applies to the group that sounds.
    sound_.SetVolumePercent(100);
    StartRecording();
    const auto from = RecordingLength();
    PressEnter();
    std::this_thread::sleep_for(1000ms);
    const auto changedAt = RecordingLength();
    sound_.SetVolumePercent(0);
    std::this_thread::sleep_for(1000ms);
    const auto to = RecordingLength();
    controller_.Button1Click();
    StopRecording();
    EXPECT_GT(Peak(from, changedAt), 27000);
    EXPECT_LT(Peak(changedAt + 100ms, to), 50);
}

// Images in other formats than Rivek's own play too: the stream follows
// the image's format, and comes back to Rivek's for the next group.
TEST_F(SoundServiceTest, ImagesOfOtherFormatsPlay) {
    struct Case {
        const char* name;
        std::uint16_t channels;
        std::uint32_t rate;
        std::uint16_t bits;
    };
    const Case cases[] = {{"8-bit mono 8000 Hz", 1, 8000, 8}, {"16-bit stereo 44100 Hz", 2, 44100, 16}};
    StartServer();
    ASSERT_TRUE(WaitFor([&] { return sound_.Ready(); }, kStuck));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> image = SquareWave(c.channels, c.rate, c.bits, 500ms, 25000);
        StartRecording();
        const auto from = RecordingLength();
        sound_.PlayWaveImage(image);
        std::this_thread::sleep_for(800ms);
        sound_.Stop();
        StopRecording();
        EXPECT_GT(Peak(from, RecordingLength()), 15000);
    }
    StartRecording();
    std::string sent = SendAndListen();
    sent += SendAndListen();
    StopRecording();
    EXPECT_EQ(Decode(), sent);
}

// Where the server says each image began to sound, against where the
// sink's monitor has it: the distances between the starts of several
// images agree, whatever the recording's own delay. The bounds are
// generous so that a busy machine cannot fail the test; the figure is
// printed.
TEST_F(SoundServiceTest, TellsWhenTheImageBeganToSound) {
    StartServer();
    ASSERT_TRUE(WaitFor([&] { return sound_.Ready(); }, kStuck));
    EXPECT_FALSE(sound_.HeardFromUs().has_value()) << "nothing has played yet";
    const std::vector<std::uint8_t> image = SquareWave(1, 11025, 16, 300ms, 12000);
    StartRecording();
    std::vector<std::int64_t> heard;
    for (int play = 0; play < 6; ++play) {
        const std::int64_t requestedUs = MonotonicMicroseconds();
        sound_.PlayWaveImage(image);
        EXPECT_FALSE(sound_.HeardFromUs().has_value()) << "a new image has no start yet";
        // The first answers come within a few requests of sound.
        ASSERT_TRUE(WaitFor([&] { return sound_.HeardFromUs().has_value(); }, 1s)) << "play " << play;
        std::this_thread::sleep_for(500ms);
        sound_.Stop();
        ASSERT_TRUE(sound_.HeardFromUs().has_value()) << "kept after the stop";
        heard.push_back(*sound_.HeardFromUs());
        EXPECT_GT(heard.back(), requestedUs - 5'000) << "heard before it was asked for";
        EXPECT_LT(heard.back(), requestedUs + 500'000) << "play " << play;
        std::this_thread::sleep_for(200ms + std::chrono::milliseconds(40 * play));
    }
    StopRecording();

    // The monitor's onsets: the first sample of a tone (a tenth of its
    // level) after at least 100 ms of quiet.
    std::ifstream in(recording_, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int64_t> onsets;
    std::size_t quiet = 0;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto sample = static_cast<std::int16_t>(
            static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[i]) | static_cast<unsigned char>(bytes[i + 1]) << 8));
        const int level = sample < 0 ? -sample : sample;
        if (level >= 1000 && quiet >= static_cast<std::size_t>(testing::kRecordingRate / 10)) {
            onsets.push_back(static_cast<std::int64_t>(i / 2));
        }
        quiet = level < 1000 ? quiet + 1 : 0;
    }
    // The monitor may start to deliver only with the first image, whose
    // start then has no quiet before it: the later images are compared.
    heard.erase(heard.begin());
    if (onsets.size() > heard.size()) onsets.erase(onsets.begin(), onsets.end() - static_cast<std::ptrdiff_t>(heard.size()));
    ASSERT_EQ(onsets.size(), heard.size()) << onsets.size() << " onsets; recorded " << bytes.size() / 2 << " samples, peak "
                                           << Peak(0ms, RecordingLength());
    std::int64_t worstUs = 0;
    for (std::size_t k = 1; k < heard.size(); ++k) {
        const std::int64_t recordedUs = (onsets[k] - onsets[0]) * 1'000'000 / testing::kRecordingRate;
        const std::int64_t errorUs = (heard[k] - heard[0]) - recordedUs;
        worstUs = std::max(worstUs, errorUs < 0 ? -errorUs : errorUs);
    }
    std::printf("start of sound: worst error %.1f ms over %zu images\n", static_cast<double>(worstUs) / 1000.0,
                heard.size());
    EXPECT_LT(worstUs, 50'000);
}

// An image in Rivek's own format: a square wave at 500 Hz, `level` from
// the middle.
WaveStream SquareImage(std::chrono::milliseconds length, int level) {
    WaveStream image;
    BuildWave(image, length.count() * testing::kRecordingRate / 1000, [&](std::span<std::int16_t> samples) {
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<std::int16_t>((i * 1000 / testing::kRecordingRate) % 2 == 0 ? level : -level);
        }
    });
    return image;
}

// A recording read once, so that a test looks through its samples
// without reading the file again for every millisecond it asks about:
// while parec writes on, a read per millisecond can fall behind the
// recording and never reach its end.
class Recorded {
public:
    explicit Recorded(const fs::path& file) : samples_(testing::RecordedSamples(file)) {}

    std::chrono::milliseconds Length() const {
        return std::chrono::milliseconds(samples_.size() * 1000 / testing::kRecordingRate);
    }
    int Peak(std::chrono::milliseconds from, std::chrono::milliseconds to) const {
        int peak = 0;
        for (std::size_t i = Index(from); i < std::min(Index(to), samples_.size()); ++i) {
            peak = std::max(peak, std::abs(static_cast<int>(samples_[i])));
        }
        return peak;
    }
    // The first millisecond at or after `from` with a sample louder than
    // `threshold`.
    std::optional<std::chrono::milliseconds> FirstLoud(std::chrono::milliseconds from, int threshold) const {
        for (std::size_t i = Index(from); i < samples_.size(); ++i) {
            if (std::abs(static_cast<int>(samples_[i])) > threshold) {
                return std::chrono::milliseconds(i * 1000 / testing::kRecordingRate);
            }
        }
        return std::nullopt;
    }

private:
    static std::size_t Index(std::chrono::milliseconds time) {
        return static_cast<std::size_t>(time.count()) * testing::kRecordingRate / 1000;
    }
    std::vector<std::int16_t> samples_;
};

// A reply follows the message it answers with no gap, given while the
// message still sounds; given after an image has ended, it sounds at once.
TEST_F(SoundServiceTest, NextImageFollowsWithoutAGap) {
    StartServer();
    ASSERT_TRUE(WaitFor([&] { return sound_.Ready(); }, kStuck));
    const WaveStream message = SquareImage(1200ms, 6000);
    const WaveStream reply = SquareImage(800ms, 16000);
    StartRecording();
    const auto from = RecordingLength();
    sound_.Play(message);
    std::this_thread::sleep_for(300ms);
    sound_.PlayNext(reply);
    ASSERT_TRUE(WaitFor([&] { return testing::SoundEnded(recording_, from, 2000ms); }, kStuck));
    const Recorded both(recording_);
    const auto start = both.FirstLoud(from, 3000);
    ASSERT_TRUE(start.has_value());
    // Every 10 ms of the two images holds their tone: no gap at the join.
    for (auto at = *start; at + 10ms < *start + 1990ms; at += 10ms) {
        ASSERT_GT(both.Peak(at, at + 10ms), 3000) << "a gap at " << (at - *start).count() << " ms";
    }
    const auto joined = both.FirstLoud(*start, 11000);
    ASSERT_TRUE(joined.has_value()) << "the reply did not sound";
    EXPECT_NEAR(static_cast<double>((*joined - *start).count()), 1200.0, 5.0) << "the reply's first sample";
    EXPECT_LT(both.Peak(*start + 2050ms, both.Length()), 100) << "the reply sounded on";

    // Long after the end, the next image plays at once.
    const auto later = RecordingLength();
    sound_.PlayNext(reply);
    ASSERT_TRUE(WaitFor([&] { return testing::SoundEnded(recording_, later, 800ms); }, kStuck))
        << "the next image did not sound after an ended one";
    StopRecording();
    EXPECT_TRUE(Recorded(recording_).FirstLoud(later, 11000).has_value())
        << "the next image did not sound after an ended one";
    // The images are ours and go at the end of this scope: the service may
    // still hold the last one, and lets go of it only at Stop.
    sound_.Stop();
}

}  // namespace
}  // namespace rivek

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // A private runtime folder for this process's server, chosen before
    // any sound service starts, so that it and parec find our server.
    const rivek::testing::PrivateRuntime runtime;
    rivek::gRuntime = &runtime;
    return RUN_ALL_TESTS();
}
