// SPDX-License-Identifier: GPL-3.0-or-later
// The live sidetone on libpulse: the learner's key sounded at once, sample
// by sample, in a low-latency playback stream of its own, beside the
// drill's sound service (sound/pulse_sound_service.h) and on the same
// rules.
//
// Threads. A thread of its own (libpulse's threaded main loop) runs the
// keyer (keying/keyer.h) and the sidetone (keying/sidetone.h) and does
// everything that talks to the sound server. The caller's thread never
// calls into libpulse and never waits for the server or for that thread:
// Key(), ReleaseAll() and Stop() put the change into a queue that neither
// side waits on (keying/spsc_queue.h) and wake the sound thread through an
// eventfd; Configure() copies the setup under a mutex the sound thread only
// tries. The elements come back the same way, in a queue the sound thread
// fills and TakeElements() empties; the caller is woken for them a batch
// at a time (kFirstHandOver, kHandOverEvery).
//
// The keyer's clock is the stream's samples: an element lasts exactly its
// samples however busy the caller is. The stream holds a generous buffer
// (Tuning::BufferUs), so that the thread or the server may be held up for
// half of it before the tone breaks, and the server asks for more only
// when half has played, while its sink is asked to play the least it can
// behind what it has taken (Tuning::SinkLatencyUs). A key change is not
// put behind the buffer: it is taken at the sample the server will read
// next (as the server's timing places it, and a margin later), and the
// samples from there on, already written, are written again over the old
// ones. To render them again the thread keeps where the keyer and the tone
// stood every few milliseconds of the buffer.
//
// Between keys nothing wakes: after kQuietBeforeRest of silence the stream
// is let go and a fresh one waits corked beside it, ready for the next
// key, which the thread writes and uncorks at once. The first sample of
// each such run is placed on the monotonic clock by the server's timing
// (as the sound service places a group), asked again every two seconds
// while the run lasts, and with it every element's sounded moment.
//
// Without a server the keyer runs on, timed by the monotonic clock, the
// record keeps the elements as keyed (not heard), and State() says the
// tone is away; the thread connects again every
// PulseConnection::kRetryInterval, and an element that is down when a
// stream is ready again sounds from then on.
//
// The destructor ends the tone with its fall and waits at most
// kFadeOnQuitLimit for the server to have played it, then lets the stream
// go: no tone keeps sounding, and a server that does not answer holds the
// caller no longer than that.
//
// Use from one thread only (the window's), and construct and destroy on
// it. Needs no event loop of the caller's.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "keying/key_sound.h"
#include "keying/spsc_queue.h"

struct pa_threaded_mainloop;

namespace rivek {

// How the stream is asked for and fed; the defaults are the program's,
// the others are for measuring.
struct SidetoneTuning {
    // [us] the buffer the server keeps for the stream; it asks for more
    // each time half of it (less the sink's latency) has played.
    std::int64_t BufferUs = 100'000;
    // [us] what the sink plays behind what it has read of the stream:
    // less than any server gives, so that it gives its least.
    std::int64_t SinkLatencyUs = 500;
    // [us] how far past the server's next read a key change is taken at
    // least: the time the rewritten samples take to reach the server. It
    // grows by what it lacked each time they come too late (up to 20 ms),
    // and comes back halfway to this after 4 in a row in time.
    std::int64_t MarginUs = 1000;
    // Key changes rewrite the buffer; without, they are taken behind it.
    bool Rewrite = true;
};

class PulseSidetone final : public KeySound {
public:
    // Silence this long after the last element, and the stream rests.
    static constexpr std::chrono::milliseconds kQuietBeforeRest{1000};
    // The longest the destructor waits for the tone's fall to be heard.
    static constexpr std::chrono::milliseconds kFadeOnQuitLimit{100};
    // NotifyFd tells of the elements in batches: at once when the keyer
    // falls silent (at the end of each character a hand keys), and while
    // it keys on, when the oldest untold has waited kFirstHandOver, and
    // kHandOverEvery in a run that goes on past that first batch. A hand
    // keys no character that long: only a squeeze or a paddle held for
    // seconds does, whose marks move on every five seconds; the caller,
    // which would repaint them, is not woken at each element nor each
    // second while the tone is all the learner attends to.
    static constexpr std::chrono::milliseconds kFirstHandOver{200};
    static constexpr std::chrono::milliseconds kHandOverEvery{5000};
    using Tuning = SidetoneTuning;

