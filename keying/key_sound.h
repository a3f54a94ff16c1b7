// SPDX-License-Identifier: GPL-3.0-or-later
// The port the window keys through: key changes in, the sidetone sounding
// them at once, the elements back as the record of the trial. The sound
// adapter implements it (sound/pulse_sidetone.h); the window holds it by
// this interface, so that its tests can put a fake in its place.
//
// Every call returns at once and never waits for the sound: the keyer runs
// on a thread of the implementation's own, on the sound's clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "keying/key_change.h"
#include "keying/key_record.h"
#include "keying/sending_settings.h"

namespace rivek {

// What the key sounds like and how fast it sends.
struct KeySetup {
    KeyerMode Mode = KeyerMode::IambicB;
    std::int32_t SpeedParis = 100;  // [PARIS chars/min] the speed field, 30..300
    std::int32_t WeightPercent = kPlainWeightPercent;
    std::int32_t FrequencyHz = 800;    // the frequency field, 100..5000
    std::int32_t VolumePercent = 100;  // the Preferences' volume, 0..100
    std::int32_t RiseTimeMs = 0;       // the Preferences' rise time, 0..10

    friend bool operator==(const KeySetup&, const KeySetup&) = default;
};

// What the learner should be told, as codes for the window to phrase.
struct KeySoundState {
    bool ToneAway = true;          // no sound server: the key works, unheard
    bool HeldKeySilenced = false;  // KeyerNote::HeldKeySilenced
    friend bool operator==(const KeySoundState&, const KeySoundState&) = default;
};

class KeySound {
public:
    virtual ~KeySound() = default;
    // One press or release; AtUs is the key event's own moment.
    virtual void Key(const KeyChange& change) = 0;
    // Every key up (the window lost the keys): an automatic element ends
    // as it would, nothing follows it.
    virtual void ReleaseAll(std::int64_t atUs) = 0;
    // Every key up and the tone ended now, with a fall, not a cut.
    virtual void Stop(std::int64_t atUs) = 0;
    // From the next element on.
    virtual void Configure(const KeySetup& setup) = 0;
    // The elements ended since the last call, oldest first.
    virtual std::vector<KeyedElement> TakeElements() = 0;
    virtual KeySoundState State() const = 0;
    // [us, monotonic, as keyed] When the keyer fell silent after every
    // change given so far, once it knows: no key down, no element or space
    // of its own still to come, and every element it made handed over (a
    // TakeElements after this call has them all). None while it does not
    // know yet, or cannot tell: the caller then judges by the keys alone.
    // A reader of the keying waits for it to tell a pause from an element
    // still to come, which an iambic keyer may add after the paddles are
    // let go.
    virtual std::optional<std::int64_t> QuietFromUs() const { return std::nullopt; }
    // A descriptor that becomes readable when elements have come or the
    // state has changed since it was last read (read its 8 bytes to clear
    // it), for a caller that watches descriptors; -1 when the caller must
    // ask. Elements may be told of a batch at a time (when the keyer falls
    // silent, and a few times a second while it keys on): a caller that
    // wants them sooner asks.
    virtual int NotifyFd() const { return -1; }
};

// Makes the key's sound for a setup, when the learner starts to send (so
// that nothing of it runs before); the program's makes the sidetone.
using KeySoundMaker = std::function<std::unique_ptr<KeySound>(const KeySetup& setup)>;

}  // namespace rivek
