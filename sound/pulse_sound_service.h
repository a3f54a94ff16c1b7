// SPDX-License-Identifier: GPL-3.0-or-later
// The sound service on libpulse, the PulseAudio client library that
// PipeWire's PulseAudio service answers as well.
//
// A thread of its own (libpulse's threaded main loop) does everything that
// talks to the sound server: it connects, keeps one playback stream ready
// (corked) between groups, feeds the stream from the caller's image while a
// group sounds, and connects again whenever the server has gone, as often
// as it goes, trying every kRetryInterval while there is none.
//
// The caller's thread never calls into libpulse and never waits for the
// server. Play(), Stop() and SetVolumePercent() only note the request under
// a mutex of this class and wake the sound thread; the sound thread holds
// that mutex only while it copies at most one request of the server's
// (a few milliseconds of sound) out of the image. So each call returns in
// microseconds whether the server is there, gone, stopped (SIGSTOP) or
// never answers.
//
// The image is not copied as a whole: the sound thread copies what the
// server asks for, a few milliseconds at a time, straight from the caller's
// image into the stream's buffer. Play() starts the image from its first
// sample; should the server come (back) while the image would still be
// sounding, it goes on from the sample that is due by then, so that a
// group keeps its time. Stop() ends the sound, and once it has returned
// nothing reads the old image any more.
//
// When a group's first sample is heard is asked of the server, not taken
// from the moment of Play: once the stream plays, the sound thread asks for
// its timing a few times (a request's round trip each, while the first
// kTimingLooks requests of sound are written) and reads, at the moment the
// server took it, how far the server had read the stream less what its sink
// still held (the latency), which places the stream's first sample on the
// monotonic clock.
//
// Use from one thread only (the window's), and construct and destroy on
// it. Needs no event loop of the caller's. Nothing is reported: without a
// server the drill goes on silently.
#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <span>

#include "drill/ports.h"
#include "sound/pulse_connection.h"
#include "tone/wave_header.h"

struct pa_threaded_mainloop;

namespace rivek {

class PulseSoundService final : public SoundService {
public:
    // Between two attempts to reach a server that is not there; sound
    // begins within about this long after one appears.
    static constexpr std::chrono::milliseconds kRetryInterval = PulseConnection::kRetryInterval;

    // Starts the sound thread, which connects in the background; returns at
    // once. `applicationName` is what the desktop's mixer shows.
    explicit PulseSoundService(const char* applicationName = "Rivek");
    // Ends the sound and the thread; does not wait for the server.
    ~PulseSoundService() override;
    PulseSoundService(const PulseSoundService&) = delete;
    PulseSoundService& operator=(const PulseSoundService&) = delete;

    // SoundService. An image without samples plays nothing (and stops
    // what played).
    void Play(const WaveStream& image) override;
    void Stop() override;
    // The next image goes on the same stream behind the one that plays:
    // the sound thread writes it on from the other's last byte, so the
    // join is exact to the sample however late the caller gives it, as
    // long as it comes before the other ends.
    void PlayNext(const WaveStream& image) override;

    // The same for a RIFF WAVE image made elsewhere, of any rate, 8- or
    // 16-bit PCM, mono or stereo; the stream follows its format. One that
    // is none of these plays nothing (and stops what played).
    void PlayWaveImage(std::span<const std::uint8_t> waveImage);

    // The stream's volume, 0 to 100 percent of the server's normal volume
    // on the scale the desktop's mixers show (100, the default, plays the
    // image at its own level; 0 is silent). Values outside are limited to
    // the range. Applies at once, to the group that sounds too.
    void SetVolumePercent(int percent);

    // SoundService: the server's word on when the last image began to sound.
    std::optional<std::int64_t> HeardFromUs() const override;

    // How many times the timing is asked for while a group starts: each
    // later answer, with more of the stream played, replaces the one before.
    static constexpr int kTimingLooks = 4;

    // Whether a stream is connected and ready to play now. For tests.
    bool Ready() const;

private:
    struct Sound;  // what the sound thread owns, all libpulse objects

    // Notes the request to play these samples (none: stop) and wakes the
    // sound thread.
    void PlaySamples(const WaveSamples& wave);
    // Wakes the sound thread to look at the requests below.
    void Wake();

    // The requests, written by the caller's thread, read by the sound
    // thread; both under mutex_.
    struct Request {
        std::span<const std::uint8_t> Samples;  // empty: nothing to play
        // Rivek's own format, to follow Samples (PlayNext); empty: none.
        std::span<const std::uint8_t> Next;
        std::int32_t SampleRateHz = 0;
        std::int32_t ChannelCount = 0;
        std::int32_t BitsPerSample = 0;
        std::chrono::steady_clock::time_point StartedAt;
        std::uint64_t Generation = 0;  // counts Play and Stop
        std::uint64_t LastPlayGeneration = 0;  // the generation of the last Play with samples
        int VolumePercent = 100;
        std::uint64_t VolumeGeneration = 0;
    };
    mutable std::mutex mutex_;
    Request request_;
    bool ready_ = false;  // written by the sound thread
    // Written by the sound thread: when the image of request generation
    // heardGeneration_ began to sound [us, monotonic].
    std::optional<std::int64_t> heardFromUs_;
    std::uint64_t heardGeneration_ = 0;

    int wakeFd_ = -1;  // an eventfd the sound thread watches
    pa_threaded_mainloop* mainloop_ = nullptr;
    Sound* sound_ = nullptr;
};

}  // namespace rivek
