// SPDX-License-Identifier: GPL-3.0-or-later
// The learner's key heard in sound rather than pressed on the keyboard: a
// practice oscillator by a microphone, a receiver's output. The port the
// window listens through; the sound adapter implements it
// (sound/pulse_key_listener.h) on a thread of its own, and the window's
// tests may put a fake in its place. Every call returns at once.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "keying/key_record.h"

namespace rivek {

class KeyListener {
public:
    virtual ~KeyListener() = default;
    // The elements whose tone ended since the last call, oldest first, on
    // the monotonic clock.
    virtual std::vector<KeyedElement> TakeElements() = 0;
    // [us, monotonic] Up to this moment the key was up and every element
    // was given; 0 before any sound was heard. What a drill's Idle takes.
    virtual std::int64_t QuietUntilUs() const = 0;
    // Whether the source is being heard now.
    virtual bool Listening() const = 0;
};

// A source of sound to listen to, as the sound server offers it.
struct SoundSourceChoice {
    std::string Name;         // the server's name for it; empty: its default source
    std::string Description;  // what the desktop's mixer shows (UTF-8)
    bool Monitor = false;     // a sink's monitor, not an input
};

// Starts listening to the source named (empty: the server's default).
using KeyListenerMaker = std::function<std::unique_ptr<KeyListener>(const std::string& source)>;
// The sources the server offers now, the default's first; empty when none
// answers. May wait a moment for the server.
using SoundSourceLister = std::function<std::vector<SoundSourceChoice>()>;

}  // namespace rivek
