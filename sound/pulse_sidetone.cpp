// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/pulse_sidetone.h"

#include <pulse/pulseaudio.h>
#include <pulse/thread-mainloop.h>

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "keying/element_timing.h"
#include "keying/keyer.h"
#include "keying/sidetone.h"
#include "platform/monotonic_clock.h"
#include "sound/pulse_sound_service.h"
#include "sound/pulse_connection.h"
#include "sound/pulse_stream.h"

namespace rivek {
namespace {

// 16-bit mono at the keyer's rate. A server whose sink runs at another
// rate converts it; the keyer counts the stream's own samples.
constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, kSidetoneRateHz, 1};
constexpr std::size_t kFrameBytes = 2;

// After Stop or on quitting, this much silence follows the fall, so that
// the fall is all in what the server plays before the silence.
constexpr std::int64_t kTailUs = 5000;

std::int64_t Microseconds(pa_usec_t usec) { return static_cast<std::int64_t>(usec); }

ElementTiming TimingOf(const KeySetup& setup) {
    return ComputeElementTiming(kSidetoneRateHz, setup.SpeedParis, setup.WeightPercent);
}

SidetoneSound SoundOf(const KeySetup& setup) {
    return {kSidetoneRateHz, setup.FrequencyHz, setup.VolumePercent, setup.RiseTimeMs};
}

void SetTimer(int fd, std::int64_t atUs) {
    itimerspec when{};
    if (atUs != Keyer::kNever) {
        // A moment of 0 would disarm the timer.
        const std::int64_t us = std::max<std::int64_t>(atUs, 1);
        when.it_value.tv_sec = us / 1'000'000;
        when.it_value.tv_nsec = us % 1'000'000 * 1000;
    }
    ::timerfd_settime(fd, TFD_TIMER_ABSTIME, &when, nullptr);
}

}  // namespace

// Everything below runs on the sound thread (libpulse's threaded main loop,
// with its lock held), except where a comment says otherwise.
struct PulseSidetone::Sound final : PulseConnection::Owner {
    struct Stream {
        pa_stream* Handle = nullptr;
        bool Ready = false;
        bool Used = false;  // uncorked since it was made
    };

    // Where the keyer and the tone stood at a sample of the run.
    struct Snapshot {
        std::int64_t Sample = 0;
        Keyer KeyerState;
        Sidetone::State ToneState;
    };

    // The snapshots of a run, oldest first: a ring of fixed room, the
    // oldest dropped for a new one when full. A dozen are taken at each
    // request of the server's, and none of them allocates.
    class SnapshotRing {
    public:
        explicit SnapshotRing(std::size_t room, const Snapshot& blank) : slots_(std::max<std::size_t>(room, 1), blank) {}
        bool Empty() const { return size_ == 0; }
        const Snapshot& Oldest() const { return slots_[first_]; }
        const Snapshot& Newest() const { return slots_[(first_ + size_ - 1) % slots_.size()]; }
        void Add(std::int64_t sample, const Keyer& keyer, const Sidetone::State& tone) {
            if (size_ == slots_.size()) {
                first_ = (first_ + 1) % slots_.size();
                --size_;
            }
            Snapshot& slot = slots_[(first_ + size_) % slots_.size()];
            slot.Sample = sample;
            slot.KeyerState = keyer;
            slot.ToneState = tone;
            ++size_;
        }
        void DropNewest() { --size_; }
        void Clear() { first_ = size_ = 0; }

    private:
        std::vector<Snapshot> slots_;
        std::size_t first_ = 0;
        std::size_t size_ = 0;
    };

    PulseSidetone* Owner = nullptr;
    pa_mainloop_api* Api = nullptr;
    SidetoneTuning Tuning;

    pa_io_event* WakeEvent = nullptr;
    int TickFd = -1;  // one-shot, absolute: the keyer's next event without a stream
    pa_io_event* TickEvent = nullptr;
    std::optional<PulseConnection> Connection;
    // The stream of the run that sounds, or the one ready for the next
    // run; and a spare ready beside it. A run's stream is let go when the
    // run rests, and the spare takes its place: every run starts on a
    // fresh stream, at its first byte.
    Stream Current;
    Stream Spare;
    pa_operation* Timing = nullptr;
    int TimingLooks = 0;
    pa_operation* Drain = nullptr;

    Keyer Keying;
    Sidetone Tone;
    std::uint64_t SetupGeneration = 0;

