// SPDX-License-Identifier: GPL-3.0-or-later
// The tone detector: sound in which a tone is keyed (a practice
// oscillator heard through a microphone, a receiver's audio, a sound file)
// becomes the key's presses and releases, for the same decoder that a key
// feeds (decoding/key_events.h).
//
// The tone is found at its pitch, given or found by itself: until then the
// sound is kept (up to kMaxSearchSeconds) and its spectrum summed, frame by
// frame, between 300 and 1200 Hz; once one frequency stands ten times above
// the median of the band (four times, at the end of the sound), the pitch
// is that peak's, refined between the frequencies beside it, and what was
// kept is read from its start.
//
// Reading: the sound is mixed down from the pitch and filtered by two
// moving sums of 9 ms each, a low-pass about 90 Hz wide around the pitch
// that keeps the edges of a 20 ms dot (60 wpm) and shuts out most of the
// noise a receiver lets through. The filtered level is the tone's envelope
// e. An adaptive threshold lies between the quiet level (the mean of e
// where it lies below the threshold, over some 50 ms, taken first from
// the first 70 ms or so, in which nothing is keyed) and the tone's (the
// peak of e, sinking back towards the quiet level over about 1.5 s, and
// read 18 ms ahead of the key, so that even the first mark's rise is
// measured against its own level), with
// hysteresis: the key is down from e's rise through 60 % of the way to
// its fall through 40 %, the crossings placed between samples. The
// envelope's rise and fall are alike, so both edges of a mark move alike
// and its length is kept; a fade or a louder signal moves the threshold
// along. Nothing is keyed while the tone's level is less than three times
// the quiet level, five times before the first key-down (so that noise
// alone, before anything is sent, keys nothing); the quiet level counts as
// at least one step of 16-bit sound, so that a lossy coder's faint noise
// in digital silence keys nothing either. A change that reverses within 6 ms is a click, not a
// key.
//
// Times are the sound's own [ms], from its first sample; each edge is
// given as the moment in the sound where it happened (the filters' delay
// taken back). Idle follows every 10 ms of sound read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "decoding/key_events.h"

namespace rivek {

struct ToneDetectorSettings {
    // [Hz] 4000 to 192000 (limited to that range).
    std::int32_t SampleRateHz = 11025;
    // [Hz] The tone's pitch, 100 to 5000, or 0: found by itself between
    // kMinPitchHz and kMaxPitchHz.
    double PitchHz = 0;
};

class ToneDetector {
public:
    static constexpr double kMinPitchHz = 300;
    static constexpr double kMaxPitchHz = 1200;
    // The most sound kept while the pitch is sought; beyond it the oldest
    // is let go (its time still counts).
    static constexpr double kMaxSearchSeconds = 10;

    // Tells `key` what it hears; `key` must outlive the detector.
    ToneDetector(const ToneDetectorSettings& settings, KeyEvents& key);

    // The next samples of the sound, mono: floats at full scale +-1 (a
    // value that is not finite counts as 0), or 16-bit integers.
    void Feed(std::span<const float> samples);
    void Feed(std::span<const std::int16_t> samples);

    // The end of the sound: a pitch is settled for if one stands out at
    // all, a tone still sounding ends here, and Idle is given the end.
    void Finish();

    // [Hz] The pitch read at, or 0 while it is sought (or when none was
    // found).
    double PitchHz() const { return pitchHz_; }
    // [ms] How much sound was fed.
    double FedMs() const;

private:
    void Search(float sample);
    bool TryLock(double margin);
    void Lock(double pitchHz);
    void Demodulate(float sample);
    void Decide(double envelope, double atSample);
    void Deliver(bool down, double atSample);
    void IdleTo(double sample);

    std::int32_t rateHz_;
    KeyEvents& key_;
    double pitchHz_ = 0;
    std::int64_t fed_ = 0;

    // The search: samples kept from `kept0_` on, the frame in progress,
    // and each bin's summed power.
    std::vector<float> kept_;
    std::int64_t kept0_ = 0;
    std::size_t frameLength_ = 0;
    std::vector<float> window_;
    std::size_t firstBin_ = 0;
    std::vector<double> power_;
    std::int32_t frames_ = 0;

    // Reading: the mixer's phasor, the two moving sums and their rings.
    std::int64_t read_ = 0;  // the index of the next sample read
    double cosine_ = 1, sine_ = 0, stepCos_ = 1, stepSin_ = 0;
    std::size_t sumLength_ = 1;
    std::vector<double> ring1_, ring2_;  // I and Q interleaved
    std::size_t ringAt_ = 0;
    double sum1I_ = 0, sum1Q_ = 0, sum2I_ = 0, sum2Q_ = 0;
    double delaySamples_ = 0;
    // The newest envelopes, a ramp's length of them: the key is read from
    // the oldest.
    std::vector<double> ahead_;
    std::size_t aheadAt_ = 0;

    // The threshold's levels and the key as read.
    bool levelsStarted_ = false;
    std::int64_t readStart_ = 0;  // the first sample read
    double settleSamples_ = 0;    // read before anything is keyed
    double quiet_ = 0, loud_ = 0, quietRate_ = 0, loudRise_ = 0, loudFall_ = 0;
    double lastEnvelope_ = 0;
    bool down_ = false;
    bool keyed_ = false;  // the key went down once
    bool pending_ = false;      // a change not yet held for the click time
    double pendingAt_ = 0;      // [samples] where it happened
    double clickSamples_ = 0;
    double nextIdle_ = 0;       // [samples]
    double idleStep_ = 0;
};

}  // namespace rivek
