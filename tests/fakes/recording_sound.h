// SPDX-License-Identifier: GPL-3.0-or-later
// A sound service that plays nothing and records what it is asked: the
// plays and stops it counted, the last image, and a Play that comes while
// the last image may still be playing (without a Stop in between). Given a
// CallLog, it notes each request there too ("Play" with the image's size,
// "Stop"), beside the fake window's calls. A test may make the next Play
// fail with an error of its choosing (std::bad_alloc, as a sound image that
// can't grow) and say when the group began to sound.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "drill/ports.h"
#include "fakes/call_log.h"

namespace rivek::testing {

class RecordingSound : public SoundService {
public:
    RecordingSound() = default;
    explicit RecordingSound(CallLog& log) : log_(&log) {}

    void Play(const WaveStream& image) override {
        if (log_ != nullptr) log_->Add("Play " + std::to_string(image.size()));
        if (playing_) ++playsWithoutStop_;
        playing_ = true;
        ++plays_;
        lastImage_ = image;
        if (onPlay) onPlay(image);
        if (failNextPlay) std::rethrow_exception(std::exchange(failNextPlay, nullptr));
    }
    void Stop() override {
        if (log_ != nullptr) log_->Add("Stop");
        playing_ = false;
        ++stops_;
        if (onStop) onStop();
    }

    std::optional<std::int64_t> HeardFromUs() const override { return heardFromUs; }

    // Runs inside every Stop, to look at the world at that moment.
    std::function<void()> onStop;
    // Runs inside every Play (and PlayNext, which plays here), with the image.
    std::function<void(const WaveStream&)> onPlay;
    // What HeardFromUs tells: none by default, as a service that cannot.
    std::optional<std::int64_t> heardFromUs;
    // Thrown by the next Play, after it has been counted.
    std::exception_ptr failNextPlay;

    bool Playing() const { return playing_; }
    int Plays() const { return plays_; }
    int Stops() const { return stops_; }
    int PlaysWithoutStop() const { return playsWithoutStop_; }
    const WaveStream& LastImage() const { return lastImage_; }

private:
    CallLog* log_ = nullptr;
    bool playing_ = false;
    int plays_ = 0;
    int stops_ = 0;
    int playsWithoutStop_ = 0;
    WaveStream lastImage_;
};

}  // namespace rivek::testing
