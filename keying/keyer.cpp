// SPDX-License-Identifier: GPL-3.0-or-later
#include "keying/keyer.h"

#include <algorithm>

namespace rivek {
namespace {

// A moment long before any sample: no key has changed yet.
constexpr std::int64_t kLongAgo = std::numeric_limits<std::int64_t>::min() / 4;

bool Paddles(KeyerMode mode) {
    return mode == KeyerMode::IambicA || mode == KeyerMode::IambicB || mode == KeyerMode::Ultimatic;
}

}  // namespace

Keyer::Keyer(KeyerMode mode, const ElementTiming& timing, std::int64_t startSample)
    : mode_(mode), timing_(timing), now_(startSample) {
    changedAt_.fill(kLongAgo);
    pressedAt_.fill(kLongAgo);
    recheckAt_.fill(kNever);
    Configure(mode, timing);
}

void Keyer::Configure(KeyerMode mode, const ElementTiming& timing) {
    mode_ = mode;
    timing_ = timing;
    bounceSamples_ = std::max<std::int64_t>(1, SamplesOfMicroseconds(kBounceMs * 1000, timing.SampleRateHz));
    heldLimitSamples_ = SamplesOfMicroseconds(kHeldLimitMs * 1000, timing.SampleRateHz);
    if (mode_ != KeyerMode::Bug && !Paddles(mode_)) memory_ = {};
    Decide(false);
}

bool Keyer::ToneDown() const { return phase_ == Phase::Mark || (hand_ && !silenced_); }

std::int64_t Keyer::NextEventAt() const {
    std::int64_t next = kNever;
    if (phase_ == Phase::Mark) next = markEnd_;
    if (phase_ == Phase::Space) next = spaceEnd_;
    for (const std::int64_t at : recheckAt_) next = std::min(next, at);
    if (hand_ && !silenced_) next = std::min(next, silenceAt_);
    return next;
}

bool Keyer::Idle() const {
    const bool anyDown = std::any_of(reported_.begin(), reported_.end(), [](bool d) { return d; }) ||
                         std::any_of(down_.begin(), down_.end(), [](bool d) { return d; });
    return phase_ == Phase::Idle && !hand_ && !anyDown && NextEventAt() == kNever;
}

std::vector<KeyerElement> Keyer::TakeElements() {
    std::vector<KeyerElement> elements;
    elements.swap(ended_);
    return elements;
}

void Keyer::RunTo(std::int64_t sample) {
    if (sample < now_) return;
    for (std::int64_t next = NextEventAt(); next <= sample; next = NextEventAt()) {
        now_ = next;
        Due(next);
    }
    now_ = sample;
}

// Everything due at `at`, in the order that keeps an element whole: its
// mark ends, then bounced keys are looked at again (a press then counts as
// made during the space), then the space ends and the next element is
// chosen.
void Keyer::Due(std::int64_t at) {
    if (phase_ == Phase::Mark && markEnd_ == at) {
        EndElement();
        phase_ = Phase::Space;
    }
    for (int input = 0; input < kKeyInputs; ++input) {
        const auto i = static_cast<std::size_t>(input);
        if (recheckAt_[i] != at) continue;
        recheckAt_[i] = kNever;
        if (reported_[i] != down_[i]) Apply(input, reported_[i]);
    }
    if (hand_ && !silenced_ && silenceAt_ == at) {
        silenced_ = true;
        element_.SoundedSamples = at - element_.StartSample;
        note_ = KeyerNote::HeldKeySilenced;
    }
    const bool spaceEnded = phase_ == Phase::Space && spaceEnd_ == at;
    if (spaceEnded) phase_ = Phase::Idle;
    // After a hand element's space the memories play no part.
    Decide(spaceEnded && !spaceAfterHand_);
}

void Keyer::Take(const KeyChange& change) {
    const int input = static_cast<int>(change.Input);
    if (input < 0 || input >= kKeyInputs) return;
    const auto i = static_cast<std::size_t>(input);
    if (reported_[i] == change.Down) return;
    reported_[i] = change.Down;
    taking_ = true;
    takingUs_ = anchored_ ? std::max(change.AtUs, floorUs_) : change.AtUs;
    if (now_ - changedAt_[i] < bounceSamples_) {
        // Bouncing: looked at again once the bounce is over.
        recheckAt_[i] = changedAt_[i] + bounceSamples_;
    } else if (down_[i] != change.Down) {
        recheckAt_[i] = kNever;
        Apply(input, change.Down);
    }
    taking_ = false;
}

void Keyer::ReleaseAll(std::int64_t atUs) {
    taking_ = true;
    takingUs_ = anchored_ ? std::max(atUs, floorUs_) : atUs;
    memory_ = {};
    for (std::size_t i = 0; i < down_.size(); ++i) {
        reported_[i] = false;
        recheckAt_[i] = kNever;
        if (down_[i]) {
            down_[i] = false;
            changedAt_[i] = now_;
        }
    }
    Decide(false);
    taking_ = false;
}

void Keyer::Stop(std::int64_t atUs) {
    ReleaseAll(atUs);
    taking_ = true;
    if (phase_ == Phase::Mark) EndElement();
    phase_ = Phase::Idle;
    taking_ = false;
}

// A change taken at now_.
void Keyer::Apply(int input, bool down) {
    const auto i = static_cast<std::size_t>(input);
    down_[i] = down;
    changedAt_[i] = now_;
    if (down) {
        pressedAt_[i] = now_;
        NotePress(input);
        // A press of a hand key sounds again a hand element that was
        // silenced: that element ends here and a new one starts.
        if (hand_ && silenced_ && HandInput(input)) {
            EndElement();
            hand_ = false;
        }
    }
    Decide(false);
}

// The memories of the paddle modes (the bug has none).
void Keyer::NotePress(int input) {
    if (!Paddles(mode_) || input == kStraight || phase_ == Phase::Idle) return;
    const auto i = static_cast<std::size_t>(input);
    if (input == paddle_ && phase_ != Phase::Space) return;
    memory_[i] = true;
    // Ultimatic remembers only the last paddle pressed.
    if (mode_ == KeyerMode::Ultimatic) memory_[1 - i] = false;
}

bool Keyer::HandWanted() const {
    switch (mode_) {
        case KeyerMode::Straight:
            return down_[kDit] || down_[kDah] || down_[kStraight];
        case KeyerMode::Bug:
            return down_[kDah] || down_[kStraight];
        default:
            return down_[kStraight];
    }
}

bool Keyer::HandInput(int input) const {
    switch (mode_) {
        case KeyerMode::Straight:
            return true;
        case KeyerMode::Bug:
            return input != kDit;
        default:
            return input == kStraight;
    }
}

// The paddle whose element comes next, or -1. `continuing`: right at the
// end of an element's space, where the memories count.
int Keyer::AutomaticWanted(bool continuing) {
    switch (mode_) {
        case KeyerMode::Straight:
            return -1;
        case KeyerMode::Bug:
            return down_[kDit] ? kDit : -1;
        case KeyerMode::Ultimatic: {
            // A press during the element is the last press of all.
            if (continuing && memory_[kDit]) return kDit;
            if (continuing && memory_[kDah]) return kDah;
            if (down_[kDit] && down_[kDah]) return pressedAt_[kDah] > pressedAt_[kDit] ? kDah : kDit;
            if (down_[kDit]) return kDit;
            if (down_[kDah]) return kDah;
            return -1;
        }
        case KeyerMode::IambicA:
        case KeyerMode::IambicB:
            break;
    }
    if (continuing) {
        const int opposite = 1 - paddle_;
        const auto o = static_cast<std::size_t>(opposite);
        const auto s = static_cast<std::size_t>(paddle_);
        if (memory_[o] || down_[o]) return opposite;
        if (memory_[s] || down_[s]) return paddle_;
        return -1;
    }
    if (down_[kDit] && down_[kDah]) return pressedAt_[kDah] < pressedAt_[kDit] ? kDah : kDit;
    if (down_[kDit]) return kDit;
    if (down_[kDah]) return kDah;
    return -1;
}

void Keyer::Decide(bool continuing) {
    if (hand_) {
        if (HandWanted()) return;
        EndElement();
        hand_ = false;
        // An automatic element waits a space after a hand element, as
        // after its own; the hand need not.
        if (mode_ != KeyerMode::Straight) {
            phase_ = Phase::Space;
            spaceEnd_ = now_ + timing_.SpaceSamples;
            spaceAfterHand_ = true;
        }
    }
    if (phase_ == Phase::Space && spaceAfterHand_ && HandWanted()) phase_ = Phase::Idle;
    if (phase_ != Phase::Idle) return;
    if (HandWanted()) {
        memory_ = {};
        StartHand();
        return;
    }
    const int paddle = AutomaticWanted(continuing);
    if (paddle >= 0) {
        StartAutomatic(paddle);
    } else {
        memory_ = {};
    }
}

void Keyer::StartAutomatic(int paddle) {
    const auto p = static_cast<std::size_t>(paddle);
    spaceAfterHand_ = false;
    paddle_ = paddle;
    memory_[p] = false;
    // Mode B remembers the opposite paddle whenever it is down during the
    // element: down at its start, or pressed later (NotePress).
    if (mode_ == KeyerMode::IambicB && down_[1 - p]) memory_[1 - p] = true;
    const std::int64_t mark = paddle == kDit ? timing_.DotSamples : timing_.DashSamples;
    phase_ = Phase::Mark;
    markEnd_ = now_ + mark;
    spaceEnd_ = markEnd_ + timing_.SpaceSamples;
    open_ = true;
    element_ = {};
    element_.Kind = paddle == kDit ? ElementKind::Dit : ElementKind::Dah;
    element_.StartSample = now_;
    element_.KeyedStartUs = KeyedUs(now_);
}

void Keyer::StartHand() {
    hand_ = true;
    spaceAfterHand_ = false;
    silenced_ = false;
    silenceAt_ = now_ + heldLimitSamples_;
    note_ = KeyerNote::None;
    open_ = true;
    element_ = {};
    element_.Kind = ElementKind::Hand;
    element_.StartSample = now_;
    element_.KeyedStartUs = KeyedUs(now_);
}

// The element being keyed ends at now_. One that ends where it began (a
// hand key that was let go just as the keyer let it sound) was never keyed.
void Keyer::EndElement() {
    if (!open_) return;
    open_ = false;
    if (now_ == element_.StartSample) return;
    element_.LengthSamples = now_ - element_.StartSample;
    if (!(element_.Kind == ElementKind::Hand && silenced_)) element_.SoundedSamples = element_.LengthSamples;
    element_.KeyedLengthUs = KeyedUs(now_) - element_.KeyedStartUs;
    ended_.push_back(element_);
}

std::int64_t Keyer::KeyedUs(std::int64_t sample) {
    if (taking_ && sample == now_) {
        anchorUs_ = takingUs_;
        anchorSample_ = now_;
        anchored_ = true;
    }
    if (!anchored_) return MicrosecondsOfSamples(sample, timing_.SampleRateHz);
    const std::int64_t us = anchorUs_ + MicrosecondsOfSamples(sample - anchorSample_, timing_.SampleRateHz);
    floorUs_ = std::max(floorUs_, us);
    return us;
}

}  // namespace rivek
