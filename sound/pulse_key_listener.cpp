// SPDX-License-Identifier: GPL-3.0-or-later
// The listener runs a main loop of libpulse's on a thread of its own,
// waiting at most 50 ms at a time, and the destructor wakes it
// (pa_mainloop_wakeup), so that neither a stopped server nor a source
// that sends nothing can hold the caller. The source is asked for blocks
// of 10 ms, which bounds how late an element is given. The tone
// detector's times are the sound's own (from its first sample); they
// become the monotonic clock's here, once, so that the drill sees the
// same clock as from a key.
#include "sound/pulse_key_listener.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/stream.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <utility>

#include "decoding/key_events.h"
#include "decoding/tone_detector.h"
#include "platform/monotonic_clock.h"

namespace rivek {
namespace {

// The detector's presses and releases, as elements on the monotonic clock.
class ElementCollector final : public KeyEvents {
public:
    explicit ElementCollector(std::int64_t originUs) : originUs_(originUs) {}

    void Press(double atMs) override {
        if (pressUs_) return;
        pressUs_ = UsOf(atMs);
    }
    void Release(double atMs) override {
        if (!pressUs_) return;
        KeyedElement element;
        element.KeyedStartUs = *pressUs_;
        element.KeyedLengthUs = std::max<std::int64_t>(0, UsOf(atMs) - *pressUs_);
        ended_.push_back(element);
        quietUs_ = std::max(quietUs_, UsOf(atMs));
        pressUs_.reset();
    }
    void Idle(double nowMs) override {
        if (!pressUs_) quietUs_ = std::max(quietUs_, UsOf(nowMs));
    }

    // What was found since the last call, and how far the key was quiet.
    std::vector<KeyedElement> TakeEnded() { return std::exchange(ended_, {}); }
    std::int64_t QuietUntilUs() const { return pressUs_ ? std::min(quietUs_, *pressUs_) : quietUs_; }

private:
    std::int64_t UsOf(double ms) const { return originUs_ + static_cast<std::int64_t>(ms * 1000); }

    std::int64_t originUs_;
    std::optional<std::int64_t> pressUs_;
    std::int64_t quietUs_ = 0;
    std::vector<KeyedElement> ended_;
};

}  // namespace

PulseKeyListener::PulseKeyListener(const KeyListenerSetup& setup, const char* applicationName)
    : thread_(&PulseKeyListener::Run, this, setup, std::string(applicationName)) {}

PulseKeyListener::~PulseKeyListener() {
    stop_ = true;
    {
        // Wakes the thread from its wait for the server.
        const std::lock_guard lock(loopMutex_);
        if (loop_ != nullptr) pa_mainloop_wakeup(loop_);
    }
    thread_.join();
}

std::vector<KeyedElement> PulseKeyListener::TakeElements() {
    const std::lock_guard lock(mutex_);
    return std::exchange(elements_, {});
}

std::int64_t PulseKeyListener::QuietUntilUs() const {
    const std::lock_guard lock(mutex_);
    return quietUntilUs_;
}

void PulseKeyListener::Run(KeyListenerSetup setup, std::string applicationName) {
    setup.SampleRateHz = std::clamp(setup.SampleRateHz, 4000, 192000);
    while (!stop_) {
        if (!Record(setup, applicationName)) {
            // No server, or no such source: again a little later, in steps
            // short enough for the destructor.
            for (int waited = 0; waited < kRetryMs && !stop_; waited += kBlockMs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kBlockMs));
            }
        }
    }
}

