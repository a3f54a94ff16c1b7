// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/pulse_sound_service.h"

#include <pulse/pulseaudio.h>
#include <pulse/thread-mainloop.h>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/monotonic_clock.h"
#include "sound/pulse_connection.h"
#include "sound/pulse_stream.h"
#include "tone/wave_header.h"

namespace rivek {
namespace {

// The stream's buffer on the server's side. In early-request mode the
// server asks for more whenever kRequestSize has been played, keeps up to
// kTargetBuffer of the image queued for the stream, and has its sink mix
// only one request (25 ms) ahead of what is heard.
//
// How soon a group is heard does not depend on these: a group always
// starts on a fresh stream that is ready and corked, filled before it is
// uncorked, and the server starts an idle sink as soon as a stream begins
// to play. Nor does Stop: the stream is let go, and the server drops all it
// held. What they set is
//   - how long the server and this thread may be kept from running before
//     the tone breaks up: about the target less one request. Virtual
//     machines stop their guests for 50-150 ms now and then, idle or not;
//     on such a machine a target of 100 ms (which, with the sink adjusting
//     its latency to the stream, left 75 ms) broke the tone up in 7 drills
//     of 8, as paplay --latency-msec=100 did, while 250 ms broke none in
//     twelve runs of the sound tests, with compilers running beside them;
//   - how often this thread wakes while a group sounds: once a request,
//     40 times a second;
//   - how much a sink that cannot take back what it has mixed still plays
//     after Stop, and how soon a volume change is heard: one request, 25 ms.
constexpr pa_usec_t kTargetBuffer = 250 * PA_USEC_PER_MSEC;
constexpr pa_usec_t kRequestSize = 25 * PA_USEC_PER_MSEC;

// A stream that becomes ready this long after Play or later (a server that
// has only now come back) starts the image from the sample due by then, so
// that the group keeps its time; sooner, the image starts whole.
constexpr auto kLateStart = std::chrono::milliseconds(100);

// Rivek's images: 16-bit mono at 11025 Hz. The stream kept ready between
// groups has this format; an image of another format gets a stream of its
// own when it comes.
constexpr pa_sample_spec kImageFormat{PA_SAMPLE_S16LE, 11025, 1};

pa_volume_t VolumeOf(int percent) {
    return static_cast<pa_volume_t>(static_cast<std::uint64_t>(PA_VOLUME_NORM) *
                                    static_cast<std::uint64_t>(percent) / 100);
}

std::optional<pa_sample_spec> FormatOf(std::int32_t rateHz, std::int32_t channels, std::int32_t bits) {
    pa_sample_spec format{bits == 16 ? PA_SAMPLE_S16LE : PA_SAMPLE_U8, static_cast<std::uint32_t>(rateHz),
                          static_cast<std::uint8_t>(channels)};
    if (!pa_sample_spec_valid(&format)) return std::nullopt;
    return format;
}

}  // namespace

// Everything below runs on the sound thread (libpulse's threaded main loop,
// with its lock held), except where a comment says otherwise.
struct PulseSoundService::Sound final : PulseConnection::Owner {
    // One playback stream, and what this thread knows of it.
    struct Stream {
        pa_stream* Handle = nullptr;
        pa_sample_spec Format = kImageFormat;
        bool Ready = false;
        bool Corked = true;  // streams start corked
        bool Used = false;   // written to since it was made
        int VolumePercent = 100;  // as last set on the server
    };

    PulseSoundService* Owner = nullptr;
    pa_mainloop_api* Api = nullptr;

    pa_io_event* WakeEvent = nullptr;
    std::optional<PulseConnection> Connection;
    // The stream that plays, and a spare kept ready beside it. A stream
    // that has played is let go at the next request and the spare takes
    // its place: the server then forgets at once whatever of the old
    // image it still held (a flush leaves what the server has already
    // mixed, which would sound before the next image), and the next image
    // starts on a stream that has never played.
    Stream Current;
    Stream Spare;
    pa_operation* Drain = nullptr;

