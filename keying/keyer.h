// SPDX-License-Identifier: GPL-3.0-or-later
// The keyer: key changes in, the tone's key and the elements out, on a
// clock of samples (the sidetone's), so that an automatic element lasts
// exactly its length in samples however late the key events come.
//
// Time. The keyer stands at a sample, Now(). RunTo() moves it on, doing
// what falls due on the way (an element's end, the space after it, a
// bounced key looked at again, a held key silenced); Take() applies a key
// change at Now(), which is when the change arrived: an element starts at
// the sample its key event is taken. NextEventAt() says when the keyer
// next changes by itself, so that a caller can render the tone in runs:
//   while (pos < end) {
//       next = min(end, keyer.NextEventAt());
//       render samples pos .. next - 1 with the tone ToneDown();
//       keyer.RunTo(next); pos = next;
//   }
//
// The inputs (KeyChange): the dit paddle, the dah paddle, the straight
// key. A press of a key already down, or a release of a key already up,
// changes nothing (a keyboard's auto-repeat, events out of order). A key
// that changes again within kBounceMs of its last change taken is
// bouncing: the change is not taken then, and the key is looked at again
// kBounceMs after that last change, so 20 changes within a millisecond
// make at most one press and one release, the first at once.
//
// The modes (KeyerMode). Automatic elements are a dot or a dash (their
// key-down) and the space after it (ElementTiming); once started, an
// element and its space always sound whole.
// - Straight: every input is a straight key; the tone sounds while any is
//   down (both paddles down are one element, from the first press to the
//   last release: a sideswiper's way).
// - IambicA / IambicB: a paddle held repeats its element; both held
//   alternate, starting with the one pressed first (taken first, when both
//   come at one sample). At the end of each element's space the opposite
//   element follows when its paddle is down or its memory is set, else the
//   same element when its paddle is down or its memory is set, else the
//   keyer stops. The memory of the opposite paddle is set by its press
//   while the element or its space sounds; that of the same paddle by its
//   press during the space. Mode B also sets the opposite memory when that
//   paddle is down at any moment of the element: so a squeeze released
//   during an element is followed by one more opposite element in mode B,
//   and by nothing in mode A. Starting an element clears its memory.
// - Bug: the dit paddle makes dots while it is held (each dot whole, no
//   memory); the dah paddle and the straight key key the tone by hand.
// - Ultimatic: a paddle held repeats its element; while both are held the
//   one pressed last wins. A paddle pressed during an element (or the same
//   paddle during its space) is the last pressed: its element comes next,
//   even if it was let go.
// In every mode but Straight, the straight key keys the tone by hand
// while no automatic element or space sounds; an automatic element starts
// only while no hand element is down, and a space after one. When both are
// wanted at once the hand comes first.
//
// A hand element (straight key, a sideswiper's paddle, a bug's dah) whose
// tone has sounded kHeldLimitMs stops sounding: Note() says
// KeyerNote::HeldKeySilenced until the next press of a hand key, which
// sounds again. The element itself lasts until its key comes up.
//
// The record. Every element, once its key-down has ended, is kept with its
// samples and its moments on the monotonic clock "as keyed": an element
// that a key change started or ended at once takes that change's AtUs;
// any other moment is the last such change's AtUs plus the samples since
// (so a keyer's elements follow each other at their exact lengths). The
// moments never go back: a change whose AtUs is earlier than the last
// change's counts as that moment.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "keying/element_timing.h"
#include "keying/key_change.h"
#include "keying/sending_settings.h"

namespace rivek {

// [ms] contact bounce: changes of one key closer than this are one change.
inline constexpr std::int64_t kBounceMs = 5;
// [ms] how long a hand element sounds at most.
inline constexpr std::int64_t kHeldLimitMs = 5000;

enum class ElementKind : std::uint8_t {
    Dit,   // a keyer's dot
    Dah,   // a keyer's dash
    Hand,  // keyed by hand: a straight key, a sideswiper's paddle, a bug's dah
};

enum class KeyerNote : std::uint8_t {
    None,
    HeldKeySilenced,  // a hand key was held down past kHeldLimitMs: its tone stopped
};

// One element as the keyer made it.
struct KeyerElement {
    ElementKind Kind = ElementKind::Hand;
    std::int64_t StartSample = 0;
    std::int64_t LengthSamples = 0;   // key-down as keyed
    std::int64_t SoundedSamples = 0;  // of it, how long the tone sounded (less when silenced)
    std::int64_t KeyedStartUs = 0;    // [us, monotonic] as keyed
    std::int64_t KeyedLengthUs = 0;   // [us]

