// SPDX-License-Identifier: GPL-3.0-or-later
// tone_probe: a libpulse client alone playing a tone, as a yardstick for
// the sidetone's CPU while keying: one playback stream of 16-bit mono at
// 48000 Hz asking for a buffer and a request size, fed with a sine at
// 800 Hz on libpulse's thread whenever the server asks, until SIGTERM. No
// window, no keyer. Given the sidetone's buffer and requests it does what
// the sidetone's stream does, and nothing else.
// Usage: tone_probe BUFFER_US REQUEST_US
#include <pulse/pulseaudio.h>

#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>

namespace {

constexpr pa_sample_spec kFormat{PA_SAMPLE_S16LE, 48000, 1};

struct Player {
    pa_stream* stream = nullptr;
    double phase = 0;  // [cycles]
    std::uint32_t bufferUs = 0;
    std::uint32_t requestUs = 0;

    static void OnWrite(pa_stream* s, std::size_t bytes, void* userdata) {
        auto* self = static_cast<Player*>(userdata);
        void* buffer = nullptr;
        if (pa_stream_begin_write(s, &buffer, &bytes) < 0 || buffer == nullptr) return;
        auto* samples = static_cast<std::int16_t*>(buffer);
        for (std::size_t i = 0; i < bytes / 2; ++i) {
            samples[i] = static_cast<std::int16_t>(std::lround(30000 * std::sin(2 * std::numbers::pi * self->phase)));
            self->phase += 800.0 / 48000;
            if (self->phase >= 1) self->phase -= 1;
        }
        pa_stream_write(s, buffer, bytes / 2 * 2, nullptr, 0, PA_SEEK_RELATIVE);
    }

    static void OnContextState(pa_context* c, void* userdata) {
        auto* self = static_cast<Player*>(userdata);
        if (pa_context_get_state(c) != PA_CONTEXT_READY) return;
        self->stream = pa_stream_new(c, "tone_probe", &kFormat, nullptr);
        pa_stream_set_write_callback(self->stream, &Player::OnWrite, self);
        pa_buffer_attr buffer{};
        buffer.maxlength = static_cast<std::uint32_t>(-1);
        buffer.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(self->bufferUs, &kFormat));
        buffer.minreq = static_cast<std::uint32_t>(pa_usec_to_bytes(self->requestUs, &kFormat));
        buffer.prebuf = 2;
        buffer.fragsize = static_cast<std::uint32_t>(-1);
        pa_stream_connect_playback(self->stream, nullptr, &buffer, PA_STREAM_NOFLAGS, nullptr, nullptr);
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tone_probe BUFFER_US REQUEST_US\n");
        return 2;
    }
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigaddset(&term, SIGINT);
    // Blocked before libpulse's thread starts, so that only sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &term, nullptr);
    Player player;
    player.bufferUs = static_cast<std::uint32_t>(std::atoi(argv[1]));
    player.requestUs = static_cast<std::uint32_t>(std::atoi(argv[2]));
    pa_threaded_mainloop* mainloop = pa_threaded_mainloop_new();
    pa_context* context = pa_context_new(pa_threaded_mainloop_get_api(mainloop), "tone_probe");
    pa_context_set_state_callback(context, &Player::OnContextState, &player);
    pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr);
    pa_threaded_mainloop_start(mainloop);
    int signal = 0;
    sigwait(&term, &signal);
    pa_threaded_mainloop_stop(mainloop);
    return 0;
}