    // The request being played: its generation, whether it has samples,
    // their format and size, and the next byte to write.
    std::uint64_t Generation = 0;
    std::uint64_t VolumeGeneration = 0;
    int VolumePercent = 100;
    bool Playing = false;
    pa_sample_spec Format = kImageFormat;
    std::size_t ImageBytes = 0;
    std::size_t Offset = 0;
    // The byte of the image the stream began with (after a late start, not
    // the first), and the timing asked for while it starts.
    std::size_t StartOffset = 0;
    int TimingLooks = 0;
    pa_operation* Timing = nullptr;

    // --- connection (PulseConnection) ----------------------------------

    void MakeStreams() override { MakeMissingStreams(); }
    void LetStreamsGo() override {
        Drop(Current);
        Drop(Spare);
    }

    // --- the streams --------------------------------------------------

    void MakeMissingStreams() {
        if (!Connection->Ready()) return;
        const pa_sample_spec wanted = Playing ? Format : kImageFormat;
        if (Current.Handle == nullptr) {
            if (Spare.Handle && pa_sample_spec_equal(&Spare.Format, &wanted)) {
                Current = Spare;
                Spare = {};
            } else {
                Make(Current, wanted);
            }
        }
        if (Spare.Handle == nullptr) Make(Spare, wanted);
        if (Current.Ready) Resume();
    }

