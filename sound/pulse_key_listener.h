// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's key heard in sound: a PulseAudio source (a microphone next
// to a practice oscillator, a receiver's audio output, a sink's monitor)
// recorded on a thread of its own, the tone found in it
// (decoding/tone_detector.h) and turned into elements as the key's record
// has them (keying/key_record.h), for the same decoder and drills a key
// feeds.
//
// Threads. The listener's thread connects, records and reads; the caller's
// thread only takes what it found, under a mutex the listening thread holds
// for a copy. Nothing the caller does waits for the server: the
// constructor returns at once, and the destructor wakes the thread and
// waits for it to let the stream go.
//
// Times. The sound's samples are placed on the monotonic clock
// (platform/monotonic_clock.h) by the server's word: when the first block
// is read, the moment its last sample was captured is now less the
// source's latency; every later sample counts on from there by the rate.
// An element is keyed at the moment its tone began in the sound.
//
// Without a server, when the source is gone, or when it sends nothing for
// two seconds, the thread tries again every kRetryMs and Listening() says
// false meanwhile; the tone's pitch is sought anew after each start.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "keying/key_listener.h"
#include "keying/key_record.h"

struct pa_mainloop;

namespace rivek {

struct KeyListenerSetup {
    // The source's name, as the server names it ("alsa_input.usb-...",
    // "rivek_null.monitor"); empty: the server's default source.
    std::string Source;
    // [Hz] The tone's pitch, 100 to 5000, or 0: found by itself between
    // 300 and 1200 Hz.
    double PitchHz = 0;
    // [Hz] The rate the source is recorded at.
    std::int32_t SampleRateHz = 11025;
};

// A source the server offers, for Preferences to choose from.
struct SoundSourceInfo {
    std::string Name;         // what KeyListenerSetup::Source takes
    std::string Description;  // what the desktop's mixer shows (UTF-8)
    bool Monitor = false;     // a sink's monitor, not an input
};

// The server's sources, the default's first, or empty when no server
// answers within `timeoutMs`. Waits for the server: call it off the
// window's thread, or with a short limit.
std::vector<SoundSourceInfo> ListSoundSources(std::int32_t timeoutMs = 1000);

class PulseKeyListener final : public KeyListener {
public:
    static constexpr std::int32_t kBlockMs = 10;
    static constexpr std::int32_t kRetryMs = 250;

    // Starts the listening thread; returns at once. `applicationName` is
    // what the desktop's mixer shows.
    explicit PulseKeyListener(const KeyListenerSetup& setup, const char* applicationName = "Rivek");
    ~PulseKeyListener() override;
    PulseKeyListener(const PulseKeyListener&) = delete;
    PulseKeyListener& operator=(const PulseKeyListener&) = delete;

    // The elements whose tone ended since the last call, oldest first.
    std::vector<KeyedElement> TakeElements() override;
    // [us, monotonic] Up to this moment the key was up and every element
    // was given (the moment the tone still sounding began, or the end of
    // the sound read so far); 0 before any sound was read. What a drill's
    // Idle takes.
    std::int64_t QuietUntilUs() const override;
    // Whether the source is being recorded now.
    bool Listening() const override { return listening_.load(); }
    // [Hz] The pitch the tone is read at, 0 while it is sought.
    double PitchHz() const { return pitchHz_.load(); }

private:
    void Run(KeyListenerSetup setup, std::string applicationName);
    bool Record(const KeyListenerSetup& setup, const std::string& applicationName);

    std::mutex loopMutex_;
    pa_mainloop* loop_ = nullptr;  // the thread's, while it records
    std::atomic<bool> stop_{false};
    std::atomic<bool> listening_{false};
    std::atomic<double> pitchHz_{0};
    mutable std::mutex mutex_;
    std::vector<KeyedElement> elements_;
    std::int64_t quietUntilUs_ = 0;
    std::thread thread_;
};

}  // namespace rivek
