// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/pulse_sidetone.h"

#include <pulse/pulseaudio.h>
#include <pulse/thread-mainloop.h>

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <string>
#include <thread>

#include "keying/element_timing.h"
#include "keying/keyer.h"
#include "keying/sidetone.h"
#include "platform/monotonic_clock.h"
#include "sound/pulse_sound_service.h"
#include "sound/server_socket.h"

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
struct PulseSidetone::Sound {
    struct Stream {
        pa_stream* handle = nullptr;
        bool ready = false;
        bool used = false;  // uncorked since it was made
    };

    // Where the keyer and the tone stood at a sample of the run.
    struct Snapshot {
        std::int64_t Sample = 0;
        Keyer KeyerState;
        Sidetone::State ToneState;
    };

    PulseSidetone* owner = nullptr;
    pa_mainloop_api* api = nullptr;
    std::string name;
    SidetoneTuning tuning;

    pa_io_event* wakeEvent = nullptr;
    int retryFd = -1;  // one-shot: connect again
    pa_io_event* retryEvent = nullptr;
    int tickFd = -1;  // one-shot, absolute: the keyer's next event without a stream
    pa_io_event* tickEvent = nullptr;
    unsigned quickMisses = 0;

    pa_context* context = nullptr;
    // The stream of the run that sounds, or the one ready for the next
    // run; and a spare ready beside it. A run's stream is let go when the
    // run rests, and the spare takes its place: every run starts on a
    // fresh stream, at its first byte.
    Stream current;
    Stream spare;
    pa_operation* timing = nullptr;
    int timingLooks = 0;
    pa_operation* drain = nullptr;

    Keyer keyer;
    Sidetone tone;
    std::uint64_t setupGeneration = 0;

    // A run: the keyer's sample written at the stream's first byte, the
    // next sample to write, where the server's timing places the run
    // (none before its first answer) and how far its sink plays behind
    // what it has read, when the tone last fell silent, and after a stream
    // lost mid-run the first sample never heard.
    bool running = false;
    std::int64_t runStart = 0;
    std::int64_t written = 0;
    std::optional<SampleClock> heard;
    std::int64_t sinkLatencyUs = 0;
    std::int64_t nextTimingAt = 0;
    std::optional<std::int64_t> quietFrom;
    std::int64_t unheardFrom = Keyer::kNever;
    // The keyer and the tone every kSnapshotSamples (4 ms) of the buffer,
    // and right after the last key change (which nothing renders again
    // before).
    std::deque<Snapshot> snapshots;
    std::int64_t lastTaken = 0;
    // Elements ended in the run that a key change may still render again,
    // or whose timing has not come yet.
    std::vector<KeyerElement> tentative;
    std::vector<std::int16_t> scratch;
    // How far past the server's next read a key change goes [us], the
    // first sample of the last rewrite until the server has said where it
    // read after it, and how many rewrites in a row came in time.
    std::int64_t marginUs = 0;
    std::optional<std::int64_t> rewroteFrom;
    int inTime = 0;
    static constexpr std::int64_t kMostMarginUs = 20'000;
    static constexpr int kSettledRewrites = 10;

    // Between runs the keyer follows the monotonic clock: sample
    // restSample at restUs.
    std::int64_t restSample = 0;
    std::int64_t restUs = 0;

    bool quitting = false;

    static constexpr std::int64_t kSnapshotSamples = kSidetoneRateHz * 4 / 1000;

    Sound(PulseSidetone* owner_, const KeySetup& setup, const SidetoneTuning& tuning_)
        : owner(owner_),
          tuning(tuning_),
          keyer(setup.Mode, TimingOf(setup)),
          tone(SoundOf(setup)),
          marginUs(tuning_.MarginUs),
          restUs(MonotonicMicroseconds()) {}

    // --- the keyer's clock ------------------------------------------------

    std::int64_t RestingSample(std::int64_t nowUs) const {
        return std::max(keyer.Now(), restSample + SamplesOfMicroseconds(nowUs - restUs, kSidetoneRateHz));
    }

    void Rest() {
        restSample = std::max(written, keyer.Now());
        restUs = MonotonicMicroseconds();
    }