    // A run: the keyer's sample written at the stream's first byte, the
    // next sample to write, where the server's timing places the run
    // (none before its first answer) and how far its sink plays behind
    // what it has read, when the tone last fell silent, and after a stream
    // lost mid-run the first sample never heard.
    bool Running = false;
    std::int64_t RunStart = 0;
    std::int64_t Written = 0;
    std::optional<SampleClock> Heard;
    std::int64_t SinkLatencyUs = 0;
    std::int64_t NextTimingAt = 0;
    std::optional<std::int64_t> QuietFrom;
    std::int64_t UnheardFrom = Keyer::kNever;
    // The keyer and the tone every kSnapshotSamples (8 ms) of the buffer,
    // and right after the last key change (which nothing renders again
    // before): the buffer's worth, and some, as a change never goes
    // further back.
    SnapshotRing Saved;
    std::int64_t LastTaken = 0;
    // Elements ended in the run that a key change may still render again,
    // or whose timing has not come yet.
    std::vector<KeyerElement> Tentative;
    std::vector<std::int16_t> Scratch;
    // How far past the server's next read a key change goes [us], the
    // first sample of the last rewrite until the server has said where it
    // read after it, and how many rewrites in a row came in time.
    std::int64_t MarginUs = 0;
    std::optional<std::int64_t> RewroteFrom;
    int InTime = 0;
    static constexpr std::int64_t kMostMarginUs = 20'000;
    static constexpr int kSettledRewrites = 4;

    // How many of the caller's messages are taken, the end of the last
    // element handed over (as keyed) and the silence last published.
    std::uint64_t Taken = 0;
    std::int64_t HandedEndUs = 0;
    std::optional<Quiet> Published;
    // Whether elements handed over wait for the caller to be told, since
    // when, and whether the queue was found full (told at once).
    bool Untold = false;
    std::int64_t UntoldSinceUs = 0;
    bool QueueFull = false;
    // Batches told since the keyer last fell silent.
    int ToldInARun = 0;

    // Between runs the keyer follows the monotonic clock: sample
    // restSample at restUs.
    std::int64_t RestSample = 0;
    std::int64_t RestUs = 0;

    bool Quitting = false;

    static constexpr std::int64_t kSnapshotSamples = kSidetoneRateHz * 8 / 1000;

    Sound(PulseSidetone* owner_, const KeySetup& setup, const SidetoneTuning& tuning_)
        : Owner(owner_),
          Tuning(tuning_),
          Keying(setup.Mode, TimingOf(setup)),
          Tone(SoundOf(setup)),
          Saved(static_cast<std::size_t>(SamplesOfMicroseconds(tuning_.BufferUs, kSidetoneRateHz) / kSnapshotSamples + 16),
                {0, Keying, {}}),
          MarginUs(tuning_.MarginUs),
          RestUs(MonotonicMicroseconds()) {}

    // --- the keyer's clock ------------------------------------------------

    std::int64_t RestingSample(std::int64_t nowUs) const {
        return std::max(Keying.Now(), RestSample + SamplesOfMicroseconds(nowUs - RestUs, kSidetoneRateHz));
    }

    void Rest() {
        RestSample = std::max(Written, Keying.Now());
        RestUs = MonotonicMicroseconds();
    }

    // Whether the key will sound without a new change: an element or its
    // space under way, a tone still falling.
    bool Sounding() const { return Keying.ToneDown() || Keying.NextEventAt() != Keyer::kNever || !Tone.Silent(); }

    // The sample at which a key change taken now goes: the first the
    // server has not yet read, by its timing, and a margin; never before
    // the last change, nor after what is written.
    std::int64_t ChangeSample(std::int64_t nowUs) const {
        if (!Tuning.Rewrite || !Heard || Saved.Empty()) return Written;
        // The sample heard now is heard->Sample + (now - heard->Us) r; the
        // server has read the sink's latency further, and reads as much
        // again at a time.
        const std::int64_t aheadUs = nowUs - Heard->Us + 2 * SinkLatencyUs + MarginUs;
        const std::int64_t at = Heard->Sample + aheadUs * kSidetoneRateHz / 1'000'000;
        return std::min(Written, std::max({at, LastTaken, Saved.Oldest().Sample}));
    }

    // --- the caller's requests ------------------------------------------

    void TakeSetup() {
        const std::uint64_t generation = Owner->setupGeneration_.load();
        if (generation == SetupGeneration) return;
        std::unique_lock lock(Owner->setupMutex_, std::try_to_lock);
        // Held: the caller is writing a newer setup and wakes us after.
        if (!lock.owns_lock()) return;
        const KeySetup setup = Owner->setup_;
        SetupGeneration = Owner->setupGeneration_.load();
        lock.unlock();
        Keying.Configure(setup.Mode, TimingOf(setup));
        Tone.Set(SoundOf(setup));
    }

