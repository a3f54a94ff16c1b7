// SPDX-License-Identifier: GPL-3.0-or-later
// The decoder: a key's presses and releases (decoding/key_events.h) become
// characters as they are completed, at the sender's speed and proportions,
// which it follows as they drift.
//
// How it reads:
//   - The marks and the gaps between them gather into a run until a gap
//     is longer than a letter gap's threshold, halfway between the gap
//     inside a character and the letter gap as the sender makes them
//     (Idle says when the silence has passed it). The run is then read
//     whole (decoding/run_fit.h): its marks as dots and dashes and, when a
//     learner runs characters together, the gaps where it divides, at the
//     speed that fits it best. So a character comes out about two units
//     after its last key-up, well within a letter gap and a half.
//   - A silence longer than halfway between the letter gap and the word
//     gap is a word gap, given out as a " " entry.
//   - After each run the model (decoding/run_fit.h's TimingModel) learns:
//     each kind of element moves a little towards what it was keyed as,
//     and the speed half-way towards the run's, so that a drift is
//     followed while one uneven character moves little. A run that fits
//     far better at a new speed (the sender changed speed in mid-text) is
//     read at it and the model takes it whole. A sender who slows down to
//     a third keys dots like the model's dashes, which no run shows: that
//     is seen in the last eight marks and gaps (no mark near a dot, the
//     short gaps as long as marks), and the model follows.
//   - A word gap taken for a letter gap at the model's speed is a word
//     gap still when the run after it reads at a faster speed.
//   - A mark longer than four dashes and a second is a key held down: it
//     reads as a dash and tells nothing of the speed.
//
// Without a starting speed, the first run is read at the speed its own
// elements suggest: the gaps inside a character are a unit long whatever
// the speed, and a character of dots and dashes shows their ratio. Only a
// character of one element, E or T, says nothing of its own: it is read
// at the speed nearer the speed field's usual 100 characters a minute (20
// wpm) in proportion, so a lone E is right from 11.5 wpm up and a lone T
// up to 34.6 wpm. The model takes each run's own lengths whole until one
// of dots and dashes both has shown their ratio, then follows as above.
//
// Feeding: the key's record (elements as keyed, start and length in ms)
// is Press(start), Release(start + length) for each element, in order,
// with Idle(now) now and then while a live key is up; a tone detector
// (decoding/tone_detector.h) does the same from sound. Nothing blocks;
// every call costs at most one run's reading (a few microseconds).
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include "decoding/decoded_character.h"
#include "decoding/decoding_table.h"
#include "decoding/key_events.h"
#include "decoding/run_fit.h"

namespace rivek {

struct DecoderSettings {
    // The sender's speed to start from [characters per minute, PARIS], as
    // the speed field gives it; 0 (or below) reads it from the first
    // characters.
    double StartSpeedParis = 0;
};

class Decoder final : public KeyEvents {
public:
    // A run of more marks than this is read at once, all but its last
    // character given out, however short its gaps (a learner who never
    // pauses still sees text).
    static constexpr std::size_t kMaxRunMarks = 16;

    Decoder(DecodingTable table, const DecoderSettings& settings);

    void Press(double atMs) override;
    void Release(double atMs) override;
    void Idle(double nowMs) override;

    // The end of the keying: the run in progress is read and given out (a
    // key still down counts as released at the last time given).
    void Finish();

    // The characters given out since the last call, in order.
    std::vector<DecodedCharacter> Take();

    // The sender's timing as read so far.
    const TimingModel& Model() const { return model_; }
    // Whether the speed is known: given, or read from a run.
    bool SpeedKnown() const { return speedKnown_; }

private:
    // [ms] The silence after the run's last mark beyond which the run has
    // ended; the word gap's threshold.
    double RunEndMs();
    double WordGapThresholdMs() const;
    double Clock(double atMs);
    RunFit Fit() const;
    FitWeights Weights() const;
    void ReadRun(double atMs, bool keepLast);
    void Learn(const RunFit& fit, std::size_t characters);
    void LearnGap(double gapMs);
    void FollowSlowerSpeed();
    void EmitWordGap(double fromMs, double toMs, double readAtMs);

    // The last few lengths of a kind [ms].
    class Recent {
    public:
        static constexpr std::size_t kCount = 8;
        void Add(double length) {
            lengths_[next_ % kCount] = length;
            ++next_;
        }
        bool Full() const { return next_ >= kCount; }
        double Smallest() const { return *std::min_element(lengths_.begin(), lengths_.end()); }
        double LowerQuarter() const {
            std::array<double, kCount> sorted = lengths_;
            std::sort(sorted.begin(), sorted.end());
            return sorted[kCount / 4];
        }

    private:
        std::array<double, kCount> lengths_{};
        std::size_t next_ = 0;
    };

    DecodingTable table_;
    TimingModel model_;
    bool speedKnown_ = false;

    double nowMs_ = -std::numeric_limits<double>::infinity();  // the latest time given
    bool keyDown_ = false;
    double pressMs_ = 0;
    bool released_ = false;  // a mark has ended
    double releaseMs_ = 0;

    // The run in progress: its marks, their starts and the gaps between them.
    std::vector<double> marks_;
    std::vector<double> starts_;
    std::vector<double> gaps_;
    GapBefore runBefore_ = GapBefore::None;
    double runGapBeforeMs_ = 0;
    double runEndMs_ = -1;  // the cached threshold, -1 when stale

    // How many dots, dashes, gaps inside and letter gaps the model learned,
    // and how many runs it learned from at a known speed.
    std::array<int, 4> learned_{};
    int runsAtKnownSpeed_ = 0;
    Recent recentMarks_;
    Recent recentGaps_;

    bool textSinceWordGap_ = false;
    std::vector<DecodedCharacter> out_;
};

// The durations in the shape rivek-tool timing prints, in ms (the lead-in
// gap, then each key-down and the gap after it; the last gap may be left
// out), read by a decoder as a live key would give them, with Idle every
// 10 ms, to the end. A word gap at the very end is left out.
std::vector<DecodedCharacter> DecodeDurations(std::span<const double> durationsMs, const DecodingTable& table,
                                              const DecoderSettings& settings);

}  // namespace rivek