    // Whether the key will sound without a new change: an element or its
    // space under way, a tone still falling.
    bool Sounding() const { return keyer.ToneDown() || keyer.NextEventAt() != Keyer::kNever || !tone.Silent(); }

    // The sample at which a key change taken now goes: the first the
    // server has not yet read, by its timing, and a margin; never before
    // the last change, nor after what is written.
    std::int64_t ChangeSample(std::int64_t nowUs) const {
        if (!tuning.Rewrite || !heard || snapshots.empty()) return written;
        // The sample heard now is heard->Sample + (now - heard->Us) r; the
        // server has read the sink's latency further, and reads as much
        // again at a time.
        const std::int64_t aheadUs = nowUs - heard->Us + 2 * sinkLatencyUs + marginUs;
        const std::int64_t at = heard->Sample + aheadUs * kSidetoneRateHz / 1'000'000;
        return std::min(written, std::max({at, lastTaken, snapshots.front().Sample}));
    }

    // --- the caller's requests ------------------------------------------

    void TakeSetup() {
        const std::uint64_t generation = owner->setupGeneration_.load();
        if (generation == setupGeneration) return;
        std::unique_lock lock(owner->setupMutex_, std::try_to_lock);
        // Held: the caller is writing a newer setup and wakes us after.
        if (!lock.owns_lock()) return;
        const KeySetup setup = owner->setup_;
        setupGeneration = owner->setupGeneration_.load();
        lock.unlock();
        keyer.Configure(setup.Mode, TimingOf(setup));
        tone.Set(SoundOf(setup));
    }

    void TakeCommands() {
        TakeSetup();
        const std::int64_t nowUs = MonotonicMicroseconds();
        if (!running) keyer.RunTo(RestingSample(nowUs));
        const std::int64_t head = written;
        bool taken = false;
        while (const std::optional<Message> message = owner->commands_.Pop()) {
            if (!taken && running) Rewind(ChangeSample(nowUs));
            taken = true;
            KeyChange change = message->Change;
            change.AtUs = std::min(change.AtUs, nowUs);
            switch (message->What) {
                case Command::Key:
                    keyer.Take(change);
                    break;
                case Command::ReleaseAll:
                    keyer.ReleaseAll(change.AtUs);
                    break;
                case Command::Stop:
                    keyer.Stop(change.AtUs);
                    break;
            }
        }
        if (owner->commandsLost_.exchange(false)) {
            // The queue was full: the keys as the caller has them now.
            if (!taken && running) Rewind(ChangeSample(nowUs));
            taken = true;
            const std::uint32_t down = owner->keysDown_.load();
            for (int input = 0; input < kKeyInputs; ++input) {
                keyer.Take({static_cast<KeyInput>(input), (down >> input & 1u) != 0, nowUs});
            }
        }
        if (taken && running) {
            lastTaken = written;
            TakeSnapshot();
            if (written < head) Rewrite(head);
        }
        Publish(nowUs);
        Drive();
    }

    // Sound what the keyer keys: into the run's stream at once, or on a
    // fresh stream, or, with none ready, follow the keyer by the clock.
    void Drive() {
        if (running) {
            std::size_t writable = pa_stream_writable_size(current.handle);
            if (writable == static_cast<std::size_t>(-1)) writable = 0;
            if (writable > 0) Feed(writable);
            return;
        }
        if (Sounding() && current.ready && !current.used && !quitting) {
            StartRun();
            return;
        }
        SetTimer(tickFd, Sounding() ? TickAt() : Keyer::kNever);
    }

    std::int64_t TickAt() const {
        const std::int64_t next = keyer.NextEventAt();
        if (next == Keyer::kNever) return Keyer::kNever;
        return restUs + MicrosecondsOfSamples(next - restSample, kSidetoneRateHz);
    }

