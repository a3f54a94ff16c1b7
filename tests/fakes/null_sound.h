// SPDX-License-Identifier: GPL-3.0-or-later
// A sound service that plays nothing and cannot tell when a group began
// to sound: for the tests that drive the drill without listening to it
// (the keyboard, the windows' looks, a long drill's memory). A test that
// checks what was played takes RecordingSound (recording_sound.h).
#pragma once

#include "drill/ports.h"

namespace rivek::testing {

class NullSound : public SoundService {
public:
    void Play(const WaveStream&) override {}
    void Stop() override {}
};

}  // namespace rivek::testing