    void TakeCommands() {
        TakeSetup();
        const std::int64_t nowUs = MonotonicMicroseconds();
        if (!Running) Keying.RunTo(RestingSample(nowUs));
        const std::int64_t head = Written;
        bool taken = false;
        // Every message counted here was queued before it was counted.
        const std::uint64_t sent = Owner->sent_.load(std::memory_order_acquire);
        while (const std::optional<Message> message = Owner->commands_.Pop()) {
            if (!taken && Running) Rewind(ChangeSample(nowUs));
            taken = true;
            KeyChange change = message->Change;
            change.AtUs = std::min(change.AtUs, nowUs);
            switch (message->What) {
                case Command::Key:
                    Keying.Take(change);
                    break;
                case Command::ReleaseAll:
                    Keying.ReleaseAll(change.AtUs);
                    break;
                case Command::Stop:
                    Keying.Stop(change.AtUs);
                    break;
            }
        }
        if (Owner->commandsLost_.exchange(false)) {
            // The queue was full: the keys as the caller has them now.
            if (!taken && Running) Rewind(ChangeSample(nowUs));
            taken = true;
            const std::uint32_t down = Owner->keysDown_.load();
            for (int input = 0; input < kKeyInputs; ++input) {
                Keying.Take({static_cast<KeyInput>(input), (down >> input & 1u) != 0, nowUs});
            }
        }
        Taken = sent;
        if (taken && Running) {
            LastTaken = Written;
            TakeSnapshot();
            if (Written < head) Rewrite(head);
        }
        Publish(nowUs);
        Drive();
    }

    // Sound what the keyer keys: into the run's stream at once, or on a
    // fresh stream, or, with none ready, follow the keyer by the clock.
    void Drive() {
        if (Running) {
            std::size_t writable = pa_stream_writable_size(Current.Handle);
            if (writable == static_cast<std::size_t>(-1)) writable = 0;
            if (writable > 0) Feed(writable);
            return;
        }
        if (Sounding() && Current.Ready && !Current.Used && !Quitting) {
            StartRun();
            return;
        }
        SetTimer(TickFd, Sounding() ? TickAt() : Keyer::kNever);
    }

    std::int64_t TickAt() const {
        const std::int64_t next = Keying.NextEventAt();
        if (next == Keyer::kNever) return Keyer::kNever;
        return RestUs + MicrosecondsOfSamples(next - RestSample, kSidetoneRateHz);
    }

    static void OnTick(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        std::uint64_t expirations = 0;
        if (::read(fd, &expirations, sizeof expirations) < 0) return;
        // In a run: the keyer's last element has been heard to its end.
        if (self->Running) {
            self->Publish(MonotonicMicroseconds());
            return;
        }
        self->Keying.RunTo(self->RestingSample(MonotonicMicroseconds()));
        // Not heard: the tone did not sound.
        self->Tone.Hush();
        self->Publish(MonotonicMicroseconds());
        self->Drive();
    }