    // Starts the sound thread, which connects in the background; returns
    // at once. `applicationName` is what the desktop's mixer shows.
    explicit PulseSidetone(const KeySetup& setup, const char* applicationName = "Rivek", const Tuning& tuning = {});
    // Fades the tone (see above) and ends the thread.
    ~PulseSidetone() override;
    PulseSidetone(const PulseSidetone&) = delete;
    PulseSidetone& operator=(const PulseSidetone&) = delete;

    // KeySound. A change whose moment is later than now counts as now.
    void Key(const KeyChange& change) override;
    void ReleaseAll(std::int64_t atUs) override;
    void Stop(std::int64_t atUs) override;
    void Configure(const KeySetup& setup) override;
    std::vector<KeyedElement> TakeElements() override;
    KeySoundState State() const override;
    std::optional<std::int64_t> QuietFromUs() const override;

    // An eventfd (KeySound::NotifyFd), for a QSocketNotifier; -1 when the
    // system gave none.
    int NotifyFd() const override { return notifyFd_; }

    // What the server gave the stream, for measuring: the buffer's target
    // and request sizes, the latency of its sink at the last timing answer,
    // and the margin a key change is taken at now [us]; none before the
    // first stream is ready.
    struct Buffer {
        std::int64_t TargetUs = 0;
        std::int64_t RequestUs = 0;
        std::int64_t SinkLatencyUs = 0;
        std::int64_t MarginUs = 0;
    };
    std::optional<Buffer> Granted() const;
    // How often the stream has run dry while sounding, how many runs (from
    // a rest to the next) it has played, how often key changes rewrote the
    // buffer and how often those came too late. For measuring.
    std::int64_t Underruns() const { return underruns_.load(); }
    std::int64_t Runs() const { return runs_.load(); }
    std::int64_t Rewrites() const { return rewrites_.load(); }
    std::int64_t LateRewrites() const { return lateRewrites_.load(); }

private:
    struct Sound;  // what the sound thread owns, all libpulse objects

    enum class Command : std::uint8_t { Key, ReleaseAll, Stop };
    struct Message {
        Command What = Command::Key;
        KeyChange Change;
    };

    void Send(const Message& message);
    void Wake();
    // Written by the sound thread: something new for the caller.
    void Notify();

    // Caller -> sound thread; how many messages were sent (the caller's
    // own count, read by the sound thread before it takes them).
    SpscQueue<Message, 256> commands_;
    std::atomic<std::uint64_t> sent_{0};
    // Should the queue be full, the keys as the caller last moved them
    // (one bit an input) are taken from here instead.
    std::atomic<std::uint32_t> keysDown_{0};
    std::atomic<bool> commandsLost_{false};
    std::mutex setupMutex_;  // the sound thread only tries it
    KeySetup setup_;
    std::atomic<std::uint64_t> setupGeneration_{0};

    // Sound thread -> caller.
    SpscQueue<KeyedElement, 1024> elements_;
    std::atomic<bool> toneAway_{true};
    std::atomic<bool> heldKeySilenced_{false};
    std::atomic<std::int64_t> underruns_{0};
    std::atomic<std::int64_t> runs_{0};
    std::atomic<std::int64_t> rewrites_{0};
    std::atomic<std::int64_t> lateRewrites_{0};
    mutable std::mutex grantedMutex_;
    std::optional<Buffer> granted_;
    // When the keyer fell silent, after how many of the caller's messages,
    // published once the elements before it are handed over.
    struct Quiet {
        std::uint64_t Sent = 0;
        std::int64_t FromUs = 0;
    };
    mutable std::mutex quietMutex_;
    std::optional<Quiet> quiet_;

    // The fall on quitting, heard (or given up on): by the server's drain,
    // or at the moment its timing says.
    std::mutex quitMutex_;
    std::condition_variable quitHeard_;
    bool quitDone_ = false;
    std::optional<std::int64_t> quitHeardUs_;

    int wakeFd_ = -1;    // an eventfd the sound thread watches
    int notifyFd_ = -1;  // an eventfd the caller may watch
    pa_threaded_mainloop* mainloop_ = nullptr;
    Sound* sound_ = nullptr;
};

}  // namespace rivek