    static void OnTick(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        std::uint64_t expirations = 0;
        if (::read(fd, &expirations, sizeof expirations) < 0) return;
        if (self->running) return;
        self->keyer.RunTo(self->RestingSample(MonotonicMicroseconds()));
        // Not heard: the tone did not sound.
        self->tone.Hush();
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
        running = true;
        current.used = true;
        runStart = keyer.Now();
        written = runStart;
        lastTaken = runStart;
        heard.reset();
        quietFrom.reset();
        unheardFrom = Keyer::kNever;
        snapshots.clear();
        rewroteFrom.reset();
        timingLooks = 0;
        nextTimingAt = runStart + 2 * kSidetoneRateHz;
        // Whatever sounded before was not heard (or ended with its run).
        tone.Hush();
        TakeSnapshot();
        SetTimer(tickFd, Keyer::kNever);
        owner->runs_.fetch_add(1);
        // Fill the buffer, then start it: the server starts a sink at once
        // for a stream that begins to play.
        const pa_buffer_attr* attributes = pa_stream_get_buffer_attr(current.handle);
        std::size_t first = attributes ? attributes->tlength : 0;
        std::size_t writable = pa_stream_writable_size(current.handle);
        if (writable != static_cast<std::size_t>(-1)) first = std::max(first, writable);
        Feed(std::max(first, kFrameBytes));
        if (pa_operation* op = pa_stream_cork(current.handle, 0, nullptr, nullptr)) pa_operation_unref(op);
        AskTiming();
    }

