// SPDX-License-Identifier: GPL-3.0-or-later
// A key's sound that sounds nothing: it notes every call, and makes one
// element of each press and its release (a dit paddle's a dit, a dah
// paddle's a dah, the straight key's a hand element) as keyed, not heard.
// Its state is the test's to set. Shared through a Log so that a test
// still reads it once the window has let the sound go.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "keying/key_sound.h"

namespace rivek::testing {

class FakeKeySound : public KeySound {
public:
    struct Log {
        int Made = 0;
        std::vector<KeyChange> Changes;
        std::vector<std::string> Calls;  // "ReleaseAll", "Stop", "Configure"
        KeySetup Setup;
        KeySoundState State{.ToneAway = false};
        std::vector<KeyedElement> Pending;
    };

    // A maker for the window that notes into `log`.
    static KeySoundMaker Maker(std::shared_ptr<Log> log) {
        return [log](const KeySetup& setup) -> std::unique_ptr<KeySound> {
            ++log->Made;
            log->Setup = setup;
            return std::make_unique<FakeKeySound>(log);
        };
    }

    explicit FakeKeySound(std::shared_ptr<Log> log) : log_(std::move(log)) {}

    void Key(const KeyChange& change) override {
        log_->Changes.push_back(change);
        const auto input = static_cast<std::size_t>(change.Input);
        if (change.Down) {
            downAt_[input] = change.AtUs;
        } else if (downAt_[input] >= 0) {
            const ElementKind kind = change.Input == KeyInput::Dit   ? ElementKind::Dit
                                     : change.Input == KeyInput::Dah ? ElementKind::Dah
                                                                     : ElementKind::Hand;
            log_->Pending.push_back({.Kind = kind, .KeyedStartUs = downAt_[input],
                                     .KeyedLengthUs = change.AtUs - downAt_[input]});
            downAt_[input] = -1;
        }
    }
    void ReleaseAll(std::int64_t) override {
        log_->Calls.push_back("ReleaseAll");
        downAt_.fill(-1);
    }
    void Stop(std::int64_t) override {
        log_->Calls.push_back("Stop");
        downAt_.fill(-1);
    }
    void Configure(const KeySetup& setup) override {
        log_->Calls.push_back("Configure");
        log_->Setup = setup;
    }
    std::vector<KeyedElement> TakeElements() override { return std::exchange(log_->Pending, {}); }
    KeySoundState State() const override { return log_->State; }

private:
    std::shared_ptr<Log> log_;
    std::array<std::int64_t, kKeyInputs> downAt_{-1, -1, -1};
};

}  // namespace rivek::testing