    void Make(Stream& stream, const pa_sample_spec& streamFormat) {
        Drop(stream);
        stream.Format = streamFormat;
        stream.Handle = pa_stream_new(Connection->Context(), "Morse", &stream.Format, nullptr);
        if (stream.Handle == nullptr) {
            Connection->ScheduleRetry();
            return;
        }
        pa_stream_set_state_callback(stream.Handle, &Sound::OnStreamState, this);
        pa_stream_set_write_callback(stream.Handle, &Sound::OnWrite, this);

        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetBuffer, &stream.Format));
        buffer.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(kRequestSize, &stream.Format));
        // Starts with the first frame: Play writes a whole target's worth
        // before it uncorks, and a group must not wait for more.
        buffer.prebuf = static_cast<std::uint32_t>(pa_frame_size(&stream.Format));
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        pa_cvolume volume;
        pa_cvolume_set(&volume, stream.Format.channels, VolumeOf(VolumePercent));
        stream.VolumePercent = VolumePercent;
        // Corked until there is something to play. No automatic timing
        // updates: nothing on these streams polls the server between groups.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_EARLY_REQUESTS);
        if (pa_stream_connect_playback(stream.Handle, nullptr, &buffer, flags, &volume, nullptr) < 0) {
            Drop(stream);
            Connection->ScheduleRetry();
        }
    }

    // Lets a stream go. The server removes it, and its sound with it, when
    // the request reaches it; nothing here waits for that.
    void Drop(Stream& stream) {
        if (&stream == &Current) {
            CancelDrain();
            CancelTiming();
        }
        LetStreamGo(stream.Handle);
        stream = {};
        if (&stream == &Current) SetReady(false);
    }

    void SetReady(bool ready) {
        std::lock_guard lock(Owner->mutex_);
        Owner->ready_ = ready;
    }

    static void OnStreamState(pa_stream* s, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        Stream& stream = s == self->Current.Handle ? self->Current : self->Spare;
        switch (pa_stream_get_state(s)) {
            case PA_STREAM_READY:
                stream.Ready = true;
                self->SetVolume(stream);
                if (&stream == &self->Current) {
                    self->SetReady(true);
                    self->Resume();
                }
                break;
            case PA_STREAM_FAILED:
            case PA_STREAM_TERMINATED:
                // The server removed it (or the context went): a new one
                // follows while the context lasts.
                self->Drop(stream);
                self->Connection->ScheduleRetry();
                break;
            default:
                break;
        }
    }

    // Gives a ready stream the volume asked for last. A stream still
    // connecting keeps the volume it was made with until it is ready, when
    // this runs for it again.
    void SetVolume(Stream& stream) {
        if (!stream.Ready || stream.VolumePercent == VolumePercent) return;
        pa_cvolume volume;
        pa_cvolume_set(&volume, stream.Format.channels, VolumeOf(VolumePercent));
        if (pa_operation* op = pa_context_set_sink_input_volume(Connection->Context(), pa_stream_get_index(stream.Handle),
                                                                &volume, nullptr, nullptr)) {
            pa_operation_unref(op);
            stream.VolumePercent = VolumePercent;
        }
    }

    // --- playing ------------------------------------------------------

    // Copies up to `bytes` of the image, from `offset` on, into the stream.
    // The caller's thread may change the request at any moment: the image
    // is read only under the mutex and only while the request is still the
    // one this thread is playing, so once Stop() or Play() has returned the
    // old image is not read again.
    void Feed(std::size_t bytes) {
        if (!Current.Ready || !Playing) return;
        const std::size_t frame = pa_frame_size(&Format);
        while (bytes > 0 && (Offset < ImageBytes || TakeNext())) {
            std::size_t size = std::min(bytes, ImageBytes - Offset);
            void* buffer = nullptr;
            if (pa_stream_begin_write(Current.Handle, &buffer, &size) < 0 || buffer == nullptr) return;
            size = std::min({size, bytes, ImageBytes - Offset});
            size -= size % frame;
            {
                std::lock_guard lock(Owner->mutex_);
                if (Owner->request_.Generation != Generation) size = 0;
                if (size > 0) std::memcpy(buffer, Owner->request_.Samples.data() + Offset, size);
            }
            if (size == 0) {
                pa_stream_cancel_write(Current.Handle);
                return;
            }
            if (pa_stream_write(Current.Handle, buffer, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
            Offset += size;
            bytes -= size;
            Current.Used = true;
        }
        if (!Current.Corked) AskTiming();
        if (Offset >= ImageBytes && Drain == nullptr) {
            // All written: cork once it has sounded, so that neither the
            // server nor this thread does anything until the next group.
            Drain = pa_stream_drain(Current.Handle, &Sound::OnDrained, this);
        }
    }

    // The image written whole, the next one (PlayNext) takes its place in
    // the request, to be written on from its first byte; false when there
    // is none or the request has changed.
    bool TakeNext() {
        {
            std::lock_guard lock(Owner->mutex_);
            Request& request = Owner->request_;
            if (request.Generation != Generation || request.Next.empty()) return false;
            request.Samples = request.Next;
            request.Next = {};
            ImageBytes = request.Samples.size();
            Offset = 0;
        }
        // A drain asked for the image before would cork the stream inside
        // this one.
        CancelDrain();
        return true;
    }

    // A next image came after the stream had all of the one before: the
    // drain (and the cork behind it) is called off and the stream is
    // written on, uncorked should it have drained already.
    void Continue() {
        if (!Playing || !Current.Ready || !Current.Used) return;  // Resume or Feed takes it
        CancelDrain();
        std::size_t writable = pa_stream_writable_size(Current.Handle);
        if (writable == static_cast<std::size_t>(-1)) writable = 0;
        Feed(std::max(writable, pa_usec_to_bytes(kTargetBuffer, &Format)));
        Cork(Current, false);
    }

    static void OnWrite(pa_stream* s, std::size_t bytes, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (s == self->Current.Handle) self->Feed(bytes);
    }

    static void OnDrained(pa_stream* s, int success, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (self->Drain != nullptr) {
            pa_operation_unref(self->Drain);
            self->Drain = nullptr;
        }
        if (success && s == self->Current.Handle) self->Cork(self->Current, true);
    }

    void CancelDrain() { CancelOperation(Drain); }

    void Cork(Stream& stream, bool cork) {
        if (stream.Corked == cork || !stream.Ready) return;
        if (pa_operation* op = pa_stream_cork(stream.Handle, cork ? 1 : 0, nullptr, nullptr)) {
            pa_operation_unref(op);
        }
        stream.Corked = cork;
    }

    // Starts the image from the sample due now: the first one right after
    // Play, a later one when the stream has only now become ready.
    void Resume() {
        if (!Playing || !Current.Ready || Current.Used) return;
        if (!pa_sample_spec_equal(&Format, &Current.Format)) return;
        std::chrono::steady_clock::time_point startedAt;
        {
            std::lock_guard lock(Owner->mutex_);
            if (Owner->request_.Generation != Generation) return;
            startedAt = Owner->request_.StartedAt;
        }
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - startedAt);
        Offset = 0;
        if (elapsed >= kLateStart) {
            const std::size_t due = pa_usec_to_bytes(static_cast<pa_usec_t>(elapsed.count()), &Format);
            if (due >= ImageBytes) {
                Playing = false;
                return;
            }
            Offset = due;
        }
        std::size_t writable = pa_stream_writable_size(Current.Handle);
        if (writable == static_cast<std::size_t>(-1)) writable = 0;
        StartOffset = Offset;
        TimingLooks = 0;
        Feed(std::max(writable, pa_usec_to_bytes(kTargetBuffer, &Format)));
        Cork(Current, false);
        AskTiming();
    }

    // --- when the image is heard --------------------------------------

    // Asks the server for the stream's timing, one request at a time, until
    // kTimingLooks answers have come for this image.
    void AskTiming() {
        if (Timing != nullptr || TimingLooks >= kTimingLooks || !Playing || !Current.Ready) return;
        Timing = pa_stream_update_timing_info(Current.Handle, &Sound::OnTiming, this);
    }

    void CancelTiming() { CancelOperation(Timing); }

    static void OnTiming(pa_stream* s, int success, void* userdata) {
        auto* self = static_cast<Sound*>(userdata);
        if (self->Timing != nullptr) {
            pa_operation_unref(self->Timing);
            self->Timing = nullptr;
        }
        if (success && s == self->Current.Handle && self->Playing) self->TakeTiming(s);
    }

    // At the moment the server answered (info->timestamp, on the wall
    // clock), it had read read_index bytes of the stream, and its sink held
    // sink_usec of them not yet heard: the stream's first sample was heard
    //   at = timestamp − (read_index [us] − sink_usec)
    // and the image's first sample startOffset [us] before that, the
    // moment carried over to the monotonic clock (ServerMomentUs).
    void TakeTiming(pa_stream* s) {
        const pa_timing_info* info = pa_stream_get_timing_info(s);
        if (info == nullptr || info->read_index_corrupt || info->read_index <= 0 || !info->playing) return;
        ++TimingLooks;
        const auto readUs = static_cast<std::int64_t>(pa_bytes_to_usec(static_cast<std::uint64_t>(info->read_index), &Format));
        const auto offsetUs = static_cast<std::int64_t>(pa_bytes_to_usec(StartOffset, &Format));
        const std::int64_t heardFromUs =
            ServerMomentUs(*info) - (readUs - static_cast<std::int64_t>(info->sink_usec)) - offsetUs;
        std::lock_guard lock(Owner->mutex_);
        Owner->heardFromUs_ = heardFromUs;
        Owner->heardGeneration_ = Generation;
    }

    // The caller's thread has asked for something: take it over.
    void Update() {
        Request request;
        {
            std::lock_guard lock(Owner->mutex_);
            request = Owner->request_;
        }
        if (request.VolumeGeneration != VolumeGeneration) {
            VolumeGeneration = request.VolumeGeneration;
            VolumePercent = request.VolumePercent;
            SetVolume(Current);
            SetVolume(Spare);
        }
        if (request.Generation == Generation) {
            if (!request.Next.empty() && Offset >= ImageBytes) Continue();
            return;
        }
        Generation = request.Generation;
        CancelDrain();
        CancelTiming();
        // Whatever the stream that played still holds goes with it.
        if (Current.Used) Drop(Current);
        const std::optional<pa_sample_spec> wanted =
            request.Samples.empty()
                ? std::nullopt
                : FormatOf(request.SampleRateHz, request.ChannelCount, request.BitsPerSample);
        Playing = wanted.has_value();
        if (Playing) {
            Format = *wanted;
            ImageBytes = request.Samples.size();
            Offset = 0;
            if (Current.Handle && !pa_sample_spec_equal(&Current.Format, &Format)) Drop(Current);
            if (Spare.Handle && !pa_sample_spec_equal(&Spare.Format, &Format)) Drop(Spare);
        }
        MakeMissingStreams();
    }

    static void OnWake(pa_mainloop_api*, pa_io_event*, int fd, pa_io_event_flags_t, void* userdata) {
        std::uint64_t count = 0;
        if (::read(fd, &count, sizeof count) < 0) return;
        static_cast<Sound*>(userdata)->Update();
    }

    void Shutdown() {
        Playing = false;
        if (Connection) Connection->Close();
        if (WakeEvent) Api->io_free(WakeEvent);
        WakeEvent = nullptr;
    }
};