    // Writes `bytes` of the keyer's sound, the keyer run along with it.
    void Feed(std::size_t bytes) {
        while (running && bytes >= kFrameBytes) {
            void* buffer = nullptr;
            std::size_t size = bytes;
            if (pa_stream_begin_write(current.handle, &buffer, &size) < 0 || buffer == nullptr) return;
            size = std::min(size, bytes) / kFrameBytes * kFrameBytes;
            if (size == 0) {
                pa_stream_cancel_write(current.handle);
                return;
            }
            Render({static_cast<std::int16_t*>(buffer), size / kFrameBytes});
            if (pa_stream_write(current.handle, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            bytes -= size;
        }
        if (!running) return;
        // Where the run stands, now and then: the sink's clock and the
        // monotonic clock part a little over a long run.
        if (written >= nextTimingAt) {
            nextTimingAt = written + 2 * kSidetoneRateHz;
            timingLooks = std::min(timingLooks, PulseSoundService::kTimingLooks - 1);
            AskTiming();
        }
        Publish(MonotonicMicroseconds());
        if (!Sounding() && !quitting) {
            if (!quietFrom) quietFrom = written;
            if (written - *quietFrom >= SamplesOfMicroseconds(kQuietBeforeRest.count() * 1000, kSidetoneRateHz)) {
                EndRun();
            }
        } else {
            quietFrom.reset();
        }
    }

    // The samples from `written` on: the tone keyed as the keyer says,
    // the keyer stopping at each of its events and noting where it stands
    // every kSnapshotSamples.
    void Render(std::span<std::int16_t> out) {
        std::size_t done = 0;
        while (done < out.size()) {
            const std::int64_t end = written + static_cast<std::int64_t>(out.size() - done);
            const std::int64_t snapshotAt = (written - runStart) / kSnapshotSamples * kSnapshotSamples +
                                            kSnapshotSamples + runStart;
            const std::int64_t to = std::min({end, keyer.NextEventAt(), snapshotAt});
            const auto count = static_cast<std::size_t>(to - written);
            tone.Render(out.subspan(done, count), keyer.ToneDown());
            keyer.RunTo(to);
            written = to;
            done += count;
            if (to == snapshotAt && running) TakeSnapshot();
        }
    }

    void TakeSnapshot() {
        Collect();
        snapshots.push_back({written, keyer, tone.Save()});
        // The buffer's worth, and some: a change never goes further back.
        const std::size_t keep = static_cast<std::size_t>(
            SamplesOfMicroseconds(tuning.BufferUs, kSidetoneRateHz) / kSnapshotSamples + 16);
        while (snapshots.size() > keep) snapshots.pop_front();
    }

    // The keyer and the tone back at `sample` (from the last snapshot at or
    // before it): a key change is taken there.
    void Rewind(std::int64_t sample) {
        if (sample >= written) return;
        while (!snapshots.empty() && snapshots.back().Sample > sample) snapshots.pop_back();
        if (snapshots.empty()) return;
        const Snapshot& from = snapshots.back();
        keyer = from.KeyerState;
        tone.Restore(from.ToneState);
        written = from.Sample;
        // Elements ended after it end again as they are rendered again.
        std::erase_if(tentative, [&](const KeyerElement& e) { return e.StartSample + e.LengthSamples > written; });
        scratch.resize(static_cast<std::size_t>(sample - written));
        Render(scratch);
    }

    // Renders again from `written` to `head`, the old write head, and
    // writes the samples over what the stream held there. Then asks the
    // server where it reads: it answers after it has taken the samples, so
    // a read index past their first says they came too late (the server
    // played on from the old samples, and the new ones join them there).
    void Rewrite(std::int64_t head) {
        const std::int64_t from = written;
        scratch.resize(static_cast<std::size_t>(head - from));
        Render(scratch);
        const auto bytes = static_cast<std::int64_t>(scratch.size() * kFrameBytes);
        if (pa_stream_write(current.handle, scratch.data(), scratch.size() * kFrameBytes, nullptr, -bytes,
                            PA_SEEK_RELATIVE) < 0) {
            return;
        }
        owner->rewrites_.fetch_add(1);
        CancelTiming();
        rewroteFrom = from;
        timingLooks = std::min(timingLooks, PulseSoundService::kTimingLooks - 1);
        AskTiming();
    }

    // Too late, by more than an eighth of the tone's edge (before that the
    // level has moved by a hundredth and the join is not heard): the margin
    // grows by what it lacked and half a millisecond more, at once; in time
    // kSettledRewrites times running: half a millisecond less, down to the
    // tuning's.
    void JudgeRewrite(std::int64_t readSample) {
        const std::int64_t lateSamples = readSample - *rewroteFrom;
        if (lateSamples > tone.EdgeSamples() / 8) {
            owner->lateRewrites_.fetch_add(1);
            marginUs = std::min(marginUs + MicrosecondsOfSamples(lateSamples, kSidetoneRateHz) + 500, kMostMarginUs);
            inTime = 0;
        } else if (++inTime >= kSettledRewrites) {
            marginUs = std::max(marginUs - 500, tuning.MarginUs);
            inTime = 0;
        }
        rewroteFrom.reset();
        std::lock_guard lock(owner->grantedMutex_);
        if (owner->granted_) owner->granted_->MarginUs = marginUs;
    }

    // The run rests: its stream, silent for a while, is let go, and the
    // spare waits for the next key.
    void EndRun() {
        Collect();
        running = false;
        unheardFrom = written;
        Rest();
        FlushTentative();
        snapshots.clear();
        Drop(current);
        MakeMissingStreams();
    }

    // --- the record ---------------------------------------------------

    void Collect() {
        for (const KeyerElement& element : keyer.TakeElements()) {
            if (running) {
                tentative.push_back(element);
            } else {
                Hand(element);
            }
        }
    }

    // Hands over the elements that nothing can render again (ended before
    // where a change taken now would go) once the run's timing is known.
    void Publish(std::int64_t nowUs) {
        Collect();
        if (running && heard) {
            const std::int64_t settled = ChangeSample(nowUs);
            std::size_t done = 0;
            while (done < tentative.size() &&
                   tentative[done].StartSample + tentative[done].LengthSamples <= settled) {
                Hand(tentative[done++]);
            }
            tentative.erase(tentative.begin(), tentative.begin() + static_cast<std::ptrdiff_t>(done));
        }
        const bool silenced = keyer.Note() == KeyerNote::HeldKeySilenced;
        if (owner->heldKeySilenced_.exchange(silenced) != silenced) owner->Notify();
    }

    // An element to the caller, heard from its start to the end of the run
    // (or not at all).
    void Hand(KeyerElement element) {
        std::optional<SampleClock> clock;
        if (heard && element.StartSample >= runStart && element.StartSample < unheardFrom) {
            clock = heard;
            element.SoundedSamples = std::min(element.SoundedSamples, unheardFrom - element.StartSample);
        }
        if (!owner->elements_.Push(RecordOf(element, clock))) return;
        owner->Notify();
    }

    void FlushTentative() {
        for (const KeyerElement& element : tentative) Hand(element);
        tentative.clear();
    }

    // --- when the run is heard ------------------------------------------

    void AskTiming() {
        if (timing != nullptr || timingLooks >= PulseSoundService::kTimingLooks || !running) return;
        timing = pa_stream_update_timing_info(current.handle, &Sound::OnTiming, this);
    }

    void CancelTiming() {
        if (timing == nullptr) return;
        pa_operation_cancel(timing);
        pa_operation_unref(timing);
        timing = nullptr;
    }

    static void OnTiming(pa_stream* s, int success, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (self->timing != nullptr) {
            pa_operation_unref(self->timing);
            self->timing = nullptr;
        }
        if (success && s == self->current.handle && self->running) self->TakeTiming(s);
        self->AskTiming();
    }

    // At the server's moment info->timestamp (the wall clock) it had read
    // read_index bytes of the stream and its sink still held sink_usec of
    // them: the sample at read_index is heard sink_usec after that moment,
    //   keyer sample runStart + read_index / 2 at timestamp + sink_usec,
    // carried over to the monotonic clock by the two clocks read together.
    void TakeTiming(pa_stream* s) {
        const pa_timing_info* info = pa_stream_get_timing_info(s);
        if (info == nullptr || info->read_index_corrupt || info->read_index < 0 || !info->playing) return;
        ++timingLooks;
        timeval wallNow{};
        pa_gettimeofday(&wallNow);
        const std::int64_t monotonicNowUs = MonotonicMicroseconds();
        const std::int64_t sinceAnswerUs = Microseconds(pa_timeval_load(&wallNow)) -
                                           Microseconds(pa_timeval_load(&info->timestamp));
        const std::int64_t readSample = runStart + info->read_index / static_cast<std::int64_t>(kFrameBytes);
        heard = SampleClock{readSample, monotonicNowUs - sinceAnswerUs + Microseconds(info->sink_usec), kSidetoneRateHz};
        if (rewroteFrom) JudgeRewrite(readSample);
        sinkLatencyUs = Microseconds(info->sink_usec);
        {
            std::lock_guard lock(owner->grantedMutex_);
            if (owner->granted_) owner->granted_->SinkLatencyUs = sinkLatencyUs;
        }
        Publish(monotonicNowUs);
    }

    static void OnUnderflow(pa_stream* s, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (s != self->current.handle || !self->running) return;
        self->owner->underruns_.fetch_add(1);
        // The server waits for data and then plays on later than before:
        // ask where the run stands now.
        self->timingLooks = 0;
        self->AskTiming();
    }

    // --- connection and streams (as the sound service's) ----------------

    void ScheduleRetry() {
        itimerspec when{};
        when.it_value.tv_nsec =
            std::chrono::duration_cast<std::chrono::nanoseconds>(PulseSoundService::kRetryInterval).count();
        ::timerfd_settime(retryFd, 0, &when, nullptr);
    }

    void Connect() {
        if (!SoundServerMayBeThere() && ++quickMisses % 8 != 0) {
            ScheduleRetry();
            return;
        }
        pa_proplist* properties = pa_proplist_new();
        pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, name.c_str());
        pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "rivek");
        context = pa_context_new_with_proplist(api, name.c_str(), properties);
        pa_proplist_free(properties);
        if (context == nullptr) {
            ScheduleRetry();
            return;
        }
        pa_context_set_state_callback(context, &Sound::OnContextState, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context) {
            DropContext();
            ScheduleRetry();
        }
    }