    static void OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* userdata) {
        std::uint64_t count = 0;
        if (::read(fd, &count, sizeof count) < 0) return;
        static_cast<Sound*>(userdata)->TakeCommands();
    }

    // --- runs -----------------------------------------------------------

    void StartRun() {
        Running = true;
        Current.Used = true;
        RunStart = Keying.Now();
        Written = RunStart;
        LastTaken = RunStart;
        Heard.reset();
        QuietFrom.reset();
        UnheardFrom = Keyer::kNever;
        Saved.Clear();
        RewroteFrom.reset();
        TimingLooks = 0;
        NextTimingAt = RunStart + 2 * kSidetoneRateHz;
        // Whatever sounded before was not heard (or ended with its run).
        Tone.Hush();
        TakeSnapshot();
        SetTimer(TickFd, Keyer::kNever);
        Owner->runs_.fetch_add(1);
        // Fill the buffer, then start it: the server starts a sink at once
        // for a stream that begins to play.
        const pa_buffer_attr* attributes = pa_stream_get_buffer_attr(Current.Handle);
        std::size_t first = attributes ? attributes->tlength : 0;
        std::size_t writable = pa_stream_writable_size(Current.Handle);
        if (writable != static_cast<std::size_t>(-1)) first = std::max(first, writable);
        Feed(std::max(first, kFrameBytes));
        if (pa_operation* op = pa_stream_cork(Current.Handle, 0, nullptr, nullptr)) pa_operation_unref(op);
        AskTiming();
    }

    // Writes `bytes` of the keyer's sound, the keyer run along with it.
    void Feed(std::size_t bytes) {
        while (Running && bytes >= kFrameBytes) {
            void* buffer = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(Current.Handle, &buffer, &size) < 0 || buffer == nullptr) return;
            size = std::min(size, bytes) / kFrameBytes * kFrameBytes;
            if (size == 0) {
                pa_stream_cancel_write(Current.Handle);
                return;
            }
            Render({static_cast<std::int16_t*>(buffer), size / kFrameBytes});
            if (pa_stream_write(Current.Handle, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            bytes -= size;
        }
        if (!Running) return;
        // Where the run stands, now and then: the sink's clock and the
        // monotonic clock part a little over a long run.
        if (Written >= NextTimingAt) {
            NextTimingAt = Written + 2 * kSidetoneRateHz;
            TimingLooks = std::min(TimingLooks, PulseSoundService::kTimingLooks - 1);
            AskTiming();
        }
        Publish(MonotonicMicroseconds());
        if (!Sounding() && !Quitting) {
            if (!QuietFrom) QuietFrom = Written;
            if (Written - *QuietFrom >= SamplesOfMicroseconds(kQuietBeforeRest.count() * 1000, kSidetoneRateHz)) {
                EndRun();
            }
        } else {
            QuietFrom.reset();
        }
    }

    // The samples from `written` on: the tone keyed as the keyer says,
    // the keyer stopping at each of its events and noting where it stands
    // every kSnapshotSamples.
    void Render(std::span<std::int16_t> out) {
        std::size_t done = 0;
        while (done < out.size()) {
            const std::int64_t end = Written + static_cast<std::int64_t>(out.size() - done);
            const std::int64_t snapshotAt = (Written - RunStart) / kSnapshotSamples * kSnapshotSamples +
                                            kSnapshotSamples + RunStart;
            const std::int64_t to = std::min({end, Keying.NextEventAt(), snapshotAt});
            const auto count = static_cast<std::size_t>(to - Written);
            Tone.Render(out.subspan(done, count), Keying.ToneDown());
            Keying.RunTo(to);
            Written = to;
            done += count;
            if (to == snapshotAt && Running) TakeSnapshot();
        }
    }

    void TakeSnapshot() {
        Collect();
        Saved.Add(Written, Keying, Tone.Save());
    }

    // The keyer and the tone back at `sample` (from the last snapshot at or
    // before it): a key change is taken there.
    void Rewind(std::int64_t sample) {
        if (sample >= Written) return;
        while (!Saved.Empty() && Saved.Newest().Sample > sample) Saved.DropNewest();
        if (Saved.Empty()) return;
        const Snapshot& from = Saved.Newest();
        Keying = from.KeyerState;
        Tone.Restore(from.ToneState);
        Written = from.Sample;
        // Elements ended after it end again as they are rendered again.
        std::erase_if(Tentative, [&](const KeyerElement& e) { return e.StartSample + e.LengthSamples > Written; });
        Scratch.resize(static_cast<std::size_t>(sample - Written));
        Render(Scratch);
    }

    // Renders again from `written` to `head`, the old write head, and
    // writes the samples over what the stream held there. Then asks the
    // server where it reads: it answers after it has taken the samples, so
    // a read index past their first says they came too late (the server
    // played on from the old samples, and the new ones join them there).
    void Rewrite(std::int64_t head) {
        const std::int64_t from = Written;
        Scratch.resize(static_cast<std::size_t>(head - from));
        Render(Scratch);
        const auto bytes = static_cast<std::int64_t>(Scratch.size() * kFrameBytes);
        if (pa_stream_write(Current.Handle, Scratch.data(), Scratch.size() * kFrameBytes, nullptr, -bytes,
                            PA_SEEK_RELATIVE) < 0) {
            return;
        }
        Owner->rewrites_.fetch_add(1);
        CancelTiming();
        RewroteFrom = from;
        TimingLooks = std::min(TimingLooks, PulseSoundService::kTimingLooks - 1);
        AskTiming();
    }

    // Too late, by more than an eighth of the tone's edge (before that the
    // level has moved by a hundredth and the join is not heard): the margin
    // grows by what it lacked and half a millisecond more, at once; in time
    // kSettledRewrites times running: back halfway to the tuning's. A
    // loaded machine's one hiccup must not keep every later key late: a
    // margin that came back by half a millisecond a time stayed 7 ms over
    // the tuning's for the rest of a run after four late rewrites in 237.
    void JudgeRewrite(std::int64_t readSample) {
        const std::int64_t lateSamples = readSample - *RewroteFrom;
        if (lateSamples > Tone.EdgeSamples() / 8) {
            Owner->lateRewrites_.fetch_add(1);
            MarginUs = std::min(MarginUs + MicrosecondsOfSamples(lateSamples, kSidetoneRateHz) + 500, kMostMarginUs);
            InTime = 0;
        } else if (++InTime >= kSettledRewrites) {
            MarginUs = Tuning.MarginUs + (MarginUs - Tuning.MarginUs) / 2;
            InTime = 0;
        }
        RewroteFrom.reset();
        std::lock_guard lock(Owner->grantedMutex_);
        if (Owner->granted_) Owner->granted_->MarginUs = MarginUs;
    }

    // The run rests: its stream, silent for a while, is let go, and the
    // spare waits for the next key.
    void EndRun() {
        Collect();
        Running = false;
        UnheardFrom = Written;
        Rest();
        FlushTentative();
        Saved.Clear();
        PublishQuiet(MonotonicMicroseconds());
        Drop(Current);
        MakeMissingStreams();
    }

    // --- the record ---------------------------------------------------

    void Collect() {
        for (const KeyerElement& element : Keying.TakeElements()) {
            if (Running) {
                Tentative.push_back(element);
            } else {
                Hand(element);
            }
        }
    }

    // Hands over the elements that nothing can render again (ended before
    // where a change taken now would go) once the run's timing is known.
    void Publish(std::int64_t nowUs) {
        Collect();
        if (Running && Heard) {
            const std::int64_t settled = ChangeSample(nowUs);
            std::size_t done = 0;
            while (done < Tentative.size() &&
                   Tentative[done].StartSample + Tentative[done].LengthSamples <= settled) {
                Hand(Tentative[done++]);
            }
            Tentative.erase(Tentative.begin(), Tentative.begin() + static_cast<std::ptrdiff_t>(done));
        }
        const bool silenced = Keying.Note() == KeyerNote::HeldKeySilenced;
        if (Owner->heldKeySilenced_.exchange(silenced) != silenced) Owner->Notify();
        PublishQuiet(nowUs);
    }

    // The keyer idle (it stands ahead of what is heard, at the write head:
    // nothing more comes without a press) and every element it made handed
    // over: silent from the last one's end. Idle with elements still to
    // hand over in a run, the tick is set for when the last is heard to
    // its end, so that a reader learns of the silence then, not at the
    // next request of the server's.
    void PublishQuiet(std::int64_t nowUs) {
        std::optional<Quiet> quiet;
        if (Keying.Idle()) {
            if (Tentative.empty()) {
                quiet = Quiet{Taken, HandedEndUs};
            } else if (Running && Heard) {
                const KeyerElement& last = Tentative.back();
                // A millisecond late, so that it has surely settled then.
                const std::int64_t settlesUs = Heard->UsOf(last.StartSample + last.LengthSamples) -
                                               2 * SinkLatencyUs - MarginUs + 1000;
                SetTimer(TickFd, settlesUs);
            }
        }
        if (quiet.has_value() != Published.has_value() ||
            (quiet && (quiet->Sent != Published->Sent || quiet->FromUs != Published->FromUs))) {
            Published = quiet;
            std::lock_guard lock(Owner->quietMutex_);
            Owner->quiet_ = quiet;
        }
        TellOfElements(quiet.has_value(), nowUs);
    }

    // The caller is told of the elements handed over in batches, not at
    // each: once the keyer has fallen silent (at the end of a character
    // or a word, as a hand keys), and while it keys on, when the oldest
    // has waited kFirstHandOver, or kHandOverEvery after a first batch
    // without a silence. A squeeze held wakes the caller every five
    // seconds.
    void TellOfElements(bool quiet, std::int64_t nowUs) {
        if (quiet) ToldInARun = 0;
        if (!Untold) return;
        const auto every = ToldInARun == 0 ? kFirstHandOver : kHandOverEvery;
        const std::int64_t waitedUs = nowUs - UntoldSinceUs;
        if (!quiet && !QueueFull && waitedUs < std::chrono::microseconds(every).count()) return;
        if (!quiet) ++ToldInARun;
        Untold = false;
        QueueFull = false;
        Owner->Notify();
    }

    // An element to the caller, heard from its start to the end of the run
    // (or not at all).
    void Hand(KeyerElement element) {
        std::optional<SampleClock> clock;
        if (Heard && element.StartSample >= RunStart && element.StartSample < UnheardFrom) {
            clock = Heard;
            element.SoundedSamples = std::min(element.SoundedSamples, UnheardFrom - element.StartSample);
        }
        HandedEndUs = std::max(HandedEndUs, element.KeyedStartUs + element.KeyedLengthUs);
        if (!Owner->elements_.Push(RecordOf(element, clock))) {
            QueueFull = true;
            return;
        }
        if (!Untold) UntoldSinceUs = MonotonicMicroseconds();
        Untold = true;
    }

    void FlushTentative() {
        for (const KeyerElement& element : Tentative) Hand(element);
        Tentative.clear();
    }

    // --- when the run is heard ------------------------------------------

    void AskTiming() {
        if (Timing != nullptr || TimingLooks >= PulseSoundService::kTimingLooks || !Running) return;
        Timing = pa_stream_update_timing_info(Current.Handle, &Sound::OnTiming, this);
    }

    void CancelTiming() { CancelOperation(Timing); }

    static void OnTiming(pa_stream* s, int success, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (self->Timing != nullptr) {
            pa_operation_unref(self->Timing);
            self->Timing = nullptr;
        }
        if (success && s == self->Current.Handle && self->Running) self->TakeTiming(s);
        self->AskTiming();
    }

    // At the server's moment info->timestamp (the wall clock) it had read
    // read_index bytes of the stream and its sink still held sink_usec of
    // them: the sample at read_index is heard sink_usec after that moment,
    //   keyer sample runStart + read_index / 2 at timestamp + sink_usec,
    // carried over to the monotonic clock (ServerMomentUs).
    void TakeTiming(pa_stream* s) {
        const pa_timing_info* info = pa_stream_get_timing_info(s);
        if (info == nullptr || info->read_index_corrupt || info->read_index < 0 || !info->playing) return;
        ++TimingLooks;
        const std::int64_t readSample = RunStart + info->read_index / static_cast<std::int64_t>(kFrameBytes);
        Heard = SampleClock{readSample, ServerMomentUs(*info) + Microseconds(info->sink_usec), kSidetoneRateHz};
        if (RewroteFrom) JudgeRewrite(readSample);
        SinkLatencyUs = Microseconds(info->sink_usec);
        {
            std::lock_guard lock(Owner->grantedMutex_);
            if (Owner->granted_) Owner->granted_->SinkLatencyUs = SinkLatencyUs;
        }
        Publish(MonotonicMicroseconds());
    }

    static void OnUnderflow(pa_stream* s, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (s != self->Current.Handle || !self->Running) return;
        self->Owner->underruns_.fetch_add(1);
        // The server waits for data and then plays on later than before:
        // ask where the run stands now.
        self->TimingLooks = 0;
        self->AskTiming();
    }

    // --- connection (PulseConnection) and streams ----------------------

    void MakeStreams() override { MakeMissingStreams(); }
    void LetStreamsGo() override {
        Drop(Current);
        Drop(Spare);
    }

    void MakeMissingStreams() {
        if (!Connection->Ready() || Quitting) return;
        if (Current.Handle == nullptr) {
            Current = Spare;
            Spare = {};
            if (Current.Handle == nullptr) Make(Current);
        }
        if (Spare.Handle == nullptr) Make(Spare);
        SetAway();
        if (Current.Ready && !Running) Drive();
    }

    void Make(Stream& stream) {
        stream = {};
        stream.Handle = pa_stream_new(Connection->Context(), "Sidetone", &kFormat, nullptr);
        if (stream.Handle == nullptr) {
            Connection->ScheduleRetry();
            return;
        }
        pa_stream_set_state_callback(stream.Handle, &Sound::OnStreamState, this);
        pa_stream_set_write_callback(stream.Handle, &Sound::OnWrite, this);
        pa_stream_set_underflow_callback(stream.Handle, &Sound::OnUnderflow, this);
        const pa_buffer_attr buffer = Asked();
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED);
        if (pa_stream_connect_playback(stream.Handle, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
            Drop(stream);
            Connection->ScheduleRetry();
        }
    }

    void Drop(Stream& stream) {
        if (&stream == &Current) {
            CancelTiming();
            CancelDrain();
            if (Running) {
                // Lost mid-run: the keyer goes on by the clock, unheard.
                // What was heard ends at the sample that played as the
                // stream went; the rest of the buffer never sounded.
                Collect();
                Running = false;
                UnheardFrom = Written;
                if (Heard) {
                    const std::int64_t playing =
                        Heard->Sample + (MonotonicMicroseconds() - Heard->Us) * kSidetoneRateHz / 1'000'000;
                    UnheardFrom = std::clamp(playing, RunStart, Written);
                }
                Tone.Hush();
                Rest();
                FlushTentative();
                Saved.Clear();
                PublishQuiet(MonotonicMicroseconds());
                SetTimer(TickFd, Sounding() ? TickAt() : Keyer::kNever);
            }
        }
        LetStreamGo(stream.Handle);
        stream = {};
        SetAway();
    }

    void SetAway() {
        const bool away = !(Current.Ready && Current.Handle != nullptr);
        if (Owner->toneAway_.exchange(away) != away) Owner->Notify();
    }

    static void OnStreamState(pa_stream* s, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        Stream& stream = s == self->Current.Handle ? self->Current : self->Spare;
        switch (pa_stream_get_state(s)) {
            case PA_STREAM_READY:
                stream.Ready = true;
                if (&stream == &self->Current) {
                    self->NoteGranted(s);
                    self->SetAway();
                    // An element that is down sounds from now on.
                    if (!self->Running) self->Drive();
                }
                break;
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED:
                self->Drop(stream);
                self->Connection->ScheduleRetry();
                break;
            default:
                break;
        }
    }

    // The buffer and the requests asked for. The server gives a stream's
    // sink the latency tlength - 2 minreq (when the stream asks neither to
    // adjust it nor for early requests), so a request of half the buffer
    // less the sink's latency gets the sink's least latency and a request
    // every half buffer: the thread wakes some 20 times a second while the
    // tone runs, and the server has a half buffer in hand. Playing starts
    // with the first frame, and again with the first frame after running
    // dry.
    pa_buffer_attr Asked() const {
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(Tuning.BufferUs), &kFormat));
        buffer.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(
            static_cast<pa_usec_t>(std::max<std::int64_t>((Tuning.BufferUs - Tuning.SinkLatencyUs) / 2, 1000)), &kFormat));
        buffer.prebuf = static_cast<std::uint32_t>(kFrameBytes);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        return buffer;
    }

    void NoteGranted(pa_stream* s) {
        const pa_buffer_attr* attributes = pa_stream_get_buffer_attr(s);
        if (attributes == nullptr) return;
        std::lock_guard lock(Owner->grantedMutex_);
        Buffer granted = Owner->granted_.value_or(Buffer{});
        granted.TargetUs = Microseconds(pa_bytes_to_usec(attributes->tlength, &kFormat));
        granted.RequestUs = Microseconds(pa_bytes_to_usec(attributes->minreq, &kFormat));
        granted.MarginUs = MarginUs;
        Owner->granted_ = granted;
    }

    static void OnWrite(pa_stream* s, std::size_t bytes, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (s == self->Current.Handle && self->Running && !self->Quitting) self->Feed(bytes);
    }

    // --- quitting -------------------------------------------------------

    // The tone falls now, at the sample a key change would go to: the
    // fall and a little silence are written over the buffer, and the caller
    // is told when the server will have played them (by its timing), or
    // once it has (by a drain) when the run has no timing yet.
    void Quit() {
        Quitting = true;
        const std::int64_t nowUs = MonotonicMicroseconds();
        if (!Running || !Current.Ready) {
            Keying.Stop(nowUs);
            QuitDone();
            return;
        }
        const std::int64_t head = Written;
        Rewind(ChangeSample(nowUs));
        Keying.Stop(nowUs);
        const std::int64_t from = Written;
        const std::int64_t fallEnd = from + Tone.EdgeSamples();
        Scratch.resize(static_cast<std::size_t>(
            std::max(head, fallEnd + SamplesOfMicroseconds(kTailUs, kSidetoneRateHz)) - from));
        Render(Scratch);
        const auto back = static_cast<std::int64_t>(head - from) * static_cast<std::int64_t>(kFrameBytes);
        if (pa_stream_write(Current.Handle, Scratch.data(), Scratch.size() * kFrameBytes, nullptr, -back,
                            PA_SEEK_RELATIVE) < 0) {
            QuitDone();
            return;
        }
        if (Heard) {
            {
                std::lock_guard lock(Owner->quitMutex_);
                Owner->quitHeardUs_ = Heard->UsOf(fallEnd);
            }
            QuitDone();
            return;
        }
        CancelDrain();
        Drain = pa_stream_drain(Current.Handle, &Sound::OnDrained, this);
        if (Drain == nullptr) QuitDone();
    }

    static void OnDrained(pa_stream*, int, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (self->Drain != nullptr) {
            pa_operation_unref(self->Drain);
            self->Drain = nullptr;
        }
        if (self->Quitting) self->QuitDone();
    }

    void CancelDrain() { CancelOperation(Drain); }

    void QuitDone() {
        {
            std::lock_guard lock(Owner->quitMutex_);
            Owner->quitDone_ = true;
        }
        Owner->quitHeard_.notify_all();
    }

    void Shutdown() {
        Quitting = true;
        Running = false;
        if (Connection) Connection->Close();
        for (pa_io_event* event : {WakeEvent, TickEvent}) {
            if (event) Api->io_free(event);
        }
        WakeEvent = TickEvent = nullptr;
        if (TickFd >= 0) ::close(TickFd);
        TickFd = -1;
    }
};

