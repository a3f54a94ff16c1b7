// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/pulse_connection.h"

#include <pulse/pulseaudio.h>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "sound/server_socket.h"

namespace rivek {

// libpulse's callbacks, let in to the connection's insides.
struct PulseConnectionCallbacks {
    static void OnContextState(pa_context* c, void* userdata) {
        auto* self = static_cast<PulseConnection*>(userdata);
        switch (pa_context_get_state(c)) {
            case PA_CONTEXT_READY:
                self->owner_.MakeStreams();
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
        auto* self = static_cast<PulseConnection*>(userdata);
        std::uint64_t expirations = 0;
        if (::read(fd, &expirations, sizeof expirations) < 0) return;
        if (self->context_ == nullptr) {
            self->Connect();
        } else {
            self->owner_.MakeStreams();
        }
    }
};

PulseConnection::PulseConnection(pa_mainloop_api* api, std::string name, Owner& owner)
    : api_(api), name_(std::move(name)), owner_(owner) {
    retryFd_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (retryFd_ < 0) return;
    retryEvent_ = api_->io_new(api_, retryFd_, PA_IO_EVENT_INPUT, &PulseConnectionCallbacks::OnRetry, this);
    // The first attempt, at once on the main loop's thread.
    itimerspec now{};
    now.it_value.tv_nsec = 1;
    ::timerfd_settime(retryFd_, 0, &now, nullptr);
}

PulseConnection::~PulseConnection() {
    DropContext(false);
    Close();
}

bool PulseConnection::Ready() const { return context_ && pa_context_get_state(context_) == PA_CONTEXT_READY; }

void PulseConnection::ScheduleRetry() {
    if (retryFd_ < 0) return;
    itimerspec when{};
    when.it_value.tv_nsec = std::chrono::duration_cast<std::chrono::nanoseconds>(kRetryInterval).count();
    ::timerfd_settime(retryFd_, 0, &when, nullptr);
}

void PulseConnection::Connect() {
    if (!SoundServerMayBeThere() && ++quickMisses_ % 8 != 0) {
        ScheduleRetry();
        return;
    }
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, name_.c_str());
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, "rivek");
    context_ = pa_context_new_with_proplist(api_, name_.c_str(), properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) {
        ScheduleRetry();
        return;
    }
    pa_context_set_state_callback(context_, &PulseConnectionCallbacks::OnContextState, this);
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_) {
        DropContext();
        ScheduleRetry();
    }
}

void PulseConnection::DropContext(bool tellOwner) {
    if (tellOwner) owner_.LetStreamsGo();
    if (context_ == nullptr) return;
    pa_context_set_state_callback(context_, nullptr, nullptr);
    pa_context_disconnect(context_);  // closes the socket; waits for nothing
    pa_context_unref(context_);
    context_ = nullptr;
}

void PulseConnection::Close() {
    DropContext();
    if (retryEvent_) api_->io_free(retryEvent_);
    retryEvent_ = nullptr;
    if (retryFd_ >= 0) ::close(retryFd_);
    retryFd_ = -1;
}

}  // namespace rivek
