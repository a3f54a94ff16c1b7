// SPDX-License-Identifier: GPL-3.0-or-later
// What Rivek's libpulse clients (the sound service, the sidetone) do alike
// with their streams and the server's answers. Needs libpulse's headers:
// for sound/'s own sources only.
#pragma once

#include <pulse/pulseaudio.h>

#include <cstdint>

#include "platform/monotonic_clock.h"

namespace rivek {

// An operation given up: cancelled (its callback will not come), let go,
// null.
inline void CancelOperation(pa_operation*& operation) {
    if (operation == nullptr) return;
    pa_operation_cancel(operation);
    pa_operation_unref(operation);
    operation = nullptr;
}

// A stream let go: no more callbacks, disconnected if it still is, null.
// The server removes it, and its sound with it, when the request reaches
// it; nothing here waits for that.
inline void LetStreamGo(pa_stream*& stream) {
    if (stream == nullptr) return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_write_callback(stream, nullptr, nullptr);
    pa_stream_set_underflow_callback(stream, nullptr, nullptr);
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) pa_stream_disconnect(stream);
    pa_stream_unref(stream);
    stream = nullptr;
}

// The moment the server took a timing answer (info.timestamp, on the wall
// clock), on the monotonic clock [us]: carried over by the difference of
// the two clocks read together now.
inline std::int64_t ServerMomentUs(const pa_timing_info& info) {
    timeval wallNow{};
    pa_gettimeofday(&wallNow);
    const std::int64_t monotonicNowUs = MonotonicMicroseconds();
    return monotonicNowUs - (static_cast<std::int64_t>(pa_timeval_load(&wallNow)) -
                             static_cast<std::int64_t>(pa_timeval_load(&info.timestamp)));
}

}  // namespace rivek