PulseSoundService::PulseSoundService(const char* applicationName) {
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    mainloop_ = pa_threaded_mainloop_new();
    if (wakeFd_ < 0 || mainloop_ == nullptr) {
        // No sound at all, and nothing to wait for.
        if (mainloop_) pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
        return;
    }
    sound_ = new Sound;
    sound_->Owner = this;
    sound_->Api = pa_threaded_mainloop_get_api(mainloop_);
    // Set up before the thread runs, so no lock is needed yet; the first
    // attempt to connect is due at once on the sound thread.
    sound_->WakeEvent = sound_->Api->io_new(sound_->Api, wakeFd_, PA_IO_EVENT_INPUT, &Sound::OnWake, sound_);
    sound_->Connection.emplace(sound_->Api, applicationName, *sound_);
    pa_threaded_mainloop_set_name(mainloop_, "rivek-sound");
    if (!sound_->Connection->Valid() || pa_threaded_mainloop_start(mainloop_) < 0) {
        sound_->Shutdown();
        delete sound_;
        sound_ = nullptr;
        pa_threaded_mainloop_free(mainloop_);
        mainloop_ = nullptr;
    }
}

PulseSoundService::~PulseSoundService() {
    Stop();
    if (mainloop_) {
        // Taking the lock waits at most for one dispatch of the sound
        // thread, which never waits for the server.
        pa_threaded_mainloop_lock(mainloop_);
        sound_->Shutdown();
        pa_threaded_mainloop_unlock(mainloop_);
        pa_threaded_mainloop_stop(mainloop_);
        pa_threaded_mainloop_free(mainloop_);
        delete sound_;
    }
    if (wakeFd_ >= 0) ::close(wakeFd_);
}