    friend bool operator==(const KeyerElement&, const KeyerElement&) = default;
};

class Keyer {
public:
    static constexpr std::int64_t kNever = std::numeric_limits<std::int64_t>::max();

    // Idle at `startSample`, no key down. `timing` is in samples of the
    // clock the caller runs the keyer on.
    Keyer(KeyerMode mode, const ElementTiming& timing, std::int64_t startSample = 0);

    // A new mode, speed or weight, from the next element on; the element
    // that sounds keeps its lengths. Keys held stay held.
    void Configure(KeyerMode mode, const ElementTiming& timing);

    // Moves to `sample` (not before Now()), doing everything due up to and
    // at it: after it, ToneDown() is the tone from `sample` on.
    void RunTo(std::int64_t sample);
    // A key change, taken at Now().
    void Take(const KeyChange& change);
    // Every key up at Now(), as when the window loses the keys: an
    // automatic element ends as it would, with nothing after it (the
    // memories are cleared); a hand element ends now.
    void ReleaseAll(std::int64_t atUs);
    // Every key up and the element that sounds ended now, automatic or not.
    void Stop(std::int64_t atUs);

    std::int64_t Now() const { return now_; }
    // Whether the tone is keyed from Now() on.
    bool ToneDown() const;
    // The next sample, after Now(), at which the keyer changes by itself;
    // kNever while it waits for a key.
    std::int64_t NextEventAt() const;
    // No key down, no element or space sounding, nothing due.
    bool Idle() const;
    KeyerNote Note() const { return note_; }
    const ElementTiming& Timing() const { return timing_; }

    // The elements ended since the last call, oldest first.
    std::vector<KeyerElement> TakeElements();

private:
    enum class Phase : std::uint8_t { Idle, Mark, Space };
    static constexpr int kDit = static_cast<int>(KeyInput::Dit);
    static constexpr int kDah = static_cast<int>(KeyInput::Dah);
    static constexpr int kStraight = static_cast<int>(KeyInput::Straight);

    void Due(std::int64_t at);
    void Apply(int input, bool down);
    void Decide(bool continuing);
    bool HandWanted() const;
    bool HandInput(int input) const;
    int AutomaticWanted(bool continuing);
    void StartAutomatic(int paddle);
    void StartHand();
    void EndElement();
    void NotePress(int input);
    std::int64_t KeyedUs(std::int64_t sample);

    KeyerMode mode_;
    ElementTiming timing_;
    std::int64_t now_;
    std::int64_t bounceSamples_;
    std::int64_t heldLimitSamples_;

    // The inputs: as reported last, as taken, when each was taken and
    // pressed last, and when a bouncing one is looked at again.
    std::array<bool, kKeyInputs> reported_{};
    std::array<bool, kKeyInputs> down_{};
    std::array<std::int64_t, kKeyInputs> changedAt_;
    std::array<std::int64_t, kKeyInputs> pressedAt_;
    std::array<std::int64_t, kKeyInputs> recheckAt_;

    // The automatic element: which paddle's, its phase and when it ends.
    Phase phase_ = Phase::Idle;
    int paddle_ = kDit;
    std::int64_t markEnd_ = 0;
    std::int64_t spaceEnd_ = 0;
    std::array<bool, 2> memory_{};
    bool spaceAfterHand_ = false;  // the space follows a hand element

    // The hand element: whether it is down, and when its tone stops.
    bool hand_ = false;
    std::int64_t silenceAt_ = kNever;
    bool silenced_ = false;
    KeyerNote note_ = KeyerNote::None;

    // The element being keyed, and those ended.
    bool open_ = false;
    KeyerElement element_;
    std::vector<KeyerElement> ended_;

    // The keyed clock: the last change's moment and the sample it was
    // taken at; the moment of the change being taken, while Take() runs.
    std::int64_t anchorUs_ = 0;
    std::int64_t anchorSample_ = 0;
    bool anchored_ = false;
    std::int64_t floorUs_ = 0;  // the latest moment handed out
    bool taking_ = false;
    std::int64_t takingUs_ = 0;
};

}  // namespace rivek
