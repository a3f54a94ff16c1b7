// SPDX-License-Identifier: GPL-3.0-or-later
// The connection to the sound server that Rivek's libpulse clients keep
// (the sound service, the sidetone), on a libpulse main loop's thread: a
// context connected in the background, and again whenever the server has
// gone, as often as it goes, trying every kRetryInterval while there is
// none. A quick look at the server's socket (sound/server_socket.h) spares
// the client library's attempt while no server listens; as that look
// misses servers the library finds in other places (its configuration
// file, the X display's root window), every eighth attempt connects
// whatever it shows. No autospawn: a desktop starts its own server; Rivek
// never does.
//
// Made before the main loop runs; everything else on the main loop's
// thread, with its lock held.
#pragma once

#include <chrono>
#include <string>

struct pa_context;
struct pa_io_event;
struct pa_mainloop_api;

namespace rivek {

class PulseConnection {
public:
    // Between two attempts to reach a server that is not there; sound
    // begins within about this long after one appears.
    static constexpr std::chrono::milliseconds kRetryInterval{250};

    // What the connection's owner does as the server comes and goes.
    class Owner {
    public:
        // The context is ready, or the retry timer came while there is a
        // context: make the streams that are missing (once Ready()).
        virtual void MakeStreams() = 0;
        // The context goes: let every stream go first.
        virtual void LetStreamsGo() = 0;

    protected:
        ~Owner() = default;
    };

    // Makes the retry timer on `api` and has the first attempt due at once.
    // `name` is what the desktop's mixer shows.
    PulseConnection(pa_mainloop_api* api, std::string name, Owner& owner);
    // Lets the context and the timer go without a word to the owner: call
    // Close() first while the owner's streams are there.
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    // Whether the timer could be made: without it nothing connects.
    bool Valid() const { return retryEvent_ != nullptr; }
    // The context while there is one, ready or connecting; else null.
    pa_context* Context() const { return context_; }
    bool Ready() const;
    // Another attempt, or another look at the streams, in kRetryInterval.
    void ScheduleRetry();
    // The context let go (the owner's streams first) and the timer with
    // it: nothing more is tried.
    void Close();

private:
    friend struct PulseConnectionCallbacks;

    void Connect();
    // The context let go, the owner's streams first when `tellOwner`.
    void DropContext(bool tellOwner = true);

    pa_mainloop_api* api_;
    std::string name_;
    Owner& owner_;
    int retryFd_ = -1;  // a one-shot monotonic timer
    pa_io_event* retryEvent_ = nullptr;
    unsigned quickMisses_ = 0;
    pa_context* context_ = nullptr;
};

}  // namespace rivek