void PulseSoundService::Wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // An eventfd counter only overflows after 2^64 - 1 wakes unread.
    [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

void PulseSoundService::Play(const WaveStream& image) {
    // Rivek's own format: the samples go as they stand, with no header to
    // read.
    const std::span<const std::int16_t> samples = image.Samples();
    PlaySamples({kSampleRateHz, 1, 16, {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()}});
}

void PulseSoundService::PlayWaveImage(std::span<const std::uint8_t> waveImage) {
    PlaySamples(ReadWaveImage(waveImage).value_or(WaveSamples{}));
}

void PulseSoundService::PlaySamples(const WaveSamples& wave) {
    {
        std::lock_guard lock(mutex_);
        ++request_.Generation;
        request_.Samples = {};
        request_.Next = {};
        if (!wave.Samples.empty()) {
            request_.Samples = wave.Samples;
            request_.SampleRateHz = wave.SampleRateHz;
            request_.ChannelCount = wave.ChannelCount;
            request_.BitsPerSample = wave.BitsPerSample;
            request_.StartedAt = std::chrono::steady_clock::now();
        }
        request_.LastPlayGeneration = request_.Generation;
    }
    Wake();
}

void PulseSoundService::Stop() {
    {
        std::lock_guard lock(mutex_);
        if (request_.Samples.empty()) return;
        ++request_.Generation;
        request_.Samples = {};
        request_.Next = {};
    }
    Wake();
}

void PulseSoundService::PlayNext(const WaveStream& image) {
    const std::span<const std::int16_t> samples = image.Samples();
    bool follows = false;
    {
        std::lock_guard lock(mutex_);
        follows = !request_.Samples.empty() && request_.SampleRateHz == kSampleRateHz &&
                  request_.ChannelCount == 1 && request_.BitsPerSample == 16;
        if (follows) request_.Next = {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()};
    }
    // Nothing of Rivek's own format to follow: it plays as the first image.
    if (!follows) return Play(image);
    Wake();
}

void PulseSoundService::SetVolumePercent(int percent) {
    {
        std::lock_guard lock(mutex_);
        request_.VolumePercent = std::clamp(percent, 0, 100);
        ++request_.VolumeGeneration;
    }
    Wake();
}

std::optional<std::int64_t> PulseSoundService::HeardFromUs() const {
    std::lock_guard lock(mutex_);
    // A Stop after the Play keeps what was heard of it; a newer Play has
    // nothing heard yet.
    if (heardGeneration_ != request_.LastPlayGeneration) return std::nullopt;
    return heardFromUs_;
}

bool PulseSoundService::Ready() const {
    std::lock_guard lock(mutex_);
    return ready_;
}

}  // namespace rivek
