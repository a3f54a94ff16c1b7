// SPDX-License-Identifier: GPL-3.0-or-later
// What a key tells whoever reads it: when it went down, when it came up,
// and that time goes on with nothing new. The decoder takes these; the
// key's record (elements as keyed, start and length in ms), a tone found
// in sound (decoding/tone_detector.h) and the tests give them.
//
// Times are in milliseconds on one clock of the caller's, any origin.
// They never go back: a time earlier than one already given counts as
// that one. A Press follows a Release (or nothing), and a Release a
// Press; a second Press or Release in a row is passed over.
#pragma once

namespace rivek {

class KeyEvents {
public:
    virtual ~KeyEvents() = default;

    // The key went down at `atMs`.
    virtual void Press(double atMs) = 0;
    // The key came up at `atMs`.
    virtual void Release(double atMs) = 0;
    // Nothing changed up to `nowMs`: with the key up, the silence has lasted
    // that long. Call it now and then (every 10 to 50 ms does) so that a
    // character is given out once the silence after it says it has ended,
    // not only when the key next goes down.
    virtual void Idle(double nowMs) = 0;
};

}  // namespace rivek