    void DropContext() {
        Drop(current);
        Drop(spare);
        if (context == nullptr) return;
        pa_context_set_state_callback(context, nullptr, nullptr);
        pa_context_disconnect(context);
        pa_context_unref(context);
        context = nullptr;
    }

    bool ContextReady() const { return context && pa_context_get_state(context) == PA_CONTEXT_READY; }

    static void OnContextState(pa_context* c, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        switch (pa_context_get_state(c)) {
            case PA_CONTEXT_READY:
                self->MakeMissingStreams();
                break;
            case PA_CONTEXT_FAILED:
            case PA_CONTEXT_TERMINATED:
                self->DropContext();
                self->ScheduleRetry();
                break;
            default:
                break;
        }
    }

    static void OnRetry(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        std::uint64_t expirations = 0;
        if (::read(fd, &expirations, sizeof expirations) < 0) return;
        if (self->context == nullptr) {
            self->Connect();
        } else {
            self->MakeMissingStreams();
        }
    }

    void MakeMissingStreams() {
        if (!ContextReady() || quitting) return;
        if (current.handle == nullptr) {
            current = spare;
            spare = {};
            if (current.handle == nullptr) Make(current);
        }
        if (spare.handle == nullptr) Make(spare);
        SetAway();
        if (current.ready && !running) Drive();
    }