PulseSidetone::PulseSidetone(const KeySetup& setup, const char* applicationName, const Tuning& tuning)
    : setup_(setup) {
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    notifyFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int tickFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    mainloop_ = pa_threaded_mainloop_new();
    if (wakeFd_ < 0 || tickFd < 0 || mainloop_ == nullptr) {
        // No sound and no keyer at all, and nothing to wait for.
        if (tickFd >= 0) ::close(tickFd);
        if (mainloop_) pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
        return;
    }
    sound_ = new Sound(this, setup, tuning);
    sound_->Api = pa_threaded_mainloop_get_api(mainloop_);
    sound_->TickFd = tickFd;
    // Set up before the thread runs, so no lock is needed yet; the first
    // attempt to connect is due at once on the sound thread.
    sound_->WakeEvent = sound_->Api->io_new(sound_->Api, wakeFd_, PA_IO_EVENT_INPUT, &Sound::OnWake, sound_);
    sound_->TickEvent = sound_->Api->io_new(sound_->Api, tickFd, PA_IO_EVENT_INPUT, &Sound::OnTick, sound_);
    sound_->Connection.emplace(sound_->Api, applicationName, *sound_);
    pa_threaded_mainloop_set_name(mainloop_, "rivek-sidetone");
    if (!sound_->Connection->Valid() || pa_threaded_mainloop_start(mainloop_) < 0) {
        sound_->Shutdown();
        delete sound_;
        sound_ = nullptr;
        pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
    }
}