bool PulseKeyListener::Record(const KeyListenerSetup& setup, const std::string& applicationName) {
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) return false;
    {
        const std::lock_guard lock(loopMutex_);
        loop_ = loop;
    }
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), applicationName.c_str());
    pa_stream* stream = nullptr;
    bool read = false;
    std::optional<ElementCollector> collector;
    std::optional<ToneDetector> detector;
    std::vector<float> holes;

    if (context != nullptr && pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(setup.SampleRateHz), 1};
        const std::size_t blockBytes = static_cast<std::size_t>(setup.SampleRateHz) * kBlockMs / 1000 * sizeof(float);
        // Waits for events at most this long, so that a server that never
        // answers is given up on and tried again.
        constexpr int kLookUs = 50'000;
        auto lastNews = std::chrono::steady_clock::now();
        while (!stop_) {
            const pa_context_state_t state = pa_context_get_state(context);
            if (!PA_CONTEXT_IS_GOOD(state)) break;
            if (state == PA_CONTEXT_READY && stream == nullptr) {
                stream = pa_stream_new(context, "Key", &sampleFormat, nullptr);
                if (stream == nullptr) break;
                pa_buffer_attr attributes{};
                attributes.maxlength = static_cast<std::uint32_t>(-1);
                attributes.fragsize = static_cast<std::uint32_t>(blockBytes);
                if (pa_stream_connect_record(stream, setup.Source.empty() ? nullptr : setup.Source.c_str(),
                                             &attributes,
                                             static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY |
                                                                            PA_STREAM_AUTO_TIMING_UPDATE)) < 0) {
                    break;
                }
            }
            if (stream != nullptr) {
                const pa_stream_state_t streamState = pa_stream_get_state(stream);
                if (!PA_STREAM_IS_GOOD(streamState)) break;
                const void* data = nullptr;
                std::size_t bytes = 0;
                bool any = false;
                while (streamState == PA_STREAM_READY && pa_stream_readable_size(stream) > 0 &&
                       pa_stream_peek(stream, &data, &bytes) == 0 && bytes > 0) {
                    if (!collector) {
                        // The first sample read was captured the source's
                        // latency and the length of what is read now ago.
                        pa_usec_t latencyUs = 0;
                        int negative = 0;
                        if (pa_stream_get_latency(stream, &latencyUs, &negative) < 0 || negative != 0) latencyUs = 0;
                        const auto heldUs = static_cast<std::int64_t>(bytes / sizeof(float)) * 1'000'000 /
                                            setup.SampleRateHz;
                        collector.emplace(MonotonicMicroseconds() - static_cast<std::int64_t>(latencyUs) - heldUs);
                        detector.emplace(ToneDetectorSettings{setup.SampleRateHz, setup.PitchHz}, *collector);
                        listening_ = true;
                    }
                    if (data == nullptr) {
                        // A hole in the recording: silence of its length.
                        holes.assign(bytes / sizeof(float), 0.0f);
                        detector->Feed(holes);
                    } else {
                        detector->Feed(std::span<const float>(static_cast<const float*>(data), bytes / sizeof(float)));
                    }
                    pa_stream_drop(stream);
                    any = read = true;
                }
                if (any) {
                    lastNews = std::chrono::steady_clock::now();
                    pitchHz_ = detector->PitchHz();
                    std::vector<KeyedElement> ended = collector->TakeEnded();
                    const std::lock_guard lock(mutex_);
                    elements_.insert(elements_.end(), ended.begin(), ended.end());
                    quietUntilUs_ = std::max(quietUntilUs_, collector->QuietUntilUs());
                }
            }
            if (pa_mainloop_prepare(loop, kLookUs) < 0 || pa_mainloop_poll(loop) < 0 || pa_mainloop_dispatch(loop) < 0) {
                break;
            }
            // A server that holds the connection but sends nothing for two
            // seconds (stopped, or a source that never starts) is left and
            // tried again.
            if (std::chrono::steady_clock::now() - lastNews > std::chrono::seconds(2)) break;
        }
    }
    listening_ = false;
    pitchHz_ = 0;
    if (stream != nullptr) {
        pa_stream_disconnect(stream);
        pa_stream_unref(stream);
    }
    if (context != nullptr) {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    {
        const std::lock_guard lock(loopMutex_);
        loop_ = nullptr;
    }
    pa_mainloop_free(loop);
    return read;
}

std::vector<SoundSourceInfo> ListSoundSources(std::int32_t timeoutMs) {
    struct Query {
        bool Failed = false;
        int Pending = 0;
        std::string DefaultSource;
        std::vector<SoundSourceInfo> Sources;
    } query;
    pa_mainloop* loop = pa_mainloop_new();
    if (loop == nullptr) return {};
    pa_context* context = pa_context_new(pa_mainloop_get_api(loop), "Rivek");
    if (context == nullptr || pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        if (context != nullptr) pa_context_unref(context);
        pa_mainloop_free(loop);
        return {};
    }
    bool asked = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (!PA_CONTEXT_IS_GOOD(state)) {
            query.Failed = true;
            break;
        }
        if (state == PA_CONTEXT_READY && !asked) {
            asked = true;
            query.Pending = 2;
            pa_operation* server = pa_context_get_server_info(
                context,
                [](pa_context*, const pa_server_info* info, void* data) {
                    auto& q = *static_cast<Query*>(data);
                    if (info != nullptr && info->default_source_name != nullptr) {
                        q.DefaultSource = info->default_source_name;
                    }
                    --q.Pending;
                },
                &query);
            pa_operation* sources = pa_context_get_source_info_list(
                context,
                [](pa_context*, const pa_source_info* info, int end, void* data) {
                    auto& q = *static_cast<Query*>(data);
                    if (end != 0 || info == nullptr) {
                        if (end < 0) q.Failed = true;
                        --q.Pending;
                        return;
                    }
                    q.Sources.push_back({info->name != nullptr ? info->name : "",
                                         info->description != nullptr ? info->description : "",
                                         info->monitor_of_sink != PA_INVALID_INDEX});
                },
                &query);
            if (server != nullptr) pa_operation_unref(server);
            if (sources != nullptr) pa_operation_unref(sources);
            if (server == nullptr || sources == nullptr) {
                query.Failed = true;
                break;
            }
        }
        if (asked && query.Pending <= 0) break;
        // One look at the connection at a time, never blocking past the
        // deadline.
        if (pa_mainloop_iterate(loop, 0, nullptr) < 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const bool done = asked && query.Pending <= 0 && !query.Failed;
    pa_context_disconnect(context);
    pa_context_unref(context);
    pa_mainloop_free(loop);
    if (!done) return {};
    std::stable_partition(query.Sources.begin(), query.Sources.end(),
                          [&](const SoundSourceInfo& source) { return source.Name == query.DefaultSource; });
    return query.Sources;
}

}  // namespace rivek