    void Make(Stream& stream) {
        stream = {};
        stream.handle = pa_stream_new(context, "Sidetone", &kFormat, nullptr);
        if (stream.handle == nullptr) {
            ScheduleRetry();
            return;
        }
        pa_stream_set_state_callback(stream.handle, &Sound::OnStreamState, this);
        pa_stream_set_write_callback(stream.handle, &Sound::OnWrite, this);
        pa_stream_set_underflow_callback(stream.handle, &Sound::OnUnderflow, this);
        const pa_buffer_attr buffer = Asked();
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED);
        if (pa_stream_connect_playback(stream.handle, nullptr, &buffer, flags, nullptr, nullptr) < 0) {
            Drop(stream);
            ScheduleRetry();
        }
    }

    void Drop(Stream& stream) {
        if (&stream == &current) {
            CancelTiming();
            CancelDrain();
            if (running) {
                // Lost mid-run: the keyer goes on by the clock, unheard.
                // What was heard ends at the sample that played as the
                // stream went; the rest of the buffer never sounded.
                Collect();
                running = false;
                unheardFrom = written;
                if (heard) {
                    const std::int64_t playing =
                        heard->Sample + (MonotonicMicroseconds() - heard->Us) * kSidetoneRateHz / 1'000'000;
                    unheardFrom = std::clamp(playing, runStart, written);
                }
                tone.Hush();
                Rest();
                FlushTentative();
                snapshots.clear();
                SetTimer(tickFd, Sounding() ? TickAt() : Keyer::kNever);
            }
        }
        if (stream.handle) {
            pa_stream_set_state_callback(stream.handle, nullptr, nullptr);
            pa_stream_set_write_callback(stream.handle, nullptr, nullptr);
            pa_stream_set_underflow_callback(stream.handle, nullptr, nullptr);
            if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream.handle))) pa_stream_disconnect(stream.handle);
            pa_stream_unref(stream.handle);
        }
        stream = {};
        SetAway();
    }

    void SetAway() {
        const bool away = !(current.ready && current.handle != nullptr);
        if (owner->toneAway_.exchange(away) != away) owner->Notify();
    }

    static void OnStreamState(pa_stream* s, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        Stream& stream = s == self->current.handle ? self->current : self->spare;
        switch (pa_stream_get_state(s)) {
            case PA_STREAM_READY:
                stream.ready = true;
                if (&stream == &self->current) {
                    self->NoteGranted(s);
                    self->SetAway();
                    // An element that is down sounds from now on.
                    if (!self->running) self->Drive();
                }
                break;
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED:
                self->Drop(stream);
                self->ScheduleRetry();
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
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(static_cast<pa_usec_t>(tuning.BufferUs), &kFormat));
        buffer.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(
            static_cast<pa_usec_t>(std::max<std::int64_t>((tuning.BufferUs - tuning.SinkLatencyUs) / 2, 1000)), &kFormat));
        buffer.prebuf = static_cast<std::uint32_t>(kFrameBytes);
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        return buffer;
    }

    void NoteGranted(pa_stream* s) {
        const pa_buffer_attr* attributes = pa_stream_get_buffer_attr(s);
        if (attributes == nullptr) return;
        std::lock_guard lock(owner->grantedMutex_);
        Buffer granted = owner->granted_.value_or(Buffer{});
        granted.TargetUs = Microseconds(pa_bytes_to_usec(attributes->tlength, &kFormat));
        granted.RequestUs = Microseconds(pa_bytes_to_usec(attributes->minreq, &kFormat));
        granted.MarginUs = marginUs;
        owner->granted_ = granted;
    }

    static void OnWrite(pa_stream* s, std::size_t bytes, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (s == self->current.handle && self->running && !self->quitting) self->Feed(bytes);
    }

    // --- quitting -------------------------------------------------------

    // The tone falls now, at the sample a key change would go to: the
    // fall and a little silence are written over the buffer, and the caller
    // is told when the server will have played them (by its timing), or
    // once it has (by a drain) when the run has no timing yet.
    void Quit() {
        quitting = true;
        const std::int64_t nowUs = MonotonicMicroseconds();
        if (!running || !current.ready) {
            keyer.Stop(nowUs);
            QuitDone();
            return;
        }
        const std::int64_t head = written;
        Rewind(ChangeSample(nowUs));
        keyer.Stop(nowUs);
        const std::int64_t from = written;
        const std::int64_t fallEnd = from + tone.EdgeSamples();
        scratch.resize(static_cast<std::size_t>(
            std::max(head, fallEnd + SamplesOfMicroseconds(kTailUs, kSidetoneRateHz)) - from));
        Render(scratch);
        const auto back = static_cast<std::int64_t>(head - from) * static_cast<std::int64_t>(kFrameBytes);
        if (pa_stream_write(current.handle, scratch.data(), scratch.size() * kFrameBytes, nullptr, -back,
                            PA_SEEK_RELATIVE) < 0) {
            QuitDone();
            return;
        }
        if (heard) {
            {
                std::lock_guard lock(owner->quitMutex_);
                owner->quitHeardUs_ = heard->UsOf(fallEnd);
            }
            QuitDone();
            return;
        }
        CancelDrain();
        drain = pa_stream_drain(current.handle, &Sound::OnDrained, this);
        if (drain == nullptr) QuitDone();
    }

    static void OnDrained(pa_stream*, int, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (self->drain != nullptr) {
            pa_operation_unref(self->drain);
            self->drain = nullptr;
        }
        if (self->quitting) self->QuitDone();
    }

    void CancelDrain() {
        if (drain == nullptr) return;
        pa_operation_cancel(drain);
        pa_operation_unref(drain);
        drain = nullptr;
    }

    void QuitDone() {
        {
            std::lock_guard lock(owner->quitMutex_);
            owner->quitDone_ = true;
        }
        owner->quitHeard_.notify_all();
    }

    void Shutdown() {
        quitting = true;
        running = false;
        DropContext();
        for (pa_io_event* event : {wakeEvent, retryEvent, tickEvent}) {
            if (event) api->io_free(event);
        }
        wakeEvent = retryEvent = tickEvent = nullptr;
        for (int* fd : {&retryFd, &tickFd}) {
            if (*fd >= 0) ::close(*fd);
            *fd = -1;
        }
    }
};