PulseSidetone::~PulseSidetone() {
    if (mainloop_) {
        const auto deadline = std::chrono::steady_clock::now() + kFadeOnQuitLimit;
        // Taking the lock waits at most for one dispatch of the sound
        // thread, which never waits for the server.
        pa_threaded_mainloop_lock(mainloop_);
        sound_->Quit();
        pa_threaded_mainloop_unlock(mainloop_);
        {
            std::unique_lock lock(quitMutex_);
            quitHeard_.wait_until(lock, deadline, [this] { return quitDone_; });
            if (quitHeardUs_) {
                // steady_clock is the monotonic clock.
                const std::chrono::steady_clock::time_point heardAt{std::chrono::microseconds(*quitHeardUs_)};
                lock.unlock();
                std::this_thread::sleep_until(std::min(deadline, heardAt));
            }
        }
        pa_threaded_mainloop_lock(mainloop_);
        sound_->Shutdown();
        pa_threaded_mainloop_unlock(mainloop_);
        pa_threaded_mainloop_stop(mainloop_);
        pa_threaded_mainloop_free(mainloop_);
        delete sound_;
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
    if (notifyFd_ >= 0) ::close(notifyFd_);
}

void PulseSidetone::Wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void PulseSidetone::Notify() {
    if (notifyFd_ < 0) return;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(notifyFd_, &one, sizeof one);
}

void PulseSidetone::Send(const Message& message) {
    if (!commands_.Push(message)) commandsLost_.store(true);
    sent_.fetch_add(1, std::memory_order_release);
    Wake();
}

void PulseSidetone::Key(const KeyChange& change) {
    const auto bit = 1u << static_cast<unsigned>(change.Input);
    if (change.Down) {
        keysDown_.fetch_or(bit);
    } else {
        keysDown_.fetch_and(~bit);
    }
    Send({Command::Key, change});
}

void PulseSidetone::ReleaseAll(std::int64_t atUs) {
    keysDown_.store(0);
    Send({Command::ReleaseAll, {KeyInput::Straight, false, atUs}});
}

void PulseSidetone::Stop(std::int64_t atUs) {
    keysDown_.store(0);
    Send({Command::Stop, {KeyInput::Straight, false, atUs}});
}

void PulseSidetone::Configure(const KeySetup& setup) {
    {
        std::lock_guard lock(setupMutex_);
        setup_ = setup;
        setupGeneration_.fetch_add(1);
    }
    Wake();
}

std::vector<KeyedElement> PulseSidetone::TakeElements() {
    std::vector<KeyedElement> elements;
    while (const std::optional<KeyedElement> element = elements_.Pop()) elements.push_back(*element);
    return elements;
}

KeySoundState PulseSidetone::State() const { return {toneAway_.load(), heldKeySilenced_.load()}; }

std::optional<std::int64_t> PulseSidetone::QuietFromUs() const {
    std::lock_guard lock(quietMutex_);
    // Only the caller adds to sent_: its own count, exact here.
    if (!quiet_ || quiet_->Sent != sent_.load(std::memory_order_relaxed)) return std::nullopt;
    return quiet_->FromUs;
}

std::optional<PulseSidetone::Buffer> PulseSidetone::Granted() const {
    std::lock_guard lock(grantedMutex_);
    return granted_;
}

}  // namespace rivek