PulseSidetone::PulseSidetone(const KeySetup& setup, const char* applicationName, const Tuning& tuning)
    : setup_(setup) {
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    notifyFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    const int retryFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    const int tickFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    mainloop_ = pa_threaded_mainloop_new();
    if (wakeFd_ < 0 || retryFd < 0 || tickFd < 0 || mainloop_ == nullptr) {
        // No sound and no keyer at all, and nothing to wait for.
        if (retryFd >= 0) ::close(retryFd);
        if (tickFd >= 0) ::close(tickFd);
        if (mainloop_) pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
        return;
    }
    sound_ = new Sound(this, setup, tuning);
    sound_->name = applicationName;
    sound_->api = pa_threaded_mainloop_get_api(mainloop_);
    sound_->retryFd = retryFd;
    sound_->tickFd = tickFd;
    sound_->wakeEvent = sound_->api->io_new(sound_->api, wakeFd_, PA_IO_EVENT_INPUT, &Sound::OnWake, sound_);
    sound_->retryEvent = sound_->api->io_new(sound_->api, retryFd, PA_IO_EVENT_INPUT, &Sound::OnRetry, sound_);
    sound_->tickEvent = sound_->api->io_new(sound_->api, tickFd, PA_IO_EVENT_INPUT, &Sound::OnTick, sound_);
    itimerspec now{};
    now.it_value.tv_nsec = 1;
    ::timerfd_settime(retryFd, 0, &now, nullptr);
    pa_threaded_mainloop_set_name(mainloop_, "rivek-sidetone");
    if (pa_threaded_mainloop_start(mainloop_) < 0) {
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

std::optional<PulseSidetone::Buffer> PulseSidetone::Granted() const {
    std::lock_guard lock(grantedMutex_);
    return granted_;
}

}  // namespace rivek
